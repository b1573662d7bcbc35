/*
 * Runs one advert from its template to a single reported result. Present builds the panel and
 * passes the presentation to Initialize; Update then adds up frame time until one of two deadlines
 * passes. A deadline, the close button and destruction all end in Finish, where isFinished_ lets
 * only the first of them report.
 */
#include "src/ui/Nv1LocalAdvertView.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/data/MusicManager.h"

namespace nv1::game {

void Nv1LocalAdvertView::Reflect(Reflector& r) {
  r.Field("panelImage", panelImage);
  r.Field("titleText", titleText);
  r.Field("countdownText", countdownText);
  r.Field("closeButton", closeButton);
  r.Field("closeButtonImage", closeButtonImage);
}

bool Nv1LocalAdvertView::Initialize(LocalAdvertService::Presentation presentation) {
  // The references are checked before the presentation is stored, so a failed call holds no
  // callback.
  if (!panelImage || !titleText || !countdownText || !closeButton || !closeButtonImage) {
    Log::Error("[Nv1LocalAdvertView] prefab 引用不完整。", sceneObject());
    return false;
  }
  presentation_ = std::move(presentation);
  elapsed_ = 0;
  titleText->SetText(QxGameLocaleString::GetLocaleString("LOCAL_ADVERT_TITLE"));
  if (!isBound_) {
    closeButton->onClick().AddListener(this, &Nv1LocalAdvertView::OnCloseClicked);
    isBound_ = true;
  }
  RefreshCountdown();
  return true;
}

bool Nv1LocalAdvertView::Present(LocalAdvertService::Presentation presentation) {
  auto prefab = QxUtility::QxLoadUiPrefab(PrefabName);
  SceneObject* object = prefab ? QxUtility::QxInstantiateUiPrefab(prefab.get(), nullptr) : nullptr;
  if (!object) return false;
  auto* view = object->GetComponent<Nv1LocalAdvertView>();
  if (!view) Log::Error(std::string("[Nv1LocalAdvertView] ") + PrefabName + " 缺少组件。");
  if (!view || !view->Initialize(std::move(presentation))) {
    // With the mark set first, the Finish call in OnDestroy returns at once.
    if (view) view->isFinished_ = true;  // the caller reports the failure itself
    Object::Destroy(object);
    return false;
  }
  return true;
}

void Nv1LocalAdvertView::RefreshCountdown() {
  if (!countdownText) return;
  // Rounds up, so 4.2 s left reads 5. The small subtraction keeps a rounding error such as
  // 3.0000001 from reading 4, and a negative rest shows 0.
  const int seconds = std::max(0, int(std::ceil(RemainingSeconds() - 1e-6)));
  countdownText->SetText(QxGameLocaleString::FormatLocaleInteger("LOCAL_ADVERT_COUNTDOWN", seconds));
}

void Nv1LocalAdvertView::Update() {
  if (isFinished_ || !presentation_.finished) return;
  elapsed_ += Time::unscaledDeltaTime();
  // A negative closeAfterSeconds turns the early close off. It is tested before the reward: with
  // both times at 5 s, the advert ends unrewarded.
  if (presentation_.closeAfterSeconds >= 0 && elapsed_ >= presentation_.closeAfterSeconds) return Finish(false);
  if (elapsed_ >= presentation_.watchSeconds) return Finish(true);
  RefreshCountdown();
}

void Nv1LocalAdvertView::OnCloseClicked() {
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  Finish(false);
}

void Nv1LocalAdvertView::Finish(bool earned) {
  if (isFinished_) return;
  isFinished_ = true;
  // The callback is moved to a local and called last, so it needs nothing from the view, whose
  // destruction has been requested by then.
  auto finished = std::move(presentation_.finished);
  presentation_.finished = nullptr;
  Object::Destroy(sceneObject());
  if (finished) finished(earned);
}

void Nv1LocalAdvertView::OnDestroy() {
  if (isBound_ && closeButton) closeButton->onClick().RemoveListener(this, &Nv1LocalAdvertView::OnCloseClicked);
  isBound_ = false;
  // Destroyed before its end (the scene went): the advert was closed early.
  Finish(false);
}

}  // namespace nv1::game
