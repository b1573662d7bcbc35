#pragma once
// A halo: an aura a halo skill lays around its user for a while. It is no world object but
// lives in its owner's haloArray, follows the owner's place and facing, and every step lends
// its buffers to whoever stands inside it (QxChar::DoHaloLogic): the BUFFER entries to the
// owner's side, the DEBUFFER entries to its opponents. Its buffers are forever; the halo's own
// time ends them.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/anim/QxActorFlashGo.h"
#include "src/data/BUFFER_TYPE.h"
#include "src/battle/QxBuffer.h"

namespace nv1::game {

class QxChar;
class QxCharAction;
class QxSkillInfo;

class QxHalo {
 public:
  // owner is the character whose haloArray holds the halo; the halo never outlives it.
  QxHalo(std::shared_ptr<QxSkillInfo> skillInfo, QxChar* owner);

  // One forever halo buffer per entry of the skill, then of each upgrade, in that order.
  std::vector<std::shared_ptr<QxBuffer>> bufferArray;
  QxChar* actioner = nullptr;  // the owner (not owned)
  std::shared_ptr<QxSkillInfo> skillInfo;
  std::string elementName;  // "mov_eff_{flyItemAniId}"
  float elementScale = 1;
  std::unique_ptr<QxActorFlashGo> effectFlashGo;  // made by the owner's visuals
  float leftTime = 0;                             // seconds
  // The skill action that laid it: a cast lays one halo however many collision frames it has.
  std::weak_ptr<QxCharAction> castAction;

  void DoLogic(float delta) { leftTime -= delta; }
  bool IsFinish() const { return leftTime <= 0; }
  // The skill's reach around the owner's feet in its current facing, times GetReachFactor.
  bool IsInRange(const QxChar* target) const;
  // The skill's and the owner's range bonus, truncated: percent of extra reach.
  int32_t GetRangeBonus() const;
  // 1, plus 1 for every full 100 of range bonus.
  int32_t GetReachFactor() const { return GetRangeBonus() / 100 + 1; }

  // The effect id shown on a character holding a buffer lent by a halo; 0 shows none.
  static int32_t GetBufferAniId(BUFFER_TYPE bufferType, int32_t value);
};

}  // namespace nv1::game
