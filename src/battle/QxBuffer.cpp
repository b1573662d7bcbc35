#include "src/battle/QxBuffer.h"

#include <algorithm>

#include "src/battle/QxChar.h"
#include "src/battle/QxHalo.h"
#include "src/data/QxBufferElementInfo.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {

namespace {

// The kind whose visual a buffer shows: only raised attack and defence have one of their own.
bool VisualKind(const BUFFER_INFO& info, BUFFER_TYPE& kind) {
  switch (info.bufferType) {
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK:
      kind = BUFFER_TYPE::BUFFER_TYPE_ADD_ATK;
      return info.value > 0;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF:
      kind = BUFFER_TYPE::BUFFER_TYPE_ADD_DEF;
      return info.value > 0;
    default:
      kind = info.bufferType;
      return true;
  }
}

}  // namespace

QxBuffer::QxBuffer(const BUFFER_INFO& bufferInfo_, float leftTime_, const QxChar* target, bool isHaloBuffer_)
    : bufferInfo(bufferInfo_), leftTime(leftTime_), isHaloBuffer(isHaloBuffer_) {
  if (isHaloBuffer) {
    // The halo's table is keyed by the lent kind itself (a lowered attack has a look there).
    const int32_t aniId = QxHalo::GetBufferAniId(bufferInfo.bufferType, static_cast<int32_t>(bufferInfo.value));
    if (aniId > 0) {
      bufferElementInfo = std::make_shared<QxBufferElementInfo>();
      bufferElementInfo->bufferType = bufferInfo.bufferType;
      bufferElementInfo->aniId = aniId;
      bufferElementInfo->isBack = false;
    }
  } else {
    BUFFER_TYPE kind{};
    if (VisualKind(bufferInfo, kind)) {
      bufferElementInfo = QxDataManager::ShareDataManager()->GetBufferElementInfoByBufferType(kind);
    }
  }
  if (!bufferElementInfo) return;
  elementName = bufferElementInfo->GetElementName();
  if (bufferInfo.bufferType == BUFFER_TYPE::BUFFER_TYPE_STUNE && target) {
    elementOffsetPos = Vector2(0, target->height - BUFFER_NORMAL_HEIGHT);
  }
}

void QxBuffer::DoLogic(QxChar& target, float delta, QxWorld*) {
  if (leftTime > 0) leftTime = std::max(0.0f, leftTime - delta);
  if (target.IsDead() || leftTime == 0) return;
  switch (bufferInfo.bufferType) {
    case BUFFER_TYPE::BUFFER_TYPE_POISON: {
      // The value is spread over the buffer's whole seconds; a poison without a duration has no
      // rate and takes nothing.
      if (bufferInfo.time <= 0) return;
      const float loss = bufferInfo.value * delta / static_cast<float>(bufferInfo.time);
      const float taken = std::min(loss, target.hp - 1);
      if (taken > 0) target.ChangeHp(-taken);
      return;
    }
    case BUFFER_TYPE::BUFFER_HALO_HEAL:
    case BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS:
      target.ChangeHp(bufferInfo.value * delta * target.maxHp / 100);
      return;
    default:
      return;
  }
}

}  // namespace nv1::game
