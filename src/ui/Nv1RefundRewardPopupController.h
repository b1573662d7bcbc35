#pragma once
// The popup that shows a refund compensation in combat points and money. A row of 0 or less
// collapses (no height, no icon, no value), so the panel's layout closes up around the other.
#include "engine/core/Ref.h"
#include "src/ui/Nv1MenuPopup.h"

namespace nv1 {
class LayoutElement;
class SceneObject;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1RefundRewardPopupController final : public Nv1MenuPopup {
  NV1_COMPONENT(Nv1RefundRewardPopupController)
 public:
  static constexpr float PwrRowHeight = 39;
  static constexpr float MoneyRowHeight = 36;

  Ref<Image> panelImage;
  Ref<Text> introText;
  Ref<SceneObject> pwrRowObject;
  Ref<LayoutElement> pwrRowLayoutElement;
  Ref<Image> pwrIconImage;
  Ref<Text> pwrValueText;
  Ref<SceneObject> moneyRowObject;
  Ref<LayoutElement> moneyRowLayoutElement;
  Ref<Image> moneyIconImage;
  Ref<Text> moneyValueText;
  Ref<Text> niceDayText;
  Ref<Button> okButton;
  Ref<Image> okButtonImage;

  // False, with "[Nv1RefundRewardPopupController] prefab 引用不完整。", when a reference is missing.
  bool Initialize(int refundPwr, int refundMoney, Action ownerOnClosed);

  void Reflect(Reflector& r) override;

 private:
  static void ApplyRow(SceneObject* row, LayoutElement* element, Image* icon, Text* value, int amount, float height);
  void OnOkClicked();
  void UnbindButtons() override;
  void ForgetCallbacks() override {}
  bool ReportsCloseOnDestroy() const override { return false; }
};

}  // namespace nv1::game
