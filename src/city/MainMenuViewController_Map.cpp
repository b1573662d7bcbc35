// The street map of the city: one street at a time as an 8 x 3 grid of stage icons joined by
// path lines, its stage tips and page buttons, the start button and the start of a battle.
//
// A stage opens when a neighbour linked to it has been passed (a link joins a stage with its
// nearest filled cell to the right, isLinkRight, or below, isLinkDown, and opens either end);
// openness is computed when the street's array is built. The start moves through: idle, button
// held (released anywhere, it clicks), start confirmed (the bar locked, the confirm animations
// playing), battle requested, scene switched; a failed switch goes back to idle.
#include <span>

#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/anim/Nv1LocalizedFlashSpriteUtility.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/data/MusicManager.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/startup/MainController.h"
#include "src/battle/QxChar.h"
#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "src/city/MainMenuViewController.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/city/Nv1StageTipsViewController.h"
#include "src/city/QxStageInfo.h"
#include "src/data/GameData.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1DialogView.h"
#include "src/ui/Nv1RateViewController.h"
#include "src/ui/Nv1SafeAreaProjectionLayer.h"
#include "src/ui/Nv1UIInputUtility.h"

namespace nv1::game {
namespace {

// Runs the map from street data to a requested battle. SwitchStreet picks the street,
// InitStageArray fills stageInfoArray, BuildStreetView draws it under flashRoot, and FocusStage
// ties the chosen cell to its tips and the start button. That order matters: openness and path
// lines look neighbours up in the filled array, and currentFocusStageInfo points into it, so both
// are reset together. Touches are compared in flashRoot's local units, the same ones the grid and
// startButtonBounds use. From DoStartBattle on, isStartButtonPress locks touches and paging until
// StartBattleAsync reports a failed switch.
constexpr const char* kTag = "[MainMenuViewController] ";

// Cells are stored row by row: x = 2, y = 1 gives 2 + 1 * 8 = 10. The result means something only
// for coordinates inside the grid.
int CellIndexOf(const QxStage& stage) { return stage.x + stage.y * MainMenuViewController::COLUMN; }

// A null info counts as not passed, so the result of a neighbour lookup can be handed in
// unchecked.
bool IsPassed(const QxStageInfo* info) { return info && info->stage && info->stage->IsStagePass(); }

}  // namespace

MainMenuViewController::MainMenuViewController() = default;
// Destroying the unique_ptr elements of stageInfoArray needs QxStageInfo as a complete type, which
// the includes here provide.
MainMenuViewController::~MainMenuViewController() = default;

// Row 0 is the bottom row and y grows upward. Column 0 gives GRID_WIDTH - GRID_WIDTH / 2, half a
// cell right of NORMAL_ORIGIN.x, and each further column adds one GRID_WIDTH. The arguments are
// not range checked.
Vector2 MainMenuViewController::GetCenterPosByGrid(int column, int row) {
  return {(float(column) + 1) * GRID_WIDTH - GRID_WIDTH / 2 + NORMAL_ORIGIN.x,
          (float(row) + 1) * GRID_HEIGHT - GRID_HEIGHT / 2 + NORMAL_ORIGIN.y};
}

// ---- the stage array -----------------------------------------------------------------------

void MainMenuViewController::InitStageArray() {
  // The old cells go first, even when there is no street to load, so the array never mixes two
  // streets.
  CleanStageArray();
  if (!currenStreet) return;
  for (const auto& [id, stage] : currenStreet->stageDic) {
    if (!stage) continue;
    const int index = CellIndexOf(*stage);
    // Both coordinates are checked rather than the index alone: x = 8, y = 0 would give index 8,
    // which is the valid cell of x = 0, y = 1.
    if (stage->x < 0 || stage->x >= COLUMN || stage->y < 0 || stage->y >= ROW) continue;
    stageInfoArray[size_t(index)] = std::make_unique<QxStageInfo>(stage);
  }
  // Openness needs a second pass because IsStageOpen looks at neighbours in every direction, and
  // those may not be in the array until the first pass has ended.
  for (const std::unique_ptr<QxStageInfo>& info : stageInfoArray) {
    if (!info) continue;
    info->isOpen = info->stage->stageType == STAGE_TYPE::STAGE_TYPE_START || IsStageOpen(info->stage.get());
  }
}

// Empties everything that belongs to one street: the cells with their icons and the decorations
// made by CreateMapSprite. The start button is not among them and survives a street switch.
void MainMenuViewController::CleanStageArray() {
  for (std::unique_ptr<QxStageInfo>& info : stageInfoArray) {
    if (info) info->Dispose();
    info.reset();
  }
  for (Ref<SceneObject>& decoration : mapDecorations) {
    if (!decoration) continue;
    // Deactivating first takes the decoration off the map at once, whenever the destruction itself
    // happens.
    decoration->SetActive(false);
    Object::Destroy(decoration.get());
  }
  mapDecorations.clear();
  // The focus points at an element destroyed above, so it must not outlive the array. It is
  // cleared directly, without BeSelected(false), as the icon is already disposed of.
  currentFocusStageInfo = nullptr;
}

// Steps away from the stage until it meets a filled cell, so gaps are skipped: from x = 2 to the
// right, with x = 3 empty and x = 4 filled, it returns the cell at x = 4. Returns null at the edge
// of the grid. Up is y + 1, matching the upward y of GetCenterPosByGrid.
QxStageInfo* MainMenuViewController::GetStageByDir(const QxStage* stage, DIR dir) const {
  if (!stage) return nullptr;
  int dx = 0, dy = 0;
  switch (dir) {
    case DIR::DIR_UP: dy = 1; break;
    case DIR::DIR_DOWN: dy = -1; break;
    case DIR::DIR_LEFT: dx = -1; break;
    case DIR::DIR_RIGHT: dx = 1; break;
    default: return nullptr;
  }
  for (int x = stage->x + dx, y = stage->y + dy; x >= 0 && x < COLUMN && y >= 0 && y < ROW; x += dx, y += dy)
    if (QxStageInfo* found = stageInfoArray[size_t(x + y * COLUMN)].get()) return found;
  return nullptr;
}

// A link is stored on its left or upper end only. For the left and upper neighbours the flag is
// therefore read from the neighbour, for the right and lower ones from the stage itself. With A to
// the left of B and A.isLinkRight set, passing A opens B through the first test, and passing B
// opens A through the second.
bool MainMenuViewController::IsStageOpen(const QxStage* stage) const {
  if (!stage) return false;
  if (stage->stageType == STAGE_TYPE::STAGE_TYPE_START) return true;
  if (const QxStageInfo* left = GetStageByDir(stage, DIR::DIR_LEFT); IsPassed(left) && left->stage->isLinkRight)
    return true;
  if (IsPassed(GetStageByDir(stage, DIR::DIR_RIGHT)) && stage->isLinkRight) return true;
  if (const QxStageInfo* up = GetStageByDir(stage, DIR::DIR_UP); IsPassed(up) && up->stage->isLinkDown) return true;
  return IsPassed(GetStageByDir(stage, DIR::DIR_DOWN)) && stage->isLinkDown;
}

// Scans column by column from the left and each column from the bottom row up, so an open stage at
// x = 1, y = 2 is found before one at x = 2, y = 0. Returns null when no open stage is left
// unpassed.
QxStageInfo* MainMenuViewController::FindFirstUnPassStage() const {
  for (int column = 0; column < COLUMN; ++column)
    for (int row = 0; row < ROW; ++row) {
      QxStageInfo* info = stageInfoArray[size_t(column + row * COLUMN)].get();
      if (info && info->isOpen && !info->stage->IsStagePass()) return info;
    }
  return nullptr;
}

// Only street 1 is checked for its start stage; being on another street counts as having passed
// it. With no street, or no start stage on street 1, the answer is false, which keeps the tutorial
// path active.
bool MainMenuViewController::IsFirstStagePass() const {
  if (!currenStreet) return false;
  if (currenStreet->streetId != 1) return true;
  std::shared_ptr<QxStage> start = currenStreet->GetStartStage();
  return start && start->IsStagePass();
}

// ---- the street view -----------------------------------------------------------------------

void MainMenuViewController::BuildStreetView() {
  // Draws on top of what is there and removes nothing, so InitStageArray must have run just
  // before, both to clear the last street and to fill the cells read here.
  if (!flashRoot) return;
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // The district's own landmarks, a sheet of the whole map (one pixel per unit) about its centre.
  if (currenStreet)
    CreateMapSprite("map_district_" + std::to_string(currenStreet->streetId), MAINMENU_DESIGN_WIDTH / 2,
                    MAINMENU_DESIGN_HEIGHT / 2, false, SortingMapDistrict);
  for (const std::unique_ptr<QxStageInfo>& info : stageInfoArray) {
    if (!info) continue;
    const QxStage& stage = *info->stage;
    const Vector2 centre = GetCenterPosByGrid(stage.x, stage.y);
    info->InitIconElement(flashRoot->transform(), {centre.x, centre.y, 0}, SortingMapIcon);
    Bounds bounds;
    if (SceneObject* top = info->flashGo ? info->flashGo->TopObject() : nullptr) {
      bounds = CalculateParentLocalBounds(top);
      // The clip's drawn area need not be centred on its own origin, so the icon is moved by the
      // difference. With the cell centre at 100, the drawn centre at 110 and the object at 100, it
      // moves to 90. The bounds are then corrected by hand instead of being measured again.
      const Vector3 at = top->transform()->localPosition();
      top->transform()->SetLocalPosition({at.x + centre.x - bounds.center.x, at.y + centre.y - bounds.center.y, at.z});
      bounds.center = {centre.x, centre.y, bounds.center.z};
    }
    if (gameData) {
      // A hero who can still join at this stage is marked in the lower right corner of the icon.
      // Half the mark's size is taken off so that it stays inside: a right edge at 240 and a mark
      // 20 wide put its centre at 230.
      for (const std::shared_ptr<QxHero>& hero : gameData->heroArray)
        if (hero && !hero->isJoin && hero->joinStageId == stage.stageId)
          CreateMapSprite("icon_addmates", bounds.center.x + bounds.extents.x - MATE_ICON_WIDTH / 2,
                          bounds.center.y - bounds.extents.y + MATE_ICON_HEIGHT / 2, false, SortingMateIcon);
    }
    if (stage.isLinkRight) {
      // The line lights up when either end is passed, the same condition under which the link
      // opens its other end. It is centred on the border between this cell and the next.
      const bool lit = stage.IsStagePass() || IsPassed(GetStageByDir(&stage, DIR::DIR_RIGHT));
      CreateMapSprite(lit ? "mapline_1" : "mapline_2", centre.x + GRID_WIDTH / 2, centre.y, false, SortingMapLine);
    }
    if (stage.isLinkDown) {
      // Same rule for the link downward. The picture is the horizontal line turned by 90 degrees.
      const bool lit = stage.IsStagePass() || IsPassed(GetStageByDir(&stage, DIR::DIR_DOWN));
      CreateMapSprite(lit ? "mapline_1" : "mapline_2", centre.x, centre.y - GRID_HEIGHT / 2, true, SortingMapLine);
    }
  }
  CreateStartButton();
}

// A missing picture costs only that decoration: it is logged and the rest of the map is still
// built. What is created goes into mapDecorations, through which CleanStageArray removes it at the
// next street.
void MainMenuViewController::CreateMapSprite(const std::string& spriteName, float x, float y, bool turned,
                                             int sortingOrder) {
  std::shared_ptr<Sprite> sprite;
  if (!QxUtility::QxTryLoadUiSprite(spriteName, sprite) || !sprite) {
    Log::Warning(std::string(kTag) + "地图装饰图缺失 " + spriteName, sceneObject());
    return;
  }
  SceneObject* object = SceneObject::Create(spriteName, flashRoot.get());
  object->transform()->SetLocalPosition({x, y, 0});
  object->transform()->SetLocalRotation(turned ? 90.0f : 0.0f);
  // One reference pixel (100 a unit, Sprite::referenceSize) is one design unit of the map, so a
  // finer picture, with more pixels per unit, covers the same part of it.
  object->transform()->SetLocalScale({100, 100, 1});
  // The group carries the order among the map's layers; the renderer's own order inside it stays
  // 0.
  object->AddComponent<SortingGroup>()->SetSortingOrder(sortingOrder);
  auto* renderer = object->AddComponent<SpriteRenderer>();
  renderer->SetSprite(std::move(sprite));
  renderer->SetSortingOrder(0);
  if (mapDecorationMaterial) renderer->SetSharedMaterial(mapDecorationMaterial);
  mapDecorations.emplace_back(object);
}

// ---- the start button ----------------------------------------------------------------------

void MainMenuViewController::CreateStartButton() {
  // Runs at the end of each BuildStreetView but builds the button once. Both clips must load
  // before anything is created; otherwise startButtonGo stays null and the next street tries
  // again.
  if (startButtonGo || !flashRoot) return;
  std::shared_ptr<Template> stay = QxUtility::QxLoadFlashGoPrefab("mov_ui_start_stay");
  std::shared_ptr<Template> confirm = QxUtility::QxLoadFlashGoPrefab("mov_ui_start_confirm");
  if (!stay || !confirm) return;
  startButtonGo = std::make_unique<QxActorFlashGo>(flashRoot->transform(), "start_button", Vector3{0, 0, 0},
                                                   Vector3{1, 1, 1}, SortingStartButton);
  // Both clips share this callback, so the START picture stays in the player's language when the
  // button changes from one clip to the other. It captures the component, which holds both actions
  // until DisposeStartButton.
  auto localize = [this](SceneObject* instance) { ApplyLocalizedStartButtonSprite(instance); };
  startButtonStayAction = QxActorFlashGoAction::Make("stay", std::move(stay), true, 1, 10, localize);
  startButtonConfirmAction = QxActorFlashGoAction::Make("confirm", std::move(confirm), false, 1, 10, localize);
  startButtonGo->PlayLoop(startButtonStayAction);

  SceneObject* top = startButtonGo->TopObject();
  Bounds bounds = CalculateParentLocalBounds(top);
  const float width = bounds.size().x;
  const Vector3 at = top->transform()->localPosition();
  // Puts the left edge 1.2 button widths from the right side of the map and the bottom edge at y =
  // 0. With a map 1136 wide and a button of 200, the left edge lands at 1136 - 240 = 896 and the
  // right edge at 1096, leaving a gap of 40.
  top->transform()->SetLocalPosition(
      {at.x + (MAINMENU_DESIGN_WIDTH - 1.2f * width) - bounds.min().x, at.y - bounds.min().y, at.z});
  // Measured again after the move, because the touch test and the tutorial pointer need the final
  // place. The ready flag follows only then, and both of them check it before using the bounds.
  startButtonBounds = CalculateParentLocalBounds(top);
  isStartButtonBoundsReady = true;
  UpdateStartButton();
}

// A failure is an error only when the current language needs its own picture; otherwise the clip
// keeps the one it came with and nothing is logged.
void MainMenuViewController::ApplyLocalizedStartButtonSprite(SceneObject* instance) {
  if (Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(instance, "ui_start")) return;
  if (Nv1LocalizedFlashSpriteUtility::IsCurrentLanguageFlashTextRequired())
    Log::Error("[Nv1LocalizedFlash] START Flash 未能应用 " + Nv1DataFile::CurrentLanguage() + "/ui_start.png。", instance);
}

// Must be called whenever the focus changes, as FocusStage does: the button is shown only while an
// open stage is focused.
void MainMenuViewController::UpdateStartButton() {
  if (SceneObject* top = startButtonGo ? startButtonGo->TopObject() : nullptr)
    top->SetActive(currentFocusStageInfo && currentFocusStageInfo->isOpen);
}

// Clearing the ready flag stops touches and the tutorial pointer from using the old bounds, and
// the null startButtonGo lets CreateStartButton build the button again.
void MainMenuViewController::DisposeStartButton() {
  if (startButtonGo) startButtonGo->Dispose();
  startButtonGo.reset();
  startButtonStayAction.reset();
  startButtonConfirmAction.reset();
  isStartButtonBoundsReady = false;
}

// ---- focus, tips, pages ---------------------------------------------------------------------

void MainMenuViewController::FocusStage(QxStageInfo* info) {
  if (currentFocusStageInfo && currentFocusStageInfo != info) currentFocusStageInfo->BeSelected(false);
  currentFocusStageInfo = info;
  if (info) info->BeSelected(true);
  UpdateTipsView(info ? info->stage.get() : nullptr);
  UpdateStartButton();
}

// Replaces the tips view with a new one each time instead of refilling the old. A null stage still
// gets a view, so Initialize has to handle null.
void MainMenuViewController::UpdateTipsView(const QxStage* stage) {
  CloseStageTipsView();
  if (!tipsPanel) return;
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab("Nv1StageTipsView");
  if (!prefab) {
    Log::Error(std::string(kTag) + "无法加载 Nv1StageTipsView prefab。", sceneObject());
    return;
  }
  SceneObject* created = QxUtility::QxInstantiateUiPrefab(prefab.get(), tipsPanel.get(), false);
  if (!created) return;
  auto* view = created->GetComponent<Nv1StageTipsViewController>();
  if (!view) {
    Log::Error(std::string(kTag) + "Nv1StageTipsView prefab 缺少 Nv1StageTipsViewController。", sceneObject());
    created->SetActive(false);
    Object::Destroy(created);
    return;
  }
  // Recorded before Initialize, so CloseStageTipsView can already find the view.
  activeStageTipsView = Ref<Nv1StageTipsViewController>(view);
  view->Initialize(stage);
}

void MainMenuViewController::CloseStageTipsView() {
  // The member is emptied before the object is destroyed, so nothing reached during the teardown
  // finds a dying view and a second call does nothing.
  Ref<Nv1StageTipsViewController> view = std::move(activeStageTipsView);
  activeStageTipsView.reset();
  if (!view) return;
  view->sceneObject()->SetActive(false);
  Object::Destroy(view->sceneObject());
}

// An unknown id keeps the current street and only drops the focus. For a known one the array must
// be filled before the view and page buttons are built, and lastStreetId remembers the choice.
void MainMenuViewController::SwitchStreet(int streetId) {
  if (std::shared_ptr<QxStreet> street = QxDataManager::ShareDataManager()->GetStreetById(streetId)) {
    currenStreet = std::move(street);
    InitStageArray();
    BuildStreetView();
    RefreshLeftRightButton();
    RefreshLeftRightButtonPos();
    RefreshStreetName();
    if (std::shared_ptr<GameData> gameData = MainController::GameData()) gameData->lastStreetId = streetId;
  }
  // After a switch the focus is already null; this call is still needed to reset the tips and hide
  // the start button.
  FocusStage(nullptr);
}

// Once the start is confirmed the street stays: a switch would take away the focused icon the
// battle waits for and leave the map locked for good.
void MainMenuViewController::PrePageButtonClicked() {
  if (isStartButtonPress) return;
  QxChar::PlaySound(MUSIC_NEXT_PAGE);
  if (currenStreet) SwitchStreet(currenStreet->streetId - 1);
}

void MainMenuViewController::NextPageButtonClicked() {
  if (isStartButtonPress) return;
  QxChar::PlaySound(MUSIC_NEXT_PAGE);
  if (currenStreet) SwitchStreet(currenStreet->streetId + 1);
}

// Going back needs only a street with the previous id. Going on also needs the end stage of this
// street passed, so a street cannot be skipped.
void MainMenuViewController::RefreshLeftRightButton() {
  if (!currenStreet || !prevButton || !nextButton) return;
  const std::shared_ptr<QxDataManager> data = QxDataManager::ShareDataManager();
  const std::shared_ptr<QxStage> end = currenStreet->GetEndStage();
  prevButton->sceneObject()->SetActive(data->GetStreetById(currenStreet->streetId - 1) != nullptr);
  nextButton->sceneObject()->SetActive(end && end->IsStagePass() &&
                                       data->GetStreetById(currenStreet->streetId + 1) != nullptr);
}

// Sets the buttons beside the start and end cells: half a cell plus half a button away, so a
// centre-pivoted button touches the cell's edge. Subtracting the design height turns the map's
// upward y into an offset from the top: 640 high, centre at 320 and a button of 60 give 320 + 25 -
// 30 - 640 = -325.
void MainMenuViewController::RefreshLeftRightButtonPos() {
  if (!currenStreet) return;
  auto place = [](Button* button, const QxStage* stage, float side) {
    RectTransform* rt = button ? button->rectTransform() : nullptr;
    if (!rt || !stage) return;
    const Vector2 centre = GetCenterPosByGrid(stage->x, stage->y);
    const Vector2 size = rt->rect().size();
    rt->SetAnchoredPosition({centre.x + side * (GRID_WIDTH / 2 + size.x / 2),
                             centre.y + 25 - size.y / 2 - MAINMENU_DESIGN_HEIGHT});
  };
  place(prevButton.get(), currenStreet->GetStartStage().get(), -1);
  place(nextButton.get(), currenStreet->GetEndStage().get(), 1);
}

// ---- touches and the start -------------------------------------------------------------------

void MainMenuViewController::HandleNormalStateTouch() {
  if (isStartButtonPress) return;
  // Once the button is held, only the release counts. No stage can be focused in between, and the
  // dimming is undone before the click is handled.
  if (isStartButtonPointerPressed) {
    if (!Input::GetPointerUp()) return;
    isStartButtonPointerPressed = false;
    if (startButtonGo) startButtonGo->SetRuntimeColorMultiplier({1, 1, 1, 1});
    StartButtonClicked();
    return;
  }
  // A press that lands on the UI is left to the UI, so tapping a bar button does not also focus
  // the stage behind it.
  if (!Input::GetPointerDown() || Nv1UIInputUtility::IsPrimaryPointerOverUi() || !mainCamera || !flashRoot) return;
  const Vector2 screen = Input::pointerPosition();
  const Vector3 world = mainCamera->ScreenToWorldPoint({screen.x, screen.y, 0});
  const Vector3 local = flashRoot->transform()->InverseTransformPoint(world);
  // Tested before the cells, so the button wins where it overlaps one. The z of the bounds is put
  // in for the touch's own, which leaves only x and y to decide.
  if (isStartButtonBoundsReady && startButtonGo &&
      startButtonBounds.Contains({local.x, local.y, startButtonBounds.center.z})) {
    isStartButtonPointerPressed = true;
    startButtonGo->SetRuntimeColorMultiplier({0.2f, 0.2f, 0.2f, 1});
    return;
  }
  for (int index = CELL_COUNT - 1; index >= 0; --index) {
    QxStageInfo* info = stageInfoArray[size_t(index)].get();
    if (!info) continue;
    // Undoes CellIndexOf: index 10 is column 10 % 8 = 2 and row 10 / 8 = 1. The right and upper
    // edges are left out of a cell, so a touch on a shared border belongs to one cell only and the
    // direction of the loop does not matter.
    const float left = float(index % COLUMN) * GRID_WIDTH + NORMAL_ORIGIN.x;
    const float bottom = float(index / COLUMN) * GRID_HEIGHT + NORMAL_ORIGIN.y;
    if (local.x >= left && local.x < left + GRID_WIDTH && local.y >= bottom && local.y < bottom + GRID_HEIGHT) {
      FocusStage(info);
      return;
    }
  }
}

void MainMenuViewController::StartButtonClicked() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // The press was decided by the bounds alone, so the click can arrive with no stage in focus or a
  // closed one.
  if (!currentFocusStageInfo || !currentFocusStageInfo->isOpen || !gameData) return;
  // After the first stage the player goes through the training screen before the next fight.
  if (IsFirstStagePass() && !gameData->IsTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN)) return;
  // A full warehouse does not forbid the fight, it only asks first. Confirming goes on to
  // DoStartBattle, past the checks made here.
  if (gameData->IsWarehouseFull()) {
    ShowWarehouseFullBattleConfirm();
    return;
  }
  DoStartBattle();
}

void MainMenuViewController::ShowWarehouseFullBattleConfirm() {
  Nv1DialogView* dialog = EnsureRewardedAdDialogView();
  // A dialog already on screen is left alone, so its text and callbacks are not replaced under the
  // player.
  if (!dialog || dialog->IsVisible()) return;
  dialog->ShowConfirm(QxGameLocaleString::GetLocaleString("MMV_TIP_WAREHOUSE_FULL_TITLE"),
                      QxGameLocaleString::GetLocaleString("MMV_TIP_WAREHOUSE_FULL_DETAILS"), -1, nullptr, "",
                      [this] { DoStartBattle(); }, [] {}, true, Nv1DialogLayoutMode::Auto, 0);
}

void MainMenuViewController::DoStartBattle() {
  if (isStartButtonPress) return;
  // Without a focused open stage there is nothing to start, so nothing is locked either: the
  // map keeps its touches and the bar its buttons.
  if (!currentFocusStageInfo || !currentFocusStageInfo->isOpen) return;
  // Set before the sound and the animations, so a repeated call returns at the top. Touches and
  // both page buttons check the same flag.
  isStartButtonPress = true;
  SetCrossingMenuInteractionEnabled(false);
  QxChar::PlaySound(MUSIC_START_BUTTON);
  if (startButtonGo && startButtonConfirmAction && startButtonStayAction) {
    // The confirm clip comes first, then the idle one. The span only views this local array, which
    // is gone at the end of the block.
    const QxActorFlashGoActionPtr sequence[] = {startButtonConfirmAction, startButtonStayAction};
    startButtonGo->PlaySequence(std::span<const QxActorFlashGoActionPtr>(sequence), true);
  }
  currentFocusStageInfo->Confirm();
}

// The switch loads the battle scene, which destroys this component on the way: the sequence is
// not one of the component's routines (their end with the component would stop the load it
// awaits), and after the wait it touches the component only when it is still there.
Task<void> MainMenuViewController::StartBattleAsync(std::shared_ptr<QxStage> stage) {
  // The guard makes a second request harmless while the first is loading. The stage is taken by
  // value, so the coroutine keeps it alive even after the map and its array are gone.
  if (isBattleStarted || !stage) co_return;
  isBattleStarted = true;
  Ref<MainMenuViewController> self(this);
  MusicManager::ShareMusicManager()->StopAllMusic();
  // Read before the wait, while the component and its street surely exist.
  const bool tutorial = !IsFirstStagePass();
  Log::Info(std::string(kTag) + "进入关卡 " + stage->name + " (stageId=" + std::to_string(stage->stageId) +
                ") tutorial=" + (tutorial ? "True" : "False"),
            sceneObject());
  // Stays false when the switch throws, so an exception and a plain refusal take the same way back
  // below.
  bool switched = false;
  try {
    switched = co_await MainController::SwitchToGameSceneAsync(stage->stageId, tutorial);
  } catch (const std::exception& e) {
    if (self) Log::Error(std::string(kTag) + "进入关卡失败：" + e.what(), self->sceneObject());
  }
  // Has to come before any member is touched. After a successful switch the locks stay on, as the
  // map is being left.
  if (switched || !self) co_return;
  // Undoes the start: both flags, the bar, the idle clip, and the music stopped above, which
  // returns only if the player has sound on.
  isBattleStarted = false;
  isStartButtonPress = false;
  SetCrossingMenuInteractionEnabled(true);
  if (startButtonGo && startButtonStayAction) startButtonGo->PlayLoop(startButtonStayAction);
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (gameData && gameData->isSoundOpen) PlayBGM();
}

// Creates the dialog on first use and keeps it for later calls. Without a safe-area layer it hangs
// under this component's own object. Returns null on failure, which callers must check, and the
// next call tries again.
Nv1DialogView* MainMenuViewController::EnsureRewardedAdDialogView() {
  if (battleStartDialogView) return battleStartDialogView.get();
  std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab("Nv1DialogView");
  if (!prefab) {
    Log::Error(std::string(kTag) + "无法加载 Nv1DialogView prefab。", sceneObject());
    return nullptr;
  }
  SceneObject* layer = safeAreaProjectionLayer ? safeAreaProjectionLayer->sceneObject() : sceneObject();
  SceneObject* created = QxUtility::QxInstantiateUiPrefab(prefab.get(), layer, false);
  if (!created) return nullptr;
  auto* dialog = created->GetComponent<Nv1DialogView>();
  if (!dialog) {
    Log::Error(std::string(kTag) + "Nv1DialogView prefab 缺少 Nv1DialogView。", sceneObject());
    Object::Destroy(created);
    return nullptr;
  }
  dialog->Initialize();
  battleStartDialogView = Ref<Nv1DialogView>(dialog);
  return dialog;
}

void MainMenuViewController::SetCrossingMenuInteractionEnabled(bool enabled) {
  if (crossingMenuView) crossingMenuView->SetInteractionEnabled(enabled);
}

}  // namespace nv1::game
