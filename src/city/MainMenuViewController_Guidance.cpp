// The tutorial pointers of the map, all under the design layer: the primary one (the start
// button's before the first stage is passed, then the gang button's until the gang tutorial is
// learned, so the map never leaves a player without a word of what the next stage waits for),
// the training and shop notices that point a player with CP or money to spend at the bar once,
// and the fame hint after the first title. A bar pointer shows only on an enabled button.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/LayoutRebuilder.h"
#include "src/app/QxGameLocaleString.h"
#include "src/startup/MainController.h"
#include "src/city/MainMenuViewController.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/data/GameData.h"
#include "src/ui/Nv1PointerTipsView.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[MainMenuViewController] ";
constexpr const char* kPointerSprite = "icon_point_2";
// A city pointer stands half a tap pointer below the button it points at.
constexpr float kPointerDrop = Nv1PointerTipsView::TapPointerHeight / 2;
// The start button's pointer stands this many of the button's heights above its centre.
constexpr float kStartPointerRise = 0.8f;

}  // namespace

Nv1PointerTipsView* MainMenuViewController::MainTutorialPointerView() const { return mainTutorialPointerView.get(); }
Nv1PointerTipsView* MainMenuViewController::FameTutorialPointerView() const { return fameTutorialPointerView.get(); }
Nv1PointerTipsView* MainMenuViewController::TrainingNoticePointerView() const { return trainingNoticePointerView.get(); }
Nv1PointerTipsView* MainMenuViewController::ShopNoticePointerView() const { return shopNoticePointerView.get(); }

bool MainMenuViewController::TryGetCrossingMenuPointerPosition(Nv1CrossingMenuButton button, Vector2& position) const {
  if (!crossingMenuView) {
    Log::Error(std::string(kTag) + "缺少 Nv1CrossingMenuView，无法定位教程手指。", sceneObject());
    return false;
  }
  RectTransform* target = nullptr;
  if (!crossingMenuView->TryGetButtonRect(button, target) || !target) {
    Log::Error(std::string(kTag) + "Nv1CrossingMenuBar 缺少教程目标 " + Nv1CrossingMenuView::NameOf(button) + "。",
               sceneObject());
    return false;
  }
  RectTransform* layer = mainMenuDesignRoot.get();
  if (!layer) {
    Log::Error(std::string(kTag) + "主城界面宿主不是 RectTransform，无法放置教程手指。", sceneObject());
    return false;
  }
  if (RectTransform* bar = crossingMenuView->rectTransform()) LayoutRebuilder::ForceRebuildLayoutImmediate(*bar);
  const auto corners = target->GetWorldCorners();
  const Vector3 lowerLeft = layer->InverseTransformPoint(corners[0]);
  const Vector3 upperRight = layer->InverseTransformPoint(corners[2]);
  const Rect area = layer->rect();
  position = {(lowerLeft.x + upperRight.x) / 2 - area.x + MainMenuPointerHorizontalOffset,
              lowerLeft.y - area.y - kPointerDrop};
  return true;
}

Nv1PointerTipsView* MainMenuViewController::CreateCrossingMenuPointer(Nv1CrossingMenuButton button,
                                                                      const std::string& text) {
  // A pointer at a greyed button would ask for what cannot be done yet, and would stand beside
  // the pointer to the gang that leads there.
  if (Button* target = crossingMenuView ? crossingMenuView->ButtonOf(button) : nullptr; target && !target->interactable())
    return nullptr;
  Vector2 position;
  if (!TryGetCrossingMenuPointerPosition(button, position)) return nullptr;
  return Nv1PointerTipsView::Create(mainMenuDesignRoot->transform(), text, kPointerSprite, position, DIR::DIR_UP,
                                    Nv1PointerSafeAreaMode::None);
}

void MainMenuViewController::ClosePointerView(Ref<Nv1PointerTipsView>& pointer) {
  Ref<Nv1PointerTipsView> held = pointer;
  pointer.reset();
  if (held) held->Close();
}

void MainMenuViewController::CloseAllPointerViews() {
  ClosePointerView(mainTutorialPointerView);
  ClosePointerView(fameTutorialPointerView);
  ClosePointerView(trainingNoticePointerView);
  ClosePointerView(shopNoticePointerView);
}

void MainMenuViewController::RefreshPrimaryTutorialPointer() {
  ClosePointerView(mainTutorialPointerView);
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) return;
  if (!IsFirstStagePass()) {
    // Map units are the design layer's: both are the 1136 x 640 viewport from its lower-left.
    if (!isStartButtonBoundsReady || !mainMenuDesignRoot) return;
    const Vector3 centre = startButtonBounds.center;
    const Vector2 position{centre.x, centre.y + kStartPointerRise * startButtonBounds.size().y};
    mainTutorialPointerView = Ref<Nv1PointerTipsView>(Nv1PointerTipsView::Create(
        mainMenuDesignRoot->transform(), "", kPointerSprite, position, DIR::DIR_DOWN, Nv1PointerSafeAreaMode::None));
    return;
  }
  if (gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG)) return;
  mainTutorialPointerView = Ref<Nv1PointerTipsView>(CreateCrossingMenuPointer(
      Nv1CrossingMenuButton::Gang, QxGameLocaleString::GetLocaleString(QxGameLocaleString::TEACH_GANG_BUTTON)));
}

void MainMenuViewController::RefreshResourceNoticePointers() {
  ClosePointerView(trainingNoticePointerView);
  ClosePointerView(shopNoticePointerView);
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) return;
  if (!gameData->isAlreadyNoticeToTP && gameData->cp() > 15) {
    trainingNoticePointerView = Ref<Nv1PointerTipsView>(CreateCrossingMenuPointer(
        Nv1CrossingMenuButton::Train, QxGameLocaleString::GetLocaleString(QxGameLocaleString::NOTICE_TO_TP)));
  } else if (!gameData->isAlreadyNoticeToShop && gameData->money() > 50) {
    shopNoticePointerView = Ref<Nv1PointerTipsView>(CreateCrossingMenuPointer(
        Nv1CrossingMenuButton::Shop, QxGameLocaleString::GetLocaleString(QxGameLocaleString::NOTICE_TO_SHOP)));
  }
}

void MainMenuViewController::RefreshFameTutorialHint() {
  ClosePointerView(fameTutorialPointerView);
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!crossingMenuView || !IsFirstStagePass() || !gameData ||
      !gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG) ||
      gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME) || HasMainMenuModal())
    return;
  fameTutorialPointerView = Ref<Nv1PointerTipsView>(CreateCrossingMenuPointer(
      Nv1CrossingMenuButton::Fame,
      QxGameLocaleString::GetLocaleString(QxGameLocaleString::STR_TUTORIAL_FAME_TO_CHECK_FAME)));
}

// The flags are stored with the next save.
void MainMenuViewController::ConsumeTrainingNoticePointer() {
  if (!trainingNoticePointerView) return;
  ClosePointerView(trainingNoticePointerView);
  if (std::shared_ptr<GameData> gameData = MainController::GameData()) gameData->isAlreadyNoticeToTP = true;
}

void MainMenuViewController::ConsumeShopNoticePointer() {
  if (!shopNoticePointerView) return;
  ClosePointerView(shopNoticePointerView);
  if (std::shared_ptr<GameData> gameData = MainController::GameData()) gameData->isAlreadyNoticeToShop = true;
}

}  // namespace nv1::game
