#pragma once
// One 64-bit number for the whole state of a battle, taken after a frame: two replays that agree
// on it frame by frame fought the same battle. It covers the random generator's position, the
// controller's counters, the result and speed, the wave index and its delay, and every object of
// the world in list order (kind, position, layer, shown or hidden) with, for characters, their
// id, hit points, action, facing, attack cooldown, skill cooldowns, target and every own buffer
// (kind, value, time left), then battle heroes that left the world. Floats enter by their bits,
// so a different rounding anywhere shows.
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <type_traits>

#include "engine/core/Random.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxBuffer.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxCharAction.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxFieldEffect.h"
#include "src/battle/QxFlyItem.h"
#include "src/data/QxStage.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"

namespace nv1::game::testing {

// FNV-1a over 64 bits, fed whole values.
class StateHasher {
 public:
  template <class T>
  void Add(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    unsigned char bytes[sizeof(T)];
    std::memcpy(bytes, &value, sizeof(T));
    for (unsigned char b : bytes) {
      hash_ ^= b;
      hash_ *= 0x100000001b3ULL;
    }
  }
  void Add(Vector2 v) {
    Add(v.x);
    Add(v.y);
  }
  uint64_t value() const { return hash_; }

 private:
  uint64_t hash_ = 0xcbf29ce484222325ULL;
};

inline void HashCharacter(StateHasher& h, const QxChar& c, const GameViewController& controller) {
  h.Add(c.charId);
  h.Add(c.hp);
  h.Add(c.maxHp);
  h.Add(c.action ? static_cast<int32_t>(c.action->actionType) : -1);
  h.Add(static_cast<int32_t>(c.dir));
  h.Add(c.atkCooldownLeftTime);
  h.Add(c.rebornTime);
  h.Add(c.comboNum);
  for (const auto& info : c.skillInfoArray) h.Add(info ? info->cooldownTimeLeft : -1.0f);
  // The target by its place in the world's list (addresses differ between runs).
  int32_t target = -1;
  if (const std::shared_ptr<QxChar> t = c.targetActor.lock()) {
    for (size_t i = 0; i < controller.world.objectArray.size(); ++i) {
      if (controller.world.objectArray[i].get() == t.get()) target = static_cast<int32_t>(i);
    }
  }
  h.Add(target);
  for (const auto& buffer : c.GetOwnBuffers()) {
    if (!buffer) continue;
    h.Add(static_cast<int32_t>(buffer->bufferInfo.bufferType));
    h.Add(buffer->bufferInfo.value);
    h.Add(buffer->bufferInfo.time);
    h.Add(buffer->leftTime);
  }
}

// The kind of a world object, as a small number.
inline int32_t ObjectKind(const QxObject& o) {
  if (dynamic_cast<const QxHero*>(&o)) return 1;
  if (dynamic_cast<const QxEnemy*>(&o)) return 2;
  if (dynamic_cast<const QxChar*>(&o)) return 3;
  if (dynamic_cast<const QxFlyItem*>(&o)) return 4;
  if (dynamic_cast<const QxFieldEffect*>(&o)) return 5;
  if (dynamic_cast<const QxElementObject*>(&o)) return 6;
  return 7;
}

inline uint64_t BattleStateHash(const GameViewController& controller) {
  StateHasher h;
  h.Add(Random::State());
  h.Add(static_cast<int32_t>(controller.battleResut));
  h.Add(controller.bossBeKill);
  h.Add(controller.logicSpeedDelta);
  h.Add(controller.totalCostTime);
  h.Add(controller.totalCostHp);
  h.Add(controller.totalKillEnemyNum);
  if (const QxStage* stage = controller.currentStage.get()) {
    h.Add(stage->currentEnemyGroupIndex);
    h.Add(stage->nextGroupDelay);
    h.Add(static_cast<uint64_t>(stage->currentEnemyArray.size()));
  }
  const auto& objects = controller.world.objectArray;
  h.Add(static_cast<uint64_t>(objects.size()));
  int32_t stopAt = -1;
  for (size_t i = 0; i < objects.size(); ++i) {
    const QxObject& o = *objects[i];
    if (objects[i] == controller.world.stopFrameObject) stopAt = static_cast<int32_t>(i);
    h.Add(ObjectKind(o));
    h.Add(o.currentPos);
    h.Add(o.posZ);
    h.Add(o.isHide);
    if (const auto* c = dynamic_cast<const QxChar*>(&o)) HashCharacter(h, *c, controller);
  }
  h.Add(stopAt);
  for (const auto& hero : controller.battleHeroArray) {
    if (!hero) continue;
    bool inWorld = false;
    for (const auto& o : objects) inWorld = inWorld || o.get() == hero.get();
    if (!inWorld) HashCharacter(h, *hero, controller);
  }
  return h.value();
}

}  // namespace nv1::game::testing
