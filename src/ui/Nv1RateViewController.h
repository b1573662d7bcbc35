#pragma once
// The rate prompt's popup: a title and either the two-button group (rate now, later) or the
// three-button group (rate now, later, never), each with its details text fitted to the group's
// free height. Its buttons play no sound; each closes the popup, then runs its answer.
#include "engine/core/Ref.h"
#include "src/ui/Nv1MenuPopup.h"

namespace nv1 {
class SceneObject;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1RateViewController final : public Nv1MenuPopup {
  NV1_COMPONENT(Nv1RateViewController)
 public:
  static constexpr int DefaultDetailsFontSize = 32;
  static constexpr int JapaneseDetailsFontSize = 24;
  static constexpr int MinimumDetailsFontSize = 22;

  Ref<Text> titleText;
  Ref<SceneObject> twoButtonGroup;
  Ref<Text> twoDetailsText;
  Ref<Button> twoRateButton;
  Ref<Text> twoRateButtonText;
  Ref<Button> twoLaterButton;
  Ref<Text> twoLaterButtonText;
  Ref<SceneObject> threeButtonGroup;
  Ref<Text> threeDetailsText;
  Ref<Button> threeRateButton;
  Ref<Text> threeRateButtonText;
  Ref<Button> threeLaterButton;
  Ref<Text> threeLaterButtonText;
  Ref<Button> threeNeverButton;
  Ref<Text> threeNeverButtonText;

  // False, with "[Nv1RateViewController] prefab 静态引用不完整。", when a reference is missing (the
  // callbacks are stored first, so destroying the popup still reports its close).
  bool Initialize(const std::string& title, const std::string& details, const std::string& rateNow,
                  const std::string& rateLater, const std::string& rateNever, bool showNeverButton,
                  Action ownerOnClosed, Action ownerOnRateNow, Action ownerOnRateLater, Action ownerOnRateNever);

  void Reflect(Reflector& r) override;

 private:
  static void FitDetails(SceneObject* group, Text* details);
  void OnRateNow();
  void OnRateLater();
  void OnRateNever();
  void UnbindButtons() override;
  void ForgetCallbacks() override { onRateNow = onRateLater = onRateNever = nullptr; }
  bool ReportsCloseOnDestroy() const override { return true; }

  Action onRateNow, onRateLater, onRateNever;
};

}  // namespace nv1::game
