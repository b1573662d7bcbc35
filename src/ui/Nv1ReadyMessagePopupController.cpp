/*
 * Shows one message with an optional title and closes on its single button. Initialize checks the
 * references and the message together, fills the panel and binds the button, whose press goes to
 * ClosePressed.
 */
#include "src/ui/Nv1ReadyMessagePopupController.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/data/Nv1ReadyViewRequest.h"

namespace nv1::game {

void Nv1ReadyMessagePopupController::Reflect(Reflector& r) {
  r.Field("panelImage", panelImage);
  r.Field("titleText", titleText);
  r.Field("messageText", messageText);
  r.Field("okButton", okButton);
  r.Field("okButtonImage", okButtonImage);
}

bool Nv1ReadyMessagePopupController::Initialize(const std::shared_ptr<Nv1ReadyMessage>& readyMessage,
                                                Action ownerOnClosed) {
  BeginInitialize(std::move(ownerOnClosed));
  if (!panelImage || !titleText || !messageText || !okButton || !okButtonImage || !readyMessage) {
    Log::Error("[Nv1ReadyMessagePopupController] prefab 引用或待显示提示数据不完整。", sceneObject());
    return false;
  }
  TrySetSprite(panelImage.get(), "info");
  TrySetSprite(okButtonImage.get(), "bt_ok");
  titleText->SetText(readyMessage->title);
  // An empty title switches off the whole title object, not just its text; a later non-empty title
  // switches it on again.
  titleText->sceneObject()->SetActive(!readyMessage->title.empty());
  messageText->SetText(readyMessage->message);
  // Unbinding first leaves one listener on the button even if Initialize runs again.
  UnbindButtons();
  okButton->onClick().AddListener(this, &Nv1ReadyMessagePopupController::OnOkClicked);
  return true;
}

// Passes true where the rate popup, whose buttons are silent, passes false; there is no extra
// callback to run.
void Nv1ReadyMessagePopupController::OnOkClicked() { ClosePressed(true); }

void Nv1ReadyMessagePopupController::UnbindButtons() {
  if (okButton) okButton->onClick().RemoveListener(this, &Nv1ReadyMessagePopupController::OnOkClicked);
}

}  // namespace nv1::game
