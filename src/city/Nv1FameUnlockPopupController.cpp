/*
 * Fills a one-button notice and closes it on the first tap. The screen registry calls Initialize
 * with the request's achievement and close callback, and on success the button leads to
 * HandleScreenClicked. That handler calls the callback and destroys the scene object.
 * isCloseNotified, reset by Initialize and raised by the tap, keeps a second tap from closing
 * twice.
 */
#include "src/city/Nv1FameUnlockPopupController.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/battle/QxChar.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/data/MusicManager.h"
#include "src/data/QxAchievement.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1FameUnlockPopupController] ";

}  // namespace

void Nv1FameUnlockPopupController::Reflect(Reflector& r) {
  r.Field("screenButton", screenButton);
  r.Field("titleText", titleText);
  r.Field("detailsText", detailsText);
  r.Field("fameNameText", fameNameText);
}

void Nv1FameUnlockPopupController::RegisterCityScreen() {
  Nv1CityScreenRegistry::Register<Nv1FameUnlockPopupController>(
      TemplateName, [](Nv1FameUnlockPopupController& popup, const Nv1CityScreenRequest& request) {
        return popup.Initialize(request.achievement, request.onClosed);
      });
}

bool Nv1FameUnlockPopupController::Initialize(std::shared_ptr<QxAchievement> achievement, Action closed) {
  onClosed = std::move(closed);
  isCloseNotified = false;
  if (!achievement || !screenButton || !titleText || !detailsText || !fameNameText) {
    Log::Error(std::string(kTag) + "prefab 引用或威名数据不完整。", sceneObject());
    return false;
  }
  titleText->SetText(QxGameLocaleString::GetLocaleString("TIP_GET_FAME_TITLE"));
  detailsText->SetText(QxGameLocaleString::GetLocaleString("TIP_GET_FAME_DETAILS"));
  fameNameText->SetText(achievement->name);
  // Removing first keeps a repeated Initialize from attaching the handler twice.
  screenButton->onClick().RemoveListener(this, &Nv1FameUnlockPopupController::HandleScreenClicked);
  screenButton->onClick().AddListener(this, &Nv1FameUnlockPopupController::HandleScreenClicked);
  QxChar::PlaySound(ShownSound);
  return true;
}

void Nv1FameUnlockPopupController::HandleScreenClicked() {
  if (isCloseNotified) return;
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  isCloseNotified = true;
  // The callback leaves the member before it runs, so nothing is left to call again if it leads
  // back here. A moved-from std::function has an unspecified state, hence the explicit null.
  Action closed = std::move(onClosed);
  onClosed = nullptr;
  if (closed) closed();
  Object::Destroy(sceneObject());
}

// Destruction by a route other than the tap drops the callback without calling it.
void Nv1FameUnlockPopupController::OnDestroy() {
  if (screenButton) screenButton->onClick().RemoveListener(this, &Nv1FameUnlockPopupController::HandleScreenClicked);
  onClosed = nullptr;
}

}  // namespace nv1::game
