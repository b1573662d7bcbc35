/*
 * Builds halos and runs them for the characters that own or receive them. A cast goes through
 * AddHalo, which makes the halo with its buffers and visual. DoHaloLogic then ages the owner's
 * halos, drops finished ones and offers the rest to heroes and live enemies in reach.
 * AddHaloBuffer stores the matching buffers in the receiver's haloBufferArray, and DoHaloBuffer
 * steps them there. Receivers hold the halo's own buffer objects, not copies.
 */
#include "src/battle/QxHalo.h"

#include <algorithm>

#include "src/battle/Nv1BattleField.h"
#include "src/battle/QxChar.h"
#include "src/data/QxStage.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game {

QxHalo::QxHalo(std::shared_ptr<QxSkillInfo> skillInfo_, QxChar* owner) : actioner(owner), skillInfo(std::move(skillInfo_)) {
  // Without a skill the halo keeps leftTime 0 and no buffers, so it reaches nobody and the owner's
  // next DoHaloLogic drops it.
  if (!skillInfo || !skillInfo->skill) return;
  auto lend = [&](const QxSkill& skill) {
    for (const BUFFER_INFO& entry : skill.bufferInfoArray) {
      bufferArray.push_back(std::make_shared<QxBuffer>(entry, -1.0f, nullptr, true));
    }
  };
  lend(*skillInfo->skill);
  for (const auto& upgrade : skillInfo->belongSkillArray) {
    if (upgrade) lend(*upgrade);
  }
  elementName = "mov_eff_" + std::to_string(skillInfo->skill->flyItemInfo.flyItemAniId);
  leftTime = skillInfo->GetLastTime();
  if (GetRangeBonus() > 0) elementScale = static_cast<float>(GetReachFactor());
}

int32_t QxHalo::GetRangeBonus() const {
  const float ownerBonus = actioner ? actioner->haloRangeBonus : 0;
  // The two bonuses are added before the cut: 60 from the skill and 50 from the owner make 110 and
  // double the reach, while 99 together add nothing.
  return static_cast<int32_t>((skillInfo ? skillInfo->haloRangeBonus : 0) + ownerBonus);
}

bool QxHalo::IsInRange(const QxChar* target) const {
  if (!target || !actioner || !skillInfo || !skillInfo->skill) return false;
  const QxSkill& skill = *skillInfo->skill;
  const float k = static_cast<float>(GetReachFactor());
  const Vector2 at = actioner->currentPos;
  // The front reach extends to the side faced. With the owner at x 500, rangeFront 200,
  // rangeBehind 50 and k 1, the area runs from 300 to 550 facing left and from 450 to 700 facing
  // right. Left and bottom edges count as inside, right and top edges do not.
  const float x0 = at.x - static_cast<float>(actioner->dir == DIR::DIR_LEFT ? skill.rangeFront : skill.rangeBehind) * k;
  const float y0 = at.y - static_cast<float>(skill.rangeDown) * k;
  const Vector2 p = target->currentPos;
  return x0 <= p.x && p.x < x0 + k * static_cast<float>(skill.rangeFront + skill.rangeBehind) && y0 <= p.y &&
         p.y < y0 + k * static_cast<float>(skill.rangeDown + skill.rangeUp);
}

int32_t QxHalo::GetBufferAniId(BUFFER_TYPE bufferType, int32_t value) {
  // A value of 0 counts as a lowered attack or defence. A raised attack and a lowered attack speed
  // show nothing.
  switch (bufferType) {
    case BUFFER_TYPE::BUFFER_TYPE_ADD_HP:
    case BUFFER_TYPE::BUFFER_HALO_HEAL:
      return 5;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK:
      return value <= 0 ? 59 : 0;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF:
      return value <= 0 ? 60 : 57;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD:
      return value > 0 ? 58 : 0;
    case BUFFER_TYPE::BUFFER_HALO_INVINCIBLE:
      return 61;
    default:
      return 0;
  }
}

// ---- The character's halos ----

std::shared_ptr<QxHalo> QxChar::AddHalo(const std::shared_ptr<QxSkillInfo>& skillInfo) {
  if (!skillInfo) return nullptr;
  // A halo clip may have several collision frames; the cast still lays one halo.
  if (action) {
    for (const auto& held : haloArray) {
      // Both skill and action must match, so casting again under a new action lays a further halo.
      // With no action the search is skipped, since a null would match any halo whose castAction
      // has expired.
      if (held->skillInfo == skillInfo && held->castAction.lock() == action) return held;
    }
  }
  auto halo = std::make_shared<QxHalo>(skillInfo, this);
  halo->castAction = action;
  haloArray.push_back(halo);
  EnsureHaloVisual(*halo);
  return halo;
}

void QxChar::DoHaloLogic(GameData*, float delta) {
  if (haloArray.empty()) return;
  size_t kept = 0;
  for (size_t i = 0; i < haloArray.size(); ++i) {
    const std::shared_ptr<QxHalo> halo = haloArray[i];
    halo->DoLogic(delta);
    if (halo->IsFinish()) {
      DisposeHaloVisual(*halo);
      continue;
    }
    // Packs the surviving halos to the front in their order; kept never passes i, so no unread
    // entry is overwritten.
    haloArray[kept++] = halo;
  }
  haloArray.resize(kept);
  if (haloArray.empty()) {
    // Back to the plain stand clip. Only a living owner that stands is stood up again: a dead
    // one must go on to lie dead, and a busy one keeps what it is doing (its next stand plays
    // the plain clip anyway).
    if (!IsUseHaloing() && !IsDead() && action && action->actionType == STANDARD_ACTION::ACTION_STAND) {
      SetAction_Stand();
    }
    return;
  }
  Nv1BattleField* controller = Nv1BattleField::Shared();
  if (!controller) return;
  // Runs after the ageing above, so a halo lends nothing in the step in which it ends.
  auto lendTo = [&](QxChar& receiver) {
    for (const auto& halo : haloArray) {
      if (halo->IsInRange(&receiver)) receiver.AddHaloBuffer(*halo);
    }
  };
  for (const auto& hero : controller->battleHeroArray) {
    if (hero) lendTo(*hero);
  }
  for (const auto& enemy : controller->LiveEnemyArray()) {
    if (enemy) lendTo(*enemy);
  }
}

void QxChar::AddHaloBuffer(const QxHalo& halo) {
  // Judged from the receiver's side, so one halo can help allies and harm opponents. A null owner
  // counts as the same side.
  const BUFFER_OR_DEBUFFER lent = IsOpposition(halo.actioner) ? BUFFER_OR_DEBUFFER::DEBUFFER : BUFFER_OR_DEBUFFER::BUFFER;
  for (const auto& buffer : halo.bufferArray) {
    if (!buffer || buffer->bufferInfo.bufferOrDebuffer != lent) continue;
    // Compares pointers, so standing in a halo for many steps adds its buffer once, while two
    // halos of the same skill each add their own.
    if (std::find(haloBufferArray.begin(), haloBufferArray.end(), buffer) != haloBufferArray.end()) continue;
    haloBufferArray.push_back(buffer);
    EnsureHaloBufferVisual(buffer);
  }
}

void QxChar::AddHaloBufferArray(const std::vector<std::shared_ptr<QxHalo>>& halos) {
  for (const auto& halo : halos) {
    if (halo) AddHaloBuffer(*halo);
  }
}

void QxChar::DoHaloBuffer(float delta, QxWorld& world) {
  for (const auto& lent : haloBufferArray) lent->DoLogic(*this, delta, &world);
}

bool QxChar::IsOpposition(const QxChar* target) const { return target && IsHero() != target->IsHero(); }

bool QxChar::IsUseHaloing() const {
  // Asks about the action under way, not about halos already laid, which may outlast the cast.
  const QxSkillInfo* using_ = action ? action->GetUsingSkillInfo() : nullptr;
  return using_ && using_->skill && using_->skill->skillType == SKILL_TYPE::SKILL_TYPE_HALO;
}

}  // namespace nv1::game
