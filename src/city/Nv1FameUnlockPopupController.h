#pragma once
// The notice of a newly earned fame title ("Nv1FameUnlockPopup", shown by the city's notice
// queue over any screen): "Fame title earned!", how to wear it and the title's name. A tap
// anywhere closes it: the owner is told once and the popup goes.
#include <functional>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Button;
class Text;
}  // namespace nv1

namespace nv1::game {

class QxAchievement;

class Nv1FameUnlockPopupController final : public Component {
  NV1_COMPONENT(Nv1FameUnlockPopupController)
 public:
  using Action = std::function<void()>;
  static constexpr int ShownSound = 207;

  // Set in the template.
  Ref<Button> screenButton;
  Ref<Text> titleText;
  Ref<Text> detailsText;
  Ref<Text> fameNameText;

  static constexpr const char* TemplateName = "Nv1FameUnlockPopup";
  // The notice queue's route to this popup (Nv1CityScreenRegistry), made once at start-up.
  static void RegisterCityScreen();

  // False, logging why, for a null title or a missing reference.
  bool Initialize(std::shared_ptr<QxAchievement> achievement, Action onClosed);
  void HandleScreenClicked();

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  Action onClosed;
  bool isCloseNotified = false;
};

}  // namespace nv1::game
