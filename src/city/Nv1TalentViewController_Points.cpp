// The talent screen's points: their states, taps, choices and take-backs, and the confirm that
// pays for every chosen point at once.
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "src/app/QxGameLocaleString.h"
#include "src/battle/QxChar.h"
#include "src/city/Nv1TalentDetailsView.h"
#include "src/city/Nv1TalentPointView.h"
#include "src/city/Nv1TalentViewController.h"
#include "src/data/GameData.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/data/QxHero.h"
#include "src/data/TUTORIAL_RECORD.h"
#include "src/data/TalentPoint.h"
#include "src/startup/MainController.h"

namespace nv1::game {

// Turns taps on talent points into pending choices and, on confirm, into learned points. Each tap
// goes through the state its view last received, changes previewPoint or pendingPoints, and then
// the states, header and currency are refreshed from those members. Choosing applies the hero's
// bonus at once but only reserves CP, so every choice that is taken back must also reverse its
// bonus. Confirm spends the whole sum before marking anything learned, and the parent tree and
// adjacency map must already be built for the page shown.
bool Nv1TalentViewController::IsPointOpen(const TalentPointPtr& point) const {
  if (!point) return false;
  if (point->talentType == 1) return true;
  auto it = adjacentPoints.find(point);
  if (it == adjacentPoints.end()) return false;
  for (const TalentPointPtr& neighbour : it->second)
    if (neighbour->isLearn || pendingPoints.count(neighbour)) return true;
  return false;
}

// The order of the tests is the priority: learned wins over pending, pending over previewed, and
// openness is asked last. A point that matches none of them stays Unopen. Because openness depends
// on neighbours, one choice can change several views, so the whole page is recomputed.
void Nv1TalentViewController::RefreshPointStates() {
  for (const auto& [point, view] : pointViewByTalent) {
    if (!view) continue;
    Nv1TalentPointState state = Nv1TalentPointState::Unopen;
    if (point->isLearn) state = Nv1TalentPointState::Learned;
    else if (pendingPoints.count(point)) state = Nv1TalentPointState::Confirm;
    else if (point == previewPoint) state = Nv1TalentPointState::Preview;
    else if (IsPointOpen(point)) state = Nv1TalentPointState::Normal;
    view->SetState(state);
  }
  confirmButton->sceneObject()->SetActive(!pendingPoints.empty());
}

// Until the first training is done, only the hero it trains may spend CP: a point chosen for
// anyone else first could leave too little to ever finish it, and the map would start nothing.
bool Nv1TalentViewController::CanChooseForCurrentHero() const {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || !currentHero) return false;
  return gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN) ||
         currentHero->charId == TrainingTutorialCharId;
}

void Nv1TalentViewController::HandleTalentPointClicked(Nv1TalentPointView* view) {
  if (!initialized || !view || !view->TalentPoint()) return;
  const TalentPointPtr point = view->TalentPoint();
  // Taken before the switch, because choosing the point clears the preview and the refresh then
  // changes the view's state. The first tap on the start point finds Normal and gives false; the
  // second finds Preview and can give true.
  const bool tutorialStep = view->State() == Nv1TalentPointState::Preview && IsTrainingTutorialActive() &&
                            point == StartPointOfPage();
  detailsView->ShowTalent(point);
  const Nv1TalentPointState state = view->State();
  if (state == Nv1TalentPointState::Unopen || state == Nv1TalentPointState::Learned) return;
  if (!CanChooseForCurrentHero()) return;
  // Only one point is previewed at a time, so a tap on another selectable point drops the old
  // preview even if that tap then changes nothing else.
  if (previewPoint && previewPoint != point) previewPoint.reset();
  switch (state) {
    case Nv1TalentPointState::Confirm: TryRemovePendingPoint(point); break;
    case Nv1TalentPointState::Preview: TryAddPendingPoint(point); break;
    case Nv1TalentPointState::Normal: previewPoint = point; break;
    default: break;
  }
  RefreshPointStates();
  RefreshHeaderViews();
  RefreshCurrencyViews();
  // The choice may have been refused for lack of CP, so the hint moves on to Confirm only if the
  // point really became pending.
  if (tutorialStep && pendingPoints.count(point)) ShowConfirmTrainingTutorial();
}

bool Nv1TalentViewController::TryAddPendingPoint(const TalentPointPtr& point) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || !point) return false;
  // CP already reserved by other choices counts as gone. With 10 CP and 7 pending, a price of 4 is
  // refused since 3 < 4, while a price of 3 is accepted and leaves nothing.
  if (gameData->cp() - GetPendingCost() < point->price) {
    ShowNotEnoughCp(point->price);
    return false;
  }
  QxChar::PlaySound(MusicAddTalent);
  pendingPoints.insert(point);
  currentHero->ChangeProByTP(point, true);
  PlayNewlyOpenedChildEffects(point);
  previewPoint.reset();
  return true;
}

void Nv1TalentViewController::TryRemovePendingPoint(const TalentPointPtr& point) {
  // A pending child would be left hanging without its parent, so the choice stays until the child
  // is taken back first.
  for (const TalentPointPtr& pending : pendingPoints)
    if (ParentOf(pending) == point) return;
  QxChar::PlaySound(MusicReduceTalent);
  pendingPoints.erase(point);
  currentHero->ChangeProByTP(point, false);
  // The point falls back to Preview, not Normal, so a single further tap chooses it again.
  previewPoint = point;
}

void Nv1TalentViewController::PlayNewlyOpenedChildEffects(const TalentPointPtr& parent) {
  if (!talentUnlockEffectPrefab) return;
  // Goes by the parent tree rather than by adjacency, so a neighbour whose parent is another point
  // does not play the effect.
  for (const auto& [point, view] : pointViewByTalent)
    if (view && !point->isLearn && ParentOf(point) == parent) view->PlayUnlockEffect(talentUnlockEffectPrefab.get());
}

// The amount is one point's price when a choice fails, but the total of all pending points when
// the confirm fails.
void Nv1TalentViewController::ShowNotEnoughCp(int requiredCp) {
  dialogView->ShowNotEnoughCurrency(QxGameLocaleString::GetLocaleString("CV_NO_ENOUGH_PWR_VIEW_TITLE"),
                                    QxGameLocaleString::GetLocaleString("CV_NO_ENOUGH_TITLE_VIEW_YOU_NNED"),
                                    QxGameLocaleString::GetLocaleString("CV_NO_ENOUGH_PWR_VIEW_TITLE_DETAILS"),
                                    requiredCp, Nv1BankCurrencyType::Cp, [this] {
                                      if (onBankRequested) onBankRequested(Nv1BankCurrencyType::Cp);
                                    });
}

void Nv1TalentViewController::HandleConfirmClicked() {
  QxChar::PlaySound(MusicConfirmTalent);
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!initialized || pendingPoints.empty() || !gameData || !currentHero) return;
  const int cost = GetPendingCost();
  // Spending comes before any point is marked, so a failure leaves every choice pending and
  // nothing learned.
  if (!gameData->TrySpendCP(cost)) {
    ShowNotEnoughCp(cost);
    return;
  }
  bool learnedEnd = false;
  for (const TalentPointPtr& point : pendingPoints) {
    point->isLearn = true;
    learnedEnd |= point->talentType == 2;
  }
  pendingPoints.clear();
  previewPoint.reset();
  // The last page has no successor to announce: with 5 pages, learning the end point on index 3
  // queues the message, on index 4 it does not.
  if (learnedEnd && currentPageIndex < static_cast<int>(currentHero->talentPageArray.size()) - 1)
    gameData->EnqueueReadyMessage(
        std::make_shared<Nv1ReadyMessage>("", QxGameLocaleString::GetLocaleString("STR_NEW_SKILL_STAGE")));
  currentHero->RefreshProperties();
  gameData->lastTpHeroId = currentHero->charId;
  // Read before the training bit is set below, since the same test would be false afterwards and
  // the closing notice would not appear.
  const bool firstTraining = currentHero->charId == TrainingTutorialCharId &&
                             !gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
  if (firstTraining) {
    CloseTutorialHint();
    gameData->SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
    gameData->SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
  }
  gameData->CheckAndQueueAchievements();
  MainController::SaveGameData();
  RefreshPointStates();
  RefreshPageButtons();
  RefreshHeaderViews();
  RefreshCurrencyViews();
  if (firstTraining) dialogView->ShowNotice("", QxGameLocaleString::GetLocaleString("TEACH_NEXT_BATTLE"));
}

}  // namespace nv1::game
