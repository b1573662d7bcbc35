#pragma once
// One portrait place of the gang roster: the hero's head_icon when the hero has joined the gang,
// else the lock, and the joined mark while the hero is in the battle team. A tap pops the button
// and goes to the screen with the hero (null for an empty place).
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Button;
class Image;
}  // namespace nv1

namespace nv1::game {

class Nv1GangViewController;
class Nv1PopAnimationView;
class QxHero;

class Nv1GangHeroButtonView final : public Component {
  NV1_COMPONENT(Nv1GangHeroButtonView)
 public:
  Ref<Button> heroButton;
  Ref<Image> portraitImage;
  Ref<SceneObject> joinedIndicator;

  void Initialize(Nv1GangViewController* owner, std::shared_ptr<QxHero> hero);
  void Refresh();
  void SetInteractionEnabled(bool enabled);
  const std::shared_ptr<QxHero>& Hero() const { return hero; }

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  void OnClicked();

  Ref<Image> joinedIndicatorImage;
  Ref<Nv1GangViewController> owner;
  Ref<Nv1PopAnimationView> heroButtonPopAnimation;
  std::shared_ptr<QxHero> hero;
  bool initialized = false;
};

}  // namespace nv1::game
