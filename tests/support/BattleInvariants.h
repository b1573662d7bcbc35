#pragma once
// What must hold after every frame of a battle, checked from the outside (Check after each
// frame; violations() lists what broke, with the frame):
//   - every character's hit points stay within 0..max;
//   - a dead character lies dead (ACTION_DEAD), leaves the field or is revived within 10 s;
//   - each attack slot of a character is held by one attacker at most, leaving out attackers
//     whose goal aggro turned onto it: a turned goal keeps its slot (and the attacker its own
//     target), so it may share the slot until its walk picks a free one;
//   - an object on the field that came with an animation player still has it: the world
//     releases the player in OnRemovedFromWorld, so one without it is an object kept on the
//     field after its removal; and a living enemy of the live list is on the field;
//   - the battle has a result within the frame bound given.
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "src/battle/ATTACK_POS.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxCharAction.h"
#include "src/battle/QxCharGoal.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxFieldEffect.h"
#include "src/battle/QxFlyItem.h"
#include "src/data/QxStage.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game::testing {

class BattleInvariants {
 public:
  static constexpr int kDeathPresentedWithinFrames = 600;

  explicit BattleInvariants(int resultWithinFrames = 60 * 60 * 10) : resultWithin_(resultWithinFrames) {}

  void Check(const GameViewController& c) {
    ++frame_;
    const auto& objects = c.world.objectArray;
    std::vector<const QxChar*> characters;
    std::set<const QxObject*> onField;
    for (const auto& o : objects) {
      onField.insert(o.get());
      if (const auto* ch = dynamic_cast<const QxChar*>(o.get())) characters.push_back(ch);
      CheckPlayerKept(o);
    }
    for (const auto& hero : c.battleHeroArray) {
      if (hero && !onField.contains(hero.get())) characters.push_back(hero.get());
    }
    for (const QxChar* ch : characters) {
      if (!(ch->hp >= 0 && ch->hp <= ch->maxHp))
        Violation(ch->name + " has " + std::to_string(ch->hp) + " of " + std::to_string(ch->maxHp) + " hit points");
      CheckDeath(*ch, onField.contains(ch));
    }
    for (const QxChar* ch : characters) NoteTurnedGoal(*ch);
    for (const QxChar* target : characters) {
      std::map<ATTACK_POS, int> holders;
      for (const QxChar* attacker : characters) {
        const ATTACK_POS held = attacker->IsAttackingTarget(target);
        if (IsAttackSlot(held) && !IsTurnedGoal(*attacker)) ++holders[held];
      }
      for (const auto& [slot, n] : holders) {
        if (n > 1)
          Violation("slot " + std::to_string(static_cast<int>(slot)) + " of " + target->name + " has " +
                    std::to_string(n) + " holders");
      }
    }
    // The dead may wait in the live list for the wave step to drop them; the living are fought
    // on the field.
    for (const auto& enemy : c.LiveEnemyArray()) {
      if (enemy && !enemy->IsDead() && !onField.contains(enemy.get()))
        Violation(enemy->name + " is a living enemy off the field");
    }
    if (c.battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE && frame_ == resultWithin_ + 1)
      Violation("no result within " + std::to_string(resultWithin_) + " frames");
  }

  const std::vector<std::string>& violations() const { return violations_; }
  int frames() const { return frame_; }

 private:
  static const QxActorFlashGo* PlayerOf(const QxObject& o) {
    if (const auto* a = dynamic_cast<const QxFlashActor*>(&o)) return a->flashGo.get();
    if (const auto* e = dynamic_cast<const QxElementObject*>(&o)) return e->flashGo.get();
    if (const auto* f = dynamic_cast<const QxFlyItem*>(&o)) return f->flashGo.get();
    if (const auto* f = dynamic_cast<const QxFieldEffect*>(&o)) return f->flashGo.get();
    return nullptr;
  }

  void CheckPlayerKept(const std::shared_ptr<QxObject>& o) {
    const QxActorFlashGo* player = PlayerOf(*o);
    auto [it, added] = hadPlayer_.try_emplace(o.get(), Seen{o, player != nullptr});
    if (!added && it->second.object.lock() != o) it->second = Seen{o, player != nullptr};
    if (it->second.hadPlayer && (!player || player->IsDisposed()))
      Violation("an object of kind " + std::string(typeid(*o).name()) + " is on the field without its player");
  }

  void CheckDeath(const QxChar& ch, bool onField) {
    auto it = deadSince_.find(&ch);
    if (it != deadSince_.end() && it->second.who.expired()) {
      deadSince_.erase(it);
      it = deadSince_.end();
    }
    if (!ch.IsDead()) {
      if (it != deadSince_.end()) deadSince_.erase(it);
      return;
    }
    if (it == deadSince_.end())
      it = deadSince_
               .emplace(&ch, Death{std::static_pointer_cast<const QxChar>(ch.weak_from_this().lock()), frame_})
               .first;
    const bool lying = ch.action && ch.action->actionType == STANDARD_ACTION::ACTION_DEAD;
    if (!lying && onField && frame_ - it->second.since == kDeathPresentedWithinFrames)
      Violation(ch.name + " died " + std::to_string(kDeathPresentedWithinFrames) + " frames ago and does not lie dead");
  }

  // An attack goal counts as turned once its target differs from its attacker's own target or
  // from the target it had when first seen (aggro may turn it back later).
  void NoteTurnedGoal(const QxChar& ch) {
    const auto* goal = ch.currentGoal ? ch.currentGoal->AsAttack() : nullptr;
    if (!goal) return;
    const QxChar* target = goal->targetActor.lock().get();
    auto it = attackGoals_.find(goal);
    if (it == attackGoals_.end() || it->second.goal.lock() != ch.currentGoal)
      it = attackGoals_.insert_or_assign(goal, AttackGoal{ch.currentGoal, target, false}).first;
    if (target != ch.targetActor.lock().get() || target != it->second.firstTarget) it->second.turned = true;
  }
  bool IsTurnedGoal(const QxChar& ch) const {
    const auto* goal = ch.currentGoal ? ch.currentGoal->AsAttack() : nullptr;
    const auto it = goal ? attackGoals_.find(goal) : attackGoals_.end();
    return it != attackGoals_.end() && it->second.turned;
  }

  void Violation(const std::string& what) {
    violations_.push_back("frame " + std::to_string(frame_) + ": " + what);
  }

  struct Seen {
    std::weak_ptr<QxObject> object;
    bool hadPlayer = false;
  };
  struct Death {
    std::weak_ptr<const QxChar> who;
    int since = 0;
  };
  struct AttackGoal {
    std::weak_ptr<QxCharGoal> goal;
    const QxChar* firstTarget = nullptr;
    bool turned = false;
  };
  int resultWithin_;
  int frame_ = 0;
  std::map<const QxObject*, Seen> hadPlayer_;
  std::map<const QxChar*, Death> deadSince_;
  std::map<const QxCharGoalAttack*, AttackGoal> attackGoals_;
  std::vector<std::string> violations_;
};

}  // namespace nv1::game::testing
