/*
 * Computes a character's fighting values and keeps its health and buffers up to date. Own buffers
 * sit in bufferDic_, one per kind, and write their effect into bonus fields when added; halo
 * buffers sit in haloBufferArray and are summed anew at each reading. The getters combine both
 * sources with the base value. DoBufferLogic ticks the own buffers and removes finished ones,
 * which resets their bonus. Health changes also update hpBar.targetPercent, so the bar follows.
 */
#include "src/battle/QxChar.h"

#include <algorithm>

#include "src/app/QxCommon.h"
#include "src/battle/Nv1BattleField.h"

namespace nv1::game {

float QxChar::GetHpPercent() const {
  if (maxHp <= 0) return 0;
  return std::clamp(hp / maxHp, 0.0f, 1.0f);
}

float QxChar::SumHaloBufferValue(BUFFER_TYPE bufferType) const {
  float sum = 0;
  for (const auto& lent : haloBufferArray) {
    if (lent && lent->bufferInfo.bufferType == bufferType) sum += lent->bufferInfo.value;
  }
  return sum;
}

int32_t QxChar::GetAtk() const {
  // The own bonus is already a fraction, while halo values are percentages. With atk 101, a bonus
  // of 0.5 and halos worth 25, the factor is 1.75 and 176.75 is cut to 176.
  const float factor = 1 + atkBonus + SumHaloBufferValue(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK) / 100;
  return static_cast<int32_t>(factor * static_cast<float>(atk));
}

int32_t QxChar::GetDef() const {
  const float factor = 1 + defBonus + SumHaloBufferValue(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF) / 100;
  return static_cast<int32_t>(factor * static_cast<float>(def));
}

float QxChar::GetAtkInterval() const {
  const float factor = 1 + atkSpeedBonus + SumHaloBufferValue(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD) / 100;
  // A higher factor shortens the interval: a bonus of 1 halves it. The floor stops heavy slowing
  // from bringing the divisor to zero or below.
  return atkInterval / std::max(factor, MinAttackSpeedFactor);
}

int32_t QxChar::GetHurt(int32_t atk, int32_t def) {
  // Defence weakens attack by 100 / (def + 100): 300 against 50 gives 30000 / 150 = 200. The
  // 64-bit arithmetic keeps the product from overflowing, a defence of -100 would divide by zero,
  // and lower ones give a negative result that is clamped to 0.
  const int64_t divisor = static_cast<int64_t>(def) + 100;
  if (divisor == 0) return 0;
  const int64_t hurt = static_cast<int64_t>(atk) * 100 / divisor;
  return static_cast<int32_t>(std::clamp<int64_t>(hurt, 0, INT32_MAX));
}

bool QxChar::IsRandomCri() const {
  const int32_t chance = GetCri();
  // No random number is drawn when the chance is zero.
  if (chance == 0) return false;
  return QxCommon::Random(100) < chance;
}

bool QxChar::IsInvincible() const {
  return GetBufferByBufferTypeInHaloBufferArray(BUFFER_TYPE::BUFFER_HALO_INVINCIBLE) != nullptr;
}

void QxChar::ChangeHp(float hpChange) {
  // Blocks losses only; healing still reaches an invincible character.
  if (hpChange < 0 && (IsInvincible() || IsBattleDamageIgnoredByInitInfo())) return;
  // Healing cannot bring back the dead; ReviveToFullHp and Recover set hp directly for that
  // reason.
  if (hpChange > 0 && IsDead()) return;
  // The upper bound is held at 0 or more because std::clamp needs its bounds in order.
  hp = std::clamp(hp + hpChange, 0.0f, std::max(maxHp, 0.0f));
  hpBar.targetPercent = GetHpPercent();
}

void QxChar::BeHeal(const QxChar& healer) {
  if (IsDead()) return;
  ChangeHp(static_cast<float>(healer.GetAtk()));
}

void QxChar::ReviveToFullHp() {
  hp = std::max(maxHp, 0.0f);
  hpBar.targetPercent = GetHpPercent();
}

std::shared_ptr<QxBuffer> QxChar::GetBufferByBufferType(BUFFER_TYPE bufferType) const {
  // Own buffers take precedence over lent ones of the same kind.
  for (const auto& own : bufferDic_) {
    if (own->bufferInfo.bufferType == bufferType) return own;
  }
  return GetBufferByBufferTypeInHaloBufferArray(bufferType);
}

std::shared_ptr<QxBuffer> QxChar::GetBufferByBufferTypeInHaloBufferArray(BUFFER_TYPE bufferType) const {
  for (const auto& lent : haloBufferArray) {
    if (lent && lent->bufferInfo.bufferType == bufferType) return lent;
  }
  return nullptr;
}

void QxChar::AddBufferByBufferInfo(const BUFFER_INFO& info, bool isForever, bool isStack) {
  const float leftTime = isForever ? -1.0f : static_cast<float>(info.time);
  AddBuffer(std::make_shared<QxBuffer>(info, leftTime, this, false), isStack);
}

void QxChar::AddBuffer(const std::shared_ptr<QxBuffer>& newBuffer, bool isStack) {
  if (!newBuffer) return;
  const BUFFER_TYPE kind = newBuffer->bufferInfo.bufferType;
  const auto held = std::find_if(bufferDic_.begin(), bufferDic_.end(),
                                 [kind](const auto& own) { return own->bufferInfo.bufferType == kind; });
  // These two kinds add up even when the caller does not ask for it.
  const bool stacks = isStack || kind == BUFFER_TYPE::BUFFER_TYPE_REBORN || kind == BUFFER_TYPE::BUFFER_SKILL_RESET;
  if (stacks && held != bufferDic_.end() && *held != newBuffer) {
    const float sum = newBuffer->bufferInfo.value + (*held)->bufferInfo.value;
    // The values are added and cut to a whole number, and the duration is the new buffer's: 30
    // held and 20.5 added give 50. This precedes the bonus step below, which reads the sum.
    newBuffer->bufferInfo = BUFFER_INFO(kind, static_cast<float>(static_cast<int32_t>(sum)), newBuffer->bufferInfo.time,
                                        BUFFER_OR_DEBUFFER::BUFFER);
  }
  if (held != bufferDic_.end()) {
    if (*held != newBuffer) DisposeRegularBufferVisual(**held);
    *held = newBuffer;
  } else {
    bufferDic_.push_back(newBuffer);
  }
  EnsureRegularBufferVisual(*newBuffer);

  // Overwrites the bonus of a replaced buffer, so the old one needs no reset first.
  ApplyBufferBonus(*newBuffer);
  switch (kind) {
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF:
      if (newBuffer->bufferInfo.value < 0) {
        if (Nv1BattleField* controller = Nv1BattleField::Shared()) {
          controller->AddEffectToTarget(*this, DefenceDownEffectId);
        }
      }
      break;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD:
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD:
      RefreshCurrentAnimationSpdByBonus();
      break;
    case BUFFER_TYPE::BUFFER_SKILL_RESET:
      for (const auto& info : skillInfoArray) {
        // Skills that grant the reset themselves are passed over, so they do not shorten their own
        // wait.
        if (!info || !info->skill || info->skill->IsHaveBuffer(BUFFER_TYPE::BUFFER_SKILL_RESET)) continue;
        // The minimum can only shorten a wait, never lengthen it.
        info->cooldownTimeLeft = std::min(info->cooldownTimeLeft, info->GetCoolDownTime(*this));
      }
      break;
    case BUFFER_TYPE::BUFFER_TYPE_CRAZY:
      for (const auto& info : skillInfoArray) {
        if (info) info->cooldownTimeLeft -= newBuffer->bufferInfo.value;
      }
      RefreshCurrentAnimationSpdByBonus();
      break;
    default:
      break;
  }
}

// Bonuses are assigned, not added, so applying the same buffer again changes nothing;
// ClearAllBuffer relies on this. Most values are percentages turned into fractions, but the
// critical chance and halo range keep theirs as given.
void QxChar::ApplyBufferBonus(const QxBuffer& buffer) {
  const float value = buffer.bufferInfo.value;
  switch (buffer.bufferInfo.bufferType) {
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK: atkBonus = value / 100; break;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF: defBonus = value / 100; break;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_CRISTAL: criBonus = value; break;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD: atkSpeedBonus = value / 100; break;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD: moveSpeedBonus = value / 100; break;
    case BUFFER_TYPE::BUFFER_CRI_DMG: criDmgBonus = value / 100; break;
    case BUFFER_TYPE::BUFFER_HALO_RANGE_BIG: haloRangeBonus = value; break;
    case BUFFER_TYPE::BUFFER_TYPE_CRAZY: atkSpeedBonus = 1; break;  // double attack speed
    default: break;
  }
}

void QxChar::ResetBufferBonus(BUFFER_TYPE bufferType) {
  switch (bufferType) {
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK: atkBonus = 0; break;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF: defBonus = 0; break;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_CRISTAL: criBonus = 0; break;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD:
      atkSpeedBonus = 0;
      // The combo count ends together with the attack speed buffer.
      comboNum = 0;
      break;
    case BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD: moveSpeedBonus = 0; break;
    case BUFFER_TYPE::BUFFER_CRI_DMG: criDmgBonus = 0; break;
    case BUFFER_TYPE::BUFFER_HALO_RANGE_BIG: haloRangeBonus = 0; break;
    case BUFFER_TYPE::BUFFER_TYPE_CRAZY: atkSpeedBonus = 0; break;
    default: break;
  }
}

void QxChar::RemoveBuffer(const std::shared_ptr<QxBuffer>& buffer) {
  // Forever buffers cannot be removed this way; EmptyBufferTable is what drops them.
  if (!buffer || buffer->IsForever()) return;
  // A buffer that another of its kind has replaced is no longer the kind's: taking it out must
  // not take the newer one or its bonus.
  const auto held = std::find(bufferDic_.begin(), bufferDic_.end(), buffer);
  if (held == bufferDic_.end()) return;
  DisposeRegularBufferVisual(*buffer);
  bufferDic_.erase(held);
  const BUFFER_TYPE kind = buffer->bufferInfo.bufferType;
  ResetBufferBonus(kind);
  if (kind == BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK_SPD || kind == BUFFER_TYPE::BUFFER_TYPE_CHANGE_MOV_SPD ||
      kind == BUFFER_TYPE::BUFFER_TYPE_CRAZY) {
    RefreshCurrentAnimationSpdByBonus();
  }
}

void QxChar::DoBufferLogic(GameData*, float delta, QxWorld* world) {
  if (bufferDic_.empty()) return;
  // RemoveBuffer erases from bufferDic_, which would upset a loop running over it, so the loop
  // runs over a copy. The copy is a member so that its storage is reused between ticks.
  bufferTickScratch_.assign(bufferDic_.begin(), bufferDic_.end());
  for (const auto& buffer : bufferTickScratch_) {
    buffer->DoLogic(*this, delta, world);
    // The exact comparison works because DoLogic stops the countdown at 0.
    if (buffer->leftTime == 0) RemoveBuffer(buffer);
  }
  bufferTickScratch_.clear();
}

void QxChar::RemoveAllBuffer() {
  // Copied for the same reason as in DoBufferLogic.
  const std::vector<std::shared_ptr<QxBuffer>> held = bufferDic_;
  for (const auto& buffer : held) RemoveBuffer(buffer);
}

void QxChar::ClearAllBuffer() {
  RemoveAllBuffer();
  // haloRangeBonus is left out here, so a forever halo range buffer keeps its bonus and is skipped
  // in the loop below.
  atkBonus = atkSpeedBonus = defBonus = criBonus = criDmgBonus = moveSpeedBonus = 0;
  // The forever buffers stay in the table, so their bonuses stay too: an enemy's passive skills
  // would otherwise count for nothing after each reset.
  for (const auto& forever : bufferDic_) {
    if (forever->bufferInfo.bufferType != BUFFER_TYPE::BUFFER_HALO_RANGE_BIG) ApplyBufferBonus(*forever);
  }
}

void QxChar::EmptyBufferTable() {
  for (const auto& own : bufferDic_) {
    // The bonuses of forever buffers go too, except the halo range, which outlives its buffer
    // here.
    if (own->bufferInfo.bufferType != BUFFER_TYPE::BUFFER_HALO_RANGE_BIG) ResetBufferBonus(own->bufferInfo.bufferType);
    DisposeRegularBufferVisual(*own);
  }
  bufferDic_.clear();
}

void QxChar::Recover() {
  DisposeAllHaloVisuals();
  ClearAllBuffer();
  haloArray.clear();
  haloBufferArray.clear();
  comboNum = 0;
  hp = maxHp;
  hpBar.targetPercent = 1;
  // Setting both fractions to 1 leaves the bar full at once, with no lagging stretch.
  hpBar.currentPercent = 1;
  currentGoal.reset();
  action.reset();
  targetActor.reset();
  rebornTime = 0;
  ResetSkillCooldown();
}

}  // namespace nv1::game
