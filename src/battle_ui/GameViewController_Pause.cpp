// The pause view over the battle: opened by the display's pause button, closed by its resume,
// restart and main-menu buttons. While it is open the frame loop keeps the world, the waves,
// the animations, the touches and the battle clock still (GameViewController_Screen.cpp); the
// view itself never touches the world's own stop, so a pause during a scripted stop leaves that
// stop as it was.
#include "engine/core/Core.h"
#include "src/app/QxUtility.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattlePauseViewController.h"

namespace nv1::game {

void GameViewController::PauseButtonClicked() {
  if (battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE || pauseView || gameState != GAME_STATE::GAME_STATE_NORMAL)
    return;
  RectTransform* modalRoot = battleHudController ? battleHudController->ModalRoot() : nullptr;
  if (!modalRoot) return;
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1BattlePauseViewController::PrefabName);
  if (!prefab) {
    Log::Error("[GameViewController] 无法加载 Nv1BattlePauseView prefab。", sceneObject());
    return;
  }
  if (!prefab->root() || !prefab->root()->GetComponent<Nv1BattlePauseViewController>()) {
    Log::Error("[GameViewController] Nv1BattlePauseView prefab 缺少 Nv1BattlePauseViewController。", sceneObject());
    return;
  }
  ResetUnsupportedMultiTouchState();
  CancelBattleCommandTouch();
  SceneObject* copy = QxUtility::QxInstantiateUiPrefab(prefab.get(), modalRoot->sceneObject(), false);
  Nv1BattlePauseViewController* view = copy ? copy->GetComponent<Nv1BattlePauseViewController>() : nullptr;
  if (!view) return;
  Ref<GameViewController> self(this);
  const bool ready = view->Initialize(
      [self] {
        if (self) self->ResumeButtonClicked();
      },
      [self] {
        if (self) self->RestartButtonClicked();
      },
      [self] {
        if (self) self->MainMenuButtonClicked();
      });
  if (!ready) {
    // An incomplete view would cover the battle, paused, with no way out: it goes, and the
    // battle runs on as when the template is missing.
    Object::Destroy(copy);
    return;
  }
  pauseView = view;
}

void GameViewController::ClosePauseView() {
  Nv1BattlePauseViewController* view = pauseView.get();
  pauseView.reset();
  if (view) Object::Destroy(view->sceneObject());
}

void GameViewController::ResumeButtonClicked() { ClosePauseView(); }

void GameViewController::RestartButtonClicked() {
  ClosePauseView();
  RestartGame();
}

void GameViewController::MainMenuButtonClicked() {
  ClosePauseView();
  BackToMainMenuAsync();
}

}  // namespace nv1::game
