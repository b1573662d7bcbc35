// The talent screen's first training, for the barmaid on her first page: a hint on the CP (tap
// anywhere), a hint on the start point (tap it twice), a hint on Confirm with the mask over the
// rest of the screen; the confirm ends it for good.
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/city/Nv1TalentPointView.h"
#include "src/city/Nv1TalentViewController.h"
#include "src/data/GameData.h"
#include "src/data/QxHero.h"
#include "src/data/TUTORIAL_RECORD.h"
#include "src/startup/MainController.h"
#include "src/ui/Nv1PointerTipsView.h"

namespace nv1::game {
namespace {

// Guides the first training through three hints, keeping at most one pointer in
// tutorialPointerView. The CP hint advances through its tap callback, while the step from the
// start point to Confirm is driven by the point's click handler. Each of the first two steps
// checks again that the training is still active, and closing the hint also hides the confirm
// mask. Positions come from the target's place relative to this screen's root, shifted so the
// pointer sits beside the target.
constexpr const char* kTag = "[Nv1TalentViewController] ";
constexpr const char* kPointerSprite = "icon_point_2";

}  // namespace

Nv1PointerTipsView* Nv1TalentViewController::TutorialPointer() const { return tutorialPointerView.get(); }

bool Nv1TalentViewController::IsTrainingTutorialActive() const {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  return gameData && currentHero && currentHero->charId == TrainingTutorialCharId && currentPageIndex == 0 &&
         !gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
}

// A missing transform is logged and gives {0, 0}, so callers still show their hint, but measured
// from the origin.
Vector2 Nv1TalentViewController::GetBottomLeftDesignPosition(RectTransform* target) const {
  RectTransform* root = rectTransform();
  if (!root || !target) {
    Log::Error(std::string(kTag) + "训练教学缺少有效的 RectTransform。", sceneObject());
    return {0, 0};
  }
  return Nv1PointerTipsView::DesignPositionOf(*root, *target);
}

void Nv1TalentViewController::CloseTutorialHint() {
  // The reference is moved out first, so the member is already empty while Close runs. Calling
  // this with no hint showing is harmless, and the mask is still switched off.
  Ref<Nv1PointerTipsView> pointer = std::move(tutorialPointerView);
  tutorialPointerView.reset();
  if (pointer) pointer->Close();
  if (tutorialConfirmMask) tutorialConfirmMask->SetActive(false);
}

void Nv1TalentViewController::StartTrainingTutorialIfDue() {
  if (!IsTrainingTutorialActive()) return;
  CloseTutorialHint();
  // The offset is 113 / 3, about 37.7, so a target at y = 200 puts the pointer at about 162.3,
  // below the CP text and pointing up.
  const Vector2 position = GetBottomLeftDesignPosition(cpText->rectTransform()) - Vector2{0, TutorialPointerOffset};
  Nv1PointerTipsView* pointer =
      Nv1PointerTipsView::Create(transform(), QxGameLocaleString::GetLocaleString("TEACH_USER_PWR"), kPointerSprite,
                                 position, DIR::DIR_UP, Nv1PointerSafeAreaMode::None);
  // Without a pointer there is nothing to tap, so the training goes straight to the next step
  // instead of stalling.
  if (!pointer) {
    ShowFirstTalentTrainingTutorial();
    return;
  }
  tutorialPointerView = pointer;
  pointer->SetTapScreenAction([this] { ShowFirstTalentTrainingTutorial(); });
}

void Nv1TalentViewController::ShowFirstTalentTrainingTutorial() {
  // Only the reference is dropped here; Close is not called on the hint that was tapped.
  tutorialPointerView.reset();
  if (!IsTrainingTutorialActive()) return;
  TalentPointPtr start = StartPointOfPage();
  // A page without a start point takes the same path as a start point without a view: the error is
  // logged and no hint appears.
  auto it = start ? pointViewByTalent.find(start) : pointViewByTalent.end();
  if (it == pointViewByTalent.end() || !it->second) {
    Log::Error(std::string(kTag) + "训练教学找不到吧女第一页起始天赋点。", sceneObject());
    return;
  }
  const Vector2 position = GetBottomLeftDesignPosition(it->second->rectTransform()) - Vector2{0, TutorialPointerOffset};
  if (Nv1PointerTipsView* pointer =
          Nv1PointerTipsView::Create(transform(), QxGameLocaleString::GetLocaleString("TEACH_LEARN_SKILL"),
                                     kPointerSprite, position, DIR::DIR_UP, Nv1PointerSafeAreaMode::None))
    tutorialPointerView = pointer;
}

void Nv1TalentViewController::ShowConfirmTrainingTutorial() {
  // Must come before the mask is switched on below, because it switches the mask off.
  CloseTutorialHint();
  RectTransform* confirm = confirmButton->rectTransform();
  const float height = confirm ? confirm->rect().height : 0;
  // Half the button's height plus half the pointer's lifts the pointer above the button; a button
  // 60 high contributes 30.
  const Vector2 position =
      GetBottomLeftDesignPosition(confirm) + Vector2{0, (height + Nv1PointerTipsView::TapPointerHeight) / 2};
  if (Nv1PointerTipsView* pointer =
          Nv1PointerTipsView::Create(transform(), QxGameLocaleString::GetLocaleString("TEACH_CONFIRM_LEARN_SKILL"),
                                     kPointerSprite, position, DIR::DIR_DOWN, Nv1PointerSafeAreaMode::None))
    tutorialPointerView = pointer;
  tutorialConfirmMask->transform()->SetAsLastSibling();
  tutorialConfirmMask->SetActive(true);
}

}  // namespace nv1::game
