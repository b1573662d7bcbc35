/*
 * Gives popups one way to close and one to be destroyed, with isCloseNotified_ shared between them
 * so that the owner hears of the end at most once. BeginInitialize arms it again.
 */
#include "src/ui/Nv1MenuPopup.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "src/data/MusicManager.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

void Nv1MenuPopup::BeginInitialize(Action ownerOnClosed) {
  onClosed_ = std::move(ownerOnClosed);
  isCloseNotified_ = false;
}

void Nv1MenuPopup::Close(Action chosen) {
  if (isCloseNotified_) return;
  isCloseNotified_ = true;
  // Both callbacks live in locals from here on, because ForgetCallbacks and the destruction clear
  // the popup's own.
  Action closed = std::move(onClosed_);
  onClosed_ = nullptr;
  UnbindButtons();
  ForgetCallbacks();
  if (closed) closed();
  Object::Destroy(sceneObject());
  if (chosen) chosen();
}

void Nv1MenuPopup::ClosePressed(bool sound, Action chosen) {
  // Tested here as well as in Close, so a second press makes no sound.
  if (isCloseNotified_) return;
  if (sound) PlayButtonSound();
  Close(std::move(chosen));
}

void Nv1MenuPopup::OnDestroy() {
  UnbindButtons();
  ForgetCallbacks();
  Action closed = std::move(onClosed_);
  onClosed_ = nullptr;
  if (!isCloseNotified_ && ReportsCloseOnDestroy()) {
    isCloseNotified_ = true;
    if (closed) closed();
  }
}

void Nv1MenuPopup::TrySetSprite(Image* image, std::string_view name) {
  std::shared_ptr<Sprite> sprite;
  if (image && QxUtility::QxTryLoadUiSprite(name, sprite)) image->SetSprite(sprite);
}

void Nv1MenuPopup::PlayButtonSound() { MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0); }

}  // namespace nv1::game
