/*
 * Lends effect players out and takes them back, with ownership moving along in the unique_ptr.
 * Take searches the idle list of one effect name and builds a new player when none fits; Give
 * parks a returned one at the end of that list.
 */
#include "src/battle/Nv1EffectActorPool.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"

namespace nv1::game {

std::unique_ptr<QxActorFlashGo> Nv1EffectActorPool::Take(const std::string& elementName, Transform* parent,
                                                         Vector3 localPosition, Vector3 localScale,
                                                         int sortingOrderOffset) {
  if (auto it = idle_.find(elementName); it != idle_.end()) {
    std::vector<std::unique_ptr<QxActorFlashGo>>& waiting = it->second;
    // The newest comes out first. One that has another parent, has lost its top object or refuses
    // Reuse is destroyed here, so stale players leave the list as it is searched.
    while (!waiting.empty()) {
      std::unique_ptr<QxActorFlashGo> player = std::move(waiting.back());
      waiting.pop_back();
      const SceneObject* top = player->TopObject();
      if (top && top->transform()->parent() == parent && player->Reuse(localPosition, localScale)) return player;
    }
  }
  return std::make_unique<QxActorFlashGo>(parent, elementName, localPosition, localScale, sortingOrderOffset, true);
}

void Nv1EffectActorPool::Give(const std::string& elementName, std::unique_ptr<QxActorFlashGo> player) {
  if (!player || player->IsDisposed() || !player->TopObject()) return;
  std::vector<std::unique_ptr<QxActorFlashGo>>& waiting = idle_[elementName];
  // On this return the parameter still owns the player, which is destroyed with it.
  if (waiting.size() >= MaxIdlePerEffect) return;
  player->Park();
  waiting.push_back(std::move(player));
}

size_t Nv1EffectActorPool::IdleCount(std::string_view elementName) const {
  const auto it = idle_.find(elementName);
  return it == idle_.end() ? 0 : it->second.size();
}

}  // namespace nv1::game
