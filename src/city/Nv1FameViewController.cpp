/*
 * Builds a scrolling list of titles and tracks two choices in it: the selected title, whose
 * description is shown, and the worn one. Initialize checks the template, copies the current title
 * from the player state, builds the rows and scrolls. Row taps come back through HandleItemClicked
 * and change only this screen's copies. The player state gets the worn title when the back button
 * is pressed, after which the heroes are refreshed, the game is saved and the owner is told.
 * itemViews is the shared list that selection, ticks, tutorial hands and scrolling work on.
 */
#include "src/city/Nv1FameViewController.h"

#include <algorithm>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/city/Nv1FameItemView.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/GameData.h"
#include "src/data/MusicManager.h"
#include "src/data/QxAchievement.h"
#include "src/data/QxDataManager.h"
#include "src/startup/MainController.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1FameViewController] ";

}  // namespace

void Nv1FameViewController::Reflect(Reflector& r) {
  r.Field("backgroundImage", backgroundImage);
  r.Field("backButton", backButton);
  r.Field("backButtonImage", backButtonImage);
  r.Field("titleImage", titleImage);
  r.Field("achievementScrollRect", achievementScrollRect);
  r.Field("contentRoot", contentRoot);
  r.Field("itemPrefab", itemPrefab);
  r.Field("detailsText", detailsText);
  r.Field("detailsPanelImage", detailsPanelImage);
  r.Field("tutorialDialogRoot", tutorialDialogRoot);
  r.Field("tutorialDialogText", tutorialDialogText);
  r.Field("tutorialDialogButton", tutorialDialogButton);
}

void Nv1FameViewController::RegisterCityScreen() {
  Nv1CityScreenRegistry::Register<Nv1FameViewController>(
      TemplateName,
      [](Nv1FameViewController& fame, const Nv1CityScreenRequest& request) { return fame.Initialize(request.onClosed); });
}

std::shared_ptr<QxAchievement> Nv1FameViewController::FindFirstOpenedAchievement() {
  std::shared_ptr<QxDataManager> data = QxDataManager::ShareDataManager();
  if (!data) return nullptr;
  // Table order decides which title wins, and null entries are passed over.
  for (const std::shared_ptr<QxAchievement>& achievement : data->achievementArray)
    if (achievement && achievement->isOpen) return achievement;
  return nullptr;
}

bool Nv1FameViewController::Initialize(Action closed) {
  onClosed = std::move(closed);
  isCloseNotified = false;
  // This check must come first: ValidateLayoutContract and the code below dereference these
  // references without testing them again.
  if (!HasAllReferences()) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return false;
  }
  if (!ValidateLayoutContract()) {
    Log::Error(std::string(kTag) + "Nv1FameView prefab 静态布局不符合源 FameViewController 契约。", sceneObject());
    return false;
  }
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) {
    Log::Error(std::string(kTag) + "GameData 尚未加载。", sceneObject());
    return false;
  }
  // Handlers are attached only after all three checks, so a first Initialize that fails leaves
  // both buttons without a listener from here.
  AttachHandlers();
  Nv1GangWidgetUtility::SetActive(tutorialDialogRoot.get(), false);
  std::shared_ptr<Sprite> back;
  if (QxUtility::QxTryLoadUiSprite("bt_back", back)) backButtonImage->SetSprite(back);
  Nv1GangWidgetUtility::TrySetNativeSprite(titleImage.get(), "icon_famelist");

  // Both choices start from the title the player state holds; it may be null, and then no row is
  // selected and the list opens at its top.
  selectedAchievement = equippedAchievement = gameData->currentAchievement;
  const bool tutorialPending = !gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME);
  std::shared_ptr<QxAchievement> shown = selectedAchievement;
  if (tutorialPending) {
    // With null here the rows are built without a worn title, and the back button writes none
    // unless an opened title is tapped first. The selection is left alone, so the title shown and
    // scrolled to can differ from the selected one.
    equippedAchievement = nullptr;
    shown = FindFirstOpenedAchievement();
  }
  BuildRows(shown, tutorialPending);
  // Sizes the content from the new rows. ScrollToAchievement rebuilds too, but only after its
  // early returns, so this call covers those paths.
  LayoutRebuilder::ForceRebuildLayoutImmediate(*contentRoot);
  ScrollToAchievement(shown);
  return true;
}

bool Nv1FameViewController::HasAllReferences() const {
  return backgroundImage && backButton && backButtonImage && titleImage && achievementScrollRect && contentRoot &&
         itemPrefab && detailsText && detailsPanelImage && tutorialDialogRoot && tutorialDialogText &&
         tutorialDialogButton;
}

void Nv1FameViewController::AttachHandlers() {
  // Detaching first lets Initialize run again without a tap being handled twice.
  DetachHandlers();
  backButton->onClick().AddListener(this, &Nv1FameViewController::HandleBackButtonClicked);
  tutorialDialogButton->onClick().AddListener(this, &Nv1FameViewController::HandleTutorialDialogClicked);
}

void Nv1FameViewController::DetachHandlers() {
  if (backButton) backButton->onClick().RemoveListener(this, &Nv1FameViewController::HandleBackButtonClicked);
  if (tutorialDialogButton)
    tutorialDialogButton->onClick().RemoveListener(this, &Nv1FameViewController::HandleTutorialDialogClicked);
}

void Nv1FameViewController::BuildRows(const std::shared_ptr<QxAchievement>& detailsAchievement, bool tutorialPending) {
  SceneObject* content = contentRoot->sceneObject();
  Nv1FameItemView::ClearChildren(content);
  // The old rows are dropped from the list together with their objects, so later loops meet only
  // rows made below.
  itemViews.clear();
  std::shared_ptr<QxDataManager> data = QxDataManager::ShareDataManager();
  // The callback holds the screen through a Ref and tests it on each tap, instead of relying on a
  // bare this pointer.
  const auto clicked = [self = Ref<Nv1FameViewController>(this)](const std::shared_ptr<QxAchievement>& achievement,
                                                                   Nv1FameItemView* row) {
    if (self) self->HandleItemClicked(achievement, row);
  };
  // One arm names the table and the other is a temporary, so the conditional yields a temporary
  // vector: the loop walks a copy of the pointers, which lives until the loop ends. Without a data
  // manager it is empty and the list has no rows.
  for (const std::shared_ptr<QxAchievement>& achievement :
       data ? data->achievementArray : std::vector<std::shared_ptr<QxAchievement>>{}) {
    SceneObject* copy = Nv1FameItemView::CreateActiveCopy(itemPrefab.get(), content);
    auto* row = copy ? copy->GetComponent<Nv1FameItemView>() : nullptr;
    if (!row) Log::Error(std::string(kTag) + "Nv1FameItem prefab 缺少控制器。", sceneObject());
    // A row that cannot show its title (it logs why) is taken away: it would otherwise sit in
    // the list half drawn and be selected, pointed at or ticked like a working one.
    if (!row || !row->Initialize(achievement, equippedAchievement, clicked)) {
      if (copy) {
        copy->SetActive(false);
        Object::Destroy(copy);
      }
      continue;
    }
    if (achievement == selectedAchievement) row->SetSelected(true, false);
    // Reading isOpen untested relies on the row's Initialize having refused a null title.
    if (tutorialPending && achievement->isOpen) row->SetTutorialPointer(true);
    itemViews.emplace_back(row);
  }
  ShowDetails(detailsAchievement);
}

void Nv1FameViewController::ShowDetails(const std::shared_ptr<QxAchievement>& achievement) {
  detailsText->SetText(achievement ? achievement->details : std::string());
}

// Rows are matched by pointer identity, so the argument must be the very object from the table; an
// equal copy would not be found. A title whose row was taken away gives null.
Nv1FameItemView* Nv1FameViewController::FindItemView(const std::shared_ptr<QxAchievement>& achievement) const {
  for (const Ref<Nv1FameItemView>& row : itemViews)
    if (row && row->Achievement() == achievement) return row.get();
  return nullptr;
}

bool Nv1FameViewController::IsTutorialDialogShown() const {
  return tutorialDialogRoot && tutorialDialogRoot->activeSelf();
}

// ---- taps ----

void Nv1FameViewController::HandleItemClicked(const std::shared_ptr<QxAchievement>& achievement, Nv1FameItemView* row) {
  // The sound comes before the checks, so a tap that changes nothing is still heard.
  QxChar::PlaySound(RowTappedSound);
  if (!achievement || achievement == selectedAchievement) return;
  // Only the list's own rows count: a row taken away at initialisation is not one of them.
  const bool ours = std::any_of(itemViews.begin(), itemViews.end(),
                                [&](const Ref<Nv1FameItemView>& view) { return view && view.get() == row; });
  if (!ours) return;
  // One pass selects the tapped row and clears the others, which keeps at most one title selected.
  for (const Ref<Nv1FameItemView>& view : itemViews)
    if (view) view->SetSelected(view->Achievement() == achievement, true);
  selectedAchievement = achievement;
  ShowDetails(achievement);
  // A locked title can be selected and read but not worn. With A worn, tapping locked B selects B
  // and shows its text while A keeps its tick.
  if (!achievement->isOpen) return;
  equippedAchievement = achievement;
  for (const Ref<Nv1FameItemView>& view : itemViews)
    if (view) view->SetEquipped(view->Achievement() == equippedAchievement);
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // The bit is read from the player state at each wear. FinishFameTutorial sets it, so later wears
  // do not bring the message back.
  if (gameData && !gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME)) FinishFameTutorial();
}

void Nv1FameViewController::FinishFameTutorial() {
  // The pointer is used untested: the caller has just found the player state present.
  std::shared_ptr<GameData> gameData = MainController::GameData();
  gameData->SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME);
  for (const Ref<Nv1FameItemView>& view : itemViews)
    if (view) view->SetTutorialPointer(false);
  tutorialDialogText->SetText(QxGameLocaleString::GetLocaleString("STR_TUTORIAL_FAME_DID_SELECT_FAME"));
  tutorialDialogRoot->SetActive(true);
  // The bit is kept at once; the worn title itself waits for the screen to close.
  MainController::SaveGameData();
}

void Nv1FameViewController::HandleTutorialDialogClicked() {
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  if (tutorialDialogRoot) tutorialDialogRoot->SetActive(false);
}

// ---- leaving ----

void Nv1FameViewController::HandleBackButtonClicked() {
  // The flag is only tested here; NotifyClosedOnce raises it. Raising it here would make that
  // method return without telling the owner.
  if (isCloseNotified) return;
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  if (std::shared_ptr<GameData> gameData = MainController::GameData()) {
    // Leaving without wearing anything (the tutorial's visit) keeps the title the state has.
    if (equippedAchievement) gameData->currentAchievement = equippedAchievement;
    // The order matters: the title is assigned before the heroes are refreshed, and the save comes
    // last so that it holds both. Without a player state these steps are skipped, but the screen
    // still closes.
    gameData->RefreshAllHeroProperties();
    MainController::SaveGameData();
  }
  NotifyClosedOnce();
  Object::Destroy(sceneObject());
}

void Nv1FameViewController::NotifyClosedOnce() {
  if (isCloseNotified) return;
  isCloseNotified = true;
  // The member is emptied before the call, so the owner's code cannot reach the same callback
  // again through this screen.
  Action closed = std::move(onClosed);
  onClosed = nullptr;
  if (closed) closed();
}

// If the screen is destroyed without the back button, the owner is not called and the worn title
// is not written to the player state.
void Nv1FameViewController::OnDestroy() {
  DetachHandlers();
  onClosed = nullptr;
}

}  // namespace nv1::game
