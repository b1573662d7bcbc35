/*
 * Sets the reason on the cover before activating its object, so the cover appears with its text in
 * place.
 */
#include "src/startup/Nv1RunFailureView.h"

#include "engine/assets/Reflector.h"
#include "engine/core/SceneObject.h"

namespace nv1::game {

void Nv1RunFailureView::Show(const std::string& message, std::shared_ptr<TextMeasurer> font) {
  if (messageText) {
    // A font the text already has is kept.
    if (!messageText->font() && font) messageText->SetFont(std::move(font));
    messageText->SetText(message);
  }
  sceneObject()->SetActive(true);
}

void Nv1RunFailureView::Reflect(Reflector& r) { r.Field("messageText", messageText); }

}  // namespace nv1::game
