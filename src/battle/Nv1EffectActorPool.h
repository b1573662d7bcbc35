#pragma once
// The players of the battle field's effects, kept when an effect leaves the world so that the
// next effect of the same template shows the same instance again, from its first frame as if it
// were new, instead of copying the template once more. A player is reused only under the parent
// it was made for (a new battle field root makes new ones); at most MaxIdlePerEffect wait per
// template, the rest are released.
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "src/anim/QxActorFlashGo.h"

namespace nv1 {
class Transform;
}

namespace nv1::game {

class Nv1EffectActorPool {
 public:
  static constexpr size_t MaxIdlePerEffect = 16;

  Nv1EffectActorPool() = default;
  Nv1EffectActorPool(const Nv1EffectActorPool&) = delete;
  Nv1EffectActorPool& operator=(const Nv1EffectActorPool&) = delete;

  // A waiting player of that effect under parent, shown again at the local position and scale;
  // else a new one (its top object named after the effect, in one sorting group).
  std::unique_ptr<QxActorFlashGo> Take(const std::string& elementName, Transform* parent, Vector3 localPosition,
                                       Vector3 localScale, int sortingOrderOffset);
  // Parks the player for the next effect of that name, or releases it (over the bound, or
  // without its top object).
  void Give(const std::string& elementName, std::unique_ptr<QxActorFlashGo> player);
  // Releases every waiting player.
  void Clear() { idle_.clear(); }
  size_t IdleCount(std::string_view elementName) const;

 private:
  std::map<std::string, std::vector<std::unique_ptr<QxActorFlashGo>>, std::less<>> idle_;
};

}  // namespace nv1::game
