#pragma once
// The gang roster: exactly 8 portrait places, place i for hero i of the roster (none past its
// end). A template with another count, or a place missing, logs and stays inert.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class RectTransform;
}

namespace nv1::game {

class Nv1GangHeroButtonView;
class Nv1GangViewController;
class QxHero;

class Nv1GangRoleChooseView final : public Component {
  NV1_COMPONENT(Nv1GangRoleChooseView)
 public:
  static constexpr size_t HeroButtonCount = 8;

  std::vector<Ref<Nv1GangHeroButtonView>> heroButtons;

  void Initialize(Nv1GangViewController* owner, const std::vector<std::shared_ptr<QxHero>>& heroes);
  void Refresh();
  void SetInteractionEnabled(bool enabled);
  // Place i's rectangle; null for an index outside the places or a missing place.
  RectTransform* GetHeroRect(int heroIndex) const;

  void Reflect(Reflector& r) override;

 private:
  bool initialized = false;
};

}  // namespace nv1::game
