#pragma once
// The popup that shows one queued message of the player state's notice queue, with an OK button.
#include <memory>

#include "engine/core/Ref.h"
#include "src/ui/Nv1MenuPopup.h"

namespace nv1 {
class Text;
}

namespace nv1::game {

class Nv1ReadyMessage;

class Nv1ReadyMessagePopupController final : public Nv1MenuPopup {
  NV1_COMPONENT(Nv1ReadyMessagePopupController)
 public:
  Ref<Image> panelImage;
  Ref<Text> titleText;
  Ref<Text> messageText;
  Ref<Button> okButton;
  Ref<Image> okButtonImage;

  // False, with "[Nv1ReadyMessagePopupController] prefab 引用或待显示提示数据不完整。", when a
  // reference or the message is missing.
  bool Initialize(const std::shared_ptr<Nv1ReadyMessage>& readyMessage, Action ownerOnClosed);

  void Reflect(Reflector& r) override;

 private:
  void OnOkClicked();
  void UnbindButtons() override;
  void ForgetCallbacks() override {}
  bool ReportsCloseOnDestroy() const override { return false; }
};

}  // namespace nv1::game
