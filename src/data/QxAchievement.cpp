#include "src/data/QxAchievement.h"

#include <cmath>
#include <limits>

#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/Nv1Truncate.h"
#include "src/data/QxHero.h"

namespace nv1::game {

void QxAchievement::InitFromBinaryReader(Nv1BinaryReader& reader) {
  achId = reader.ReadInt32();
  gcAchiId = reader.ReadString();
  conditionType = static_cast<CONDITION_TYPE>(reader.ReadInt32());
  const std::vector<int32_t> values1 = Nv1BinaryReaderExtensions::ReadInt32Array(reader);
  conditionValue1.insert(conditionValue1.end(), values1.begin(), values1.end());
  const std::vector<int32_t> values2 = Nv1BinaryReaderExtensions::ReadInt32Array(reader);
  conditionValue2.insert(conditionValue2.end(), values2.begin(), values2.end());
  bufferTarget = static_cast<JOB>(reader.ReadInt32());
  name = reader.ReadString();
  details = reader.ReadString();
  bufferDetails = reader.ReadString();
  for (float* field : {&addHpPercent, &addHp, &addApPercent, &addAp, &addDpPercent, &addDp, &addCri, &addCriDmg,
                       &addAtkSpd, &addCoolDown, &addRecoverAuto, &addRebornSkillCollDown, &addRebornTime, &addDogAtk,
                       &addMoney, &addCP, &addArenaEnemyPro, &addEnemyPro}) {
    *field = static_cast<float>(reader.ReadInt32());
  }
}

bool QxAchievement::IsForHero(const QxChar* hero) const {
  return hero != nullptr && (bufferTarget == JOB::JOB_ALL || bufferTarget == hero->job);
}

void QxAchievement::AddValue(QxHero* hero) const {
  if (!IsForHero(hero)) return;
  // Percents are divided in single precision, as the stats are floats.
  hero->atk = TruncateToInt32(static_cast<float>(hero->atk + TruncateToInt32(addAp)) * (1 + addApPercent / 100.0f));
  hero->maxHp = (hero->maxHp + addHp) * (1 + addHpPercent / 100.0f);
  hero->def = TruncateToInt32(static_cast<float>(hero->def + TruncateToInt32(addDp)) * (1 + addDpPercent / 100.0f));
  hero->cri += TruncateToInt32(addCri);
  hero->criDmg += TruncateToInt32(addCriDmg);
  hero->atkInterval = hero->atkInterval * (1 - addAtkSpd / 100.0f);
  hero->cooldownReduceValue += addCoolDown;
  if (addRecoverAuto != 0) {
    hero->AddBufferByBufferInfo(
        BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS, addRecoverAuto, 0, BUFFER_OR_DEBUFFER::BUFFER), true, true);
  }
  if (addRebornTime != 0) {
    hero->AddBufferByBufferInfo(BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_REBORN, addRebornTime, 0, BUFFER_OR_DEBUFFER::BUFFER),
                                true, true);
  }
}

}  // namespace nv1::game
