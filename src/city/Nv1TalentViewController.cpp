/*
 * Runs the talent screen: it shows one joined hero at a time and one page of that hero's talents
 * as a graph of points and lines. Initialize checks the references, binds the buttons and opens a
 * hero; changing hero or page then follows one path, dropping the unpaid choices, rebuilding the
 * page and refreshing header and currency. The page's points are keyed by their shared pointers in
 * the maps for neighbours, parents and views, which ClearPage empties together. Leaving through
 * the back button saves the game, reports the closing once and destroys the screen.
 */
#include "src/city/Nv1TalentViewController.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/city/Nv1CityScreenRegistry.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/city/Nv1TalentDetailsView.h"
#include "src/city/Nv1TalentPointView.h"
#include "src/data/GameData.h"
#include "src/data/MusicManager.h"
#include "src/data/QxHero.h"
#include "src/data/TalentPoint.h"
#include "src/startup/MainController.h"
#include "src/ui/Nv1PointerTipsView.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1TalentViewController] ";

// For a nonzero finite value the relative limit is a millionth of the value itself and cannot
// exceed it, so the second limit decides. That one is about 1.1e-44, which makes this in effect a
// test for exact zero: 0 passes, 0.001 does not.
bool ApproximatelyZero(float v) {
  return std::fabs(v) < std::max(1e-6f * std::fabs(v), 8 * std::numeric_limits<float>::denorm_min());
}

}  // namespace

void Nv1TalentViewController::Reflect(Reflector& r) {
  r.Field("backButton", backButton);
  r.Field("backButtonImage", backButtonImage);
  r.Field("bankButton", bankButton);
  r.Field("bankButtonImage", bankButtonImage);
  r.Field("previousHeroButton", previousHeroButton);
  r.Field("nextHeroButton", nextHeroButton);
  r.Field("heroPortraitImage", heroPortraitImage);
  r.Field("propertyTitleImages", propertyTitleImages);
  r.Field("hpText", hpText);
  r.Field("attackText", attackText);
  r.Field("defenceText", defenceText);
  r.Field("criticalText", criticalText);
  r.Field("moneyText", moneyText);
  r.Field("cpText", cpText);
  r.Field("heroNameText", heroNameText);
  r.Field("pageText", pageText);
  r.Field("detailsView", detailsView);
  r.Field("lineRoot", lineRoot);
  r.Field("lineTemplate", lineTemplate);
  r.Field("pointRoot", pointRoot);
  r.Field("pointTemplate", pointTemplate);
  r.Field("previousPageButton", previousPageButton);
  r.Field("nextPageButton", nextPageButton);
  r.Field("confirmButton", confirmButton);
  r.Field("confirmButtonImage", confirmButtonImage);
  r.Field("dialogView", dialogView);
  r.Field("tutorialConfirmMask", tutorialConfirmMask);
}

// The city opens the screen by its template name; the result of Initialize goes back to the
// registry.
void Nv1TalentViewController::RegisterCityScreen() {
  Nv1CityScreenRegistry::Register<Nv1TalentViewController>(
      TemplateName, [](Nv1TalentViewController& talent, const Nv1CityScreenRequest& request) {
        return talent.Initialize(request.hero, request.onClosed, request.onBankRequested);
      });
}

// ---- opening ----

bool Nv1TalentViewController::HasAllReferences() const {
  if (!backButton || !backButtonImage || !bankButton || !bankButtonImage || !previousHeroButton || !nextHeroButton ||
      !heroPortraitImage || !hpText || !attackText || !defenceText || !criticalText || !moneyText || !cpText ||
      !heroNameText || !pageText || !detailsView || !lineRoot || !lineTemplate || !pointRoot || !pointTemplate ||
      !previousPageButton || !nextPageButton || !confirmButton || !confirmButtonImage || !dialogView ||
      !tutorialConfirmMask)
    return false;
  // The four badges are used by index in Initialize, in the order HP, AP, DP, critical. Another
  // count would break the pairing with the value texts.
  if (propertyTitleImages.size() != 4) return false;
  for (const Ref<Image>& image : propertyTitleImages)
    if (!image) return false;
  // The mask is held as a plain scene object, so the components it must carry are checked here
  // too.
  return tutorialConfirmMask->GetComponent<RectTransform>() && tutorialConfirmMask->GetComponent<Image>();
}

// Returns false when a reference, the game data, a hero list or a working details view is missing.
// Success ends with a call to ChangeCurrentHero, so the first page is built before the caller gets
// control back.
bool Nv1TalentViewController::Initialize(std::shared_ptr<QxHero> initialHero, Action closed,
                                         BankAction bankRequested) {
  onClosed = std::move(closed);
  onBankRequested = std::move(bankRequested);
  isCloseNotified = false;
  // The hero, page, bank and back handlers test this flag. If the details view fails after the
  // buttons are bound, their clicks are still ignored.
  initialized = false;
  if (!HasAllReferences()) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return false;
  }
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || gameData->heroArray.empty()) {
    Log::Error(std::string(kTag) + "GameData 或英雄列表尚未加载。", sceneObject());
    return false;
  }
  BindButtons(true);
  dialogView->Initialize();
  if (!detailsView->Initialize()) return false;
  Nv1GangWidgetUtility::TrySetSprite(backButtonImage.get(), "bt_back");
  Nv1GangWidgetUtility::TrySetSprite(bankButtonImage.get(), "bt_bank");
  Nv1GangWidgetUtility::TrySetSprite(confirmButtonImage.get(), "bt_confirm");
  // Each stat's badge at its picture's size (a language's word may make one wider), its value
  // moved right by as much as the badge grew.
  const char* titles[] = {"text_hp", "text_ap", "text_dp", "text_cri"};
  Text* values[] = {hpText.get(), attackText.get(), defenceText.get(), criticalText.get()};
  for (size_t i = 0; i < 4; ++i) {
    RectTransform* title = propertyTitleImages[i]->rectTransform();
    // The width is read before the sprite changes it. A badge going from 60 to 75 moves its value
    // by 15; on a repeated Initialize with the same picture the difference is 0, so the value does
    // not drift.
    const float width = title->sizeDelta().x;
    if (!Nv1GangWidgetUtility::TrySetNativeSprite(propertyTitleImages[i].get(), titles[i])) continue;
    RectTransform* value = values[i]->rectTransform();
    value->SetAnchoredPosition(value->anchoredPosition() + Vector2{title->sizeDelta().x - width, 0});
  }
  talentUnlockEffectPrefab = QxUtility::QxLoadFlashGoPrefab(TalentUnlockEffectName);
  // A missing effect is no reason to fail: PlayUnlockEffect returns at once when given no
  // template.
  if (!talentUnlockEffectPrefab)
    Log::Warning(std::string(kTag) + "未加载到天赋子节点开放特效：" + TalentUnlockEffectName, sceneObject());
  // Both templates sit in the scene and are copied for each page, so they are hidden here and the
  // copies are switched on one by one.
  pointTemplate->sceneObject()->SetActive(false);
  lineTemplate->sceneObject()->SetActive(false);
  tutorialConfirmMask->SetActive(false);
  initialized = true;
  std::shared_ptr<QxHero> hero = initialHero;
  // The requested hero counts only if joined; next comes the first joined hero, then the first in
  // the list. front() relies on the earlier check that the list is not empty.
  if (!hero || !hero->isJoin) hero = gameData->GetFirstJoinHero();
  ChangeCurrentHero(hero ? hero : gameData->heroArray.front());
  return true;
}

// Used for both binding and unbinding. The old listener is removed in either case, so binding
// twice does not make a click count twice.
void Nv1TalentViewController::BindButtons(bool bind) {
  using Handler = void (Nv1TalentViewController::*)();
  const std::pair<Button*, Handler> bindings[] = {
      {backButton.get(), &Nv1TalentViewController::HandleBackClicked},
      {bankButton.get(), &Nv1TalentViewController::HandleBankClicked},
      {previousHeroButton.get(), &Nv1TalentViewController::HandlePreviousHeroClicked},
      {nextHeroButton.get(), &Nv1TalentViewController::HandleNextHeroClicked},
      {previousPageButton.get(), &Nv1TalentViewController::HandlePreviousPageClicked},
      {nextPageButton.get(), &Nv1TalentViewController::HandleNextPageClicked},
      {confirmButton.get(), &Nv1TalentViewController::HandleConfirmClicked},
  };
  for (const auto& [button, handler] : bindings) {
    if (!button) continue;
    button->onClick().RemoveListener(this, handler);
    if (bind) button->onClick().AddListener(this, handler);
  }
  buttonsBound = bind;
}

// ---- heroes and pages ----

void Nv1TalentViewController::ChangeCurrentHero(const std::shared_ptr<QxHero>& hero) {
  // A null hero or one who has not joined leaves the current hero and page as they are.
  if (!hero || !hero->isJoin) return;
  // Must run before currentHero is replaced, since it refreshes the properties of the hero being
  // left.
  ResetTransientPreview();
  CloseTutorialHint();
  currentHero = hero;
  const int pageCount = static_cast<int>(hero->talentPageArray.size());
  // The remembered page may not fit the hero's pages: with 3 pages, 5 becomes 2 and -1 becomes 0.
  // No pages is a case of its own, because std::clamp is undefined when its upper bound, here -1,
  // lies below the lower one.
  currentPageIndex = pageCount == 0 ? 0 : std::clamp(hero->lastTPPageIndex, 0, pageCount - 1);
  hero->lastTPPageIndex = currentPageIndex;
  RebuildCurrentPage();
  RefreshHeaderViews();
  RefreshCurrencyViews();
  StartTrainingTutorialIfDue();
}

// Forgets the points chosen but not paid for and the previewed one. It does not redraw, so callers
// that stay on the screen rebuild or refresh afterwards.
void Nv1TalentViewController::ResetTransientPreview() {
  if (currentHero) currentHero->RefreshProperties();
  pendingPoints.clear();
  previewPoint.reset();
}

void Nv1TalentViewController::HandlePreviousHeroClicked() {
  if (!initialized) return;
  QxChar::PlaySound(MusicNextPage);
  SwitchJoinedHero(-1);
}

void Nv1TalentViewController::HandleNextHeroClicked() {
  if (!initialized) return;
  QxChar::PlaySound(MusicNextPage);
  SwitchJoinedHero(+1);
}

void Nv1TalentViewController::SwitchJoinedHero(int direction) {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  // With fewer than two heroes there is nobody to switch to, and the click has no effect beyond
  // its sound.
  if (!gameData || gameData->heroArray.size() < 2 || !currentHero) return;
  if (std::shared_ptr<QxHero> next = gameData->GetNextJoinHero(currentHero, direction)) ChangeCurrentHero(next);
}

// The pointer leads into the hero's own page array, so it is good for use within a call and should
// not be kept. Null means no hero, or an index outside the pages.
const std::vector<Nv1TalentViewController::TalentPointPtr>* Nv1TalentViewController::CurrentPage() const {
  if (!currentHero || currentPageIndex < 0 || currentPageIndex >= static_cast<int>(currentHero->talentPageArray.size()))
    return nullptr;
  return &currentHero->talentPageArray[currentPageIndex];
}

// The way on opens once the page's end point is learned. A page without an end point keeps it
// closed, and so does the last page: of 3 pages, index 2 fails the final test.
bool Nv1TalentViewController::CanOpenNextPage() const {
  if (!currentHero) return false;
  const int pageCount = static_cast<int>(currentHero->talentPageArray.size());
  TalentPointPtr end = EndPointOfPage();
  return pageCount > 0 && end && end->isLearn && currentPageIndex < pageCount - 1;
}

void Nv1TalentViewController::RefreshPageButtons() {
  const bool hasPages = currentHero && !currentHero->talentPageArray.empty();
  previousPageButton->sceneObject()->SetActive(hasPages && currentPageIndex > 0);
  nextPageButton->sceneObject()->SetActive(hasPages && CanOpenNextPage());
}

void Nv1TalentViewController::HandlePreviousPageClicked() {
  if (!initialized || currentPageIndex <= 0 || !currentHero) return;
  MovePage(-1);
}

void Nv1TalentViewController::HandleNextPageClicked() {
  if (!initialized || !CanOpenNextPage()) return;
  MovePage(+1);
}

// Does no range check of its own. The previous-page handler calls it with an index above 0 and the
// next-page handler after CanOpenNextPage, both with a hero set.
void Nv1TalentViewController::MovePage(int step) {
  QxChar::PlaySound(MusicNextPage);
  ResetTransientPreview();
  currentPageIndex += step;
  // Stored on the hero, so coming back to this hero reopens the same page.
  currentHero->lastTPPageIndex = currentPageIndex;
  RebuildCurrentPage();
  RefreshHeaderViews();
  RefreshCurrencyViews();
}

// ---- the page's graph ----

Vector2 Nv1TalentViewController::GetPointCenter(Vector2 cell) {
  // Half a cell is added to reach the middle: cell (2, 1) lies 2.5 grid widths and 1.5 grid
  // heights from the origin. Points and lines both use this, which keeps the line ends on the
  // points.
  return {(cell.x + 0.5f) * TalentGridWidth + TalentOriginX, (cell.y + 0.5f) * TalentGridHeight + TalentOriginY};
}

// Looks along one row or one column for the closest other point. From (1, 3) to the right, (2, 3)
// wins over (4, 3) with distance 1 against 3, and (3, 2) is skipped for being in another row. Null
// comes back when nothing lies that way.
Nv1TalentViewController::TalentPointPtr Nv1TalentViewController::FindNearestPoint(
    const std::vector<TalentPointPtr>& pagePoints, const TalentPointPtr& source, Vector2 direction) {
  if (!source) return nullptr;
  // Only the sign of x is looked at; a direction without a positive x means down, towards smaller
  // y.
  const bool right = direction.x > 0;
  TalentPointPtr best;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (const TalentPointPtr& candidate : pagePoints) {
    if (!candidate || candidate == source) continue;
    const float dx = candidate->pos.x - source->pos.x, dy = candidate->pos.y - source->pos.y;
    float distance;
    if (right) {
      if (!(dx > 0) || !ApproximatelyZero(dy)) continue;
      distance = dx;
    } else {
      if (!(dy < 0) || !ApproximatelyZero(dx)) continue;
      distance = -dy;
    }
    // The strict comparison keeps the earlier point of the page when two are equally far.
    if (distance < bestDistance) {
      bestDistance = distance;
      best = candidate;
    }
  }
  return best;
}

// Destroys the page's copies and empties whatever refers to its points, the unpaid choices and the
// preview included, so nothing from the old page can be charged or drawn on the next.
void Nv1TalentViewController::ClearPage() {
  for (const Ref<Nv1TalentPointView>& view : dynamicPointViews)
    if (view) Object::Destroy(view->sceneObject());
  for (const Ref<SceneObject>& line : dynamicLineObjects)
    if (line) Object::Destroy(line.get());
  dynamicPointViews.clear();
  dynamicLineObjects.clear();
  pointViewByTalent.clear();
  adjacentPoints.clear();
  parentPointByTalent.clear();
  pendingPoints.clear();
  previewPoint.reset();
}

void Nv1TalentViewController::RebuildCurrentPage() {
  ClearPage();
  const std::vector<TalentPointPtr>* page = CurrentPage();
  // A hero without pages ends here with an empty graph and the confirm and page buttons hidden.
  if (!page) {
    confirmButton->sceneObject()->SetActive(false);
    previousPageButton->sceneObject()->SetActive(false);
    nextPageButton->sceneObject()->SetActive(false);
    return;
  }
  // Indexing creates an empty neighbour list, so a point without links has an entry as well.
  for (const TalentPointPtr& point : *page)
    if (point) adjacentPoints[point];
  for (const TalentPointPtr& point : *page) {
    if (!point) continue;
    if (point->isLinkRight) LinkPoints(point, FindNearestPoint(*page, point, {1, 0}));
    if (point->isLinkDown) LinkPoints(point, FindNearestPoint(*page, point, {0, -1}));
  }
  // Needs the finished neighbour lists, so it waits until the loop above has linked the whole
  // page.
  BuildParentTree(*page);
  for (const TalentPointPtr& point : *page) {
    if (!point) continue;
    Nv1TalentPointView* view = QxUtility::QxInstantiateUiPrefab(pointTemplate.get(), pointRoot->sceneObject(), false);
    // A point whose copy could not be made stays in the graph without a view, and PointView finds
    // nothing for it.
    if (!view) continue;
    view->sceneObject()->SetName("TalentPoint_" + std::to_string(point->talentId));
    view->rectTransform()->SetAnchoredPosition(GetPointCenter(point->pos));
    view->sceneObject()->SetActive(true);
    view->Initialize(this, point);
    dynamicPointViews.emplace_back(view);
    pointViewByTalent[point] = Ref<Nv1TalentPointView>(view);
  }
  RefreshPointStates();
  RefreshPageButtons();
  detailsView->ShowInitialTip(QxGameLocaleString::GetLocaleString("INIT_TALENT_TIP"));
}

// A link counts in both directions although the data names it once, from the left or upper point.
// That lets BuildParentTree walk it from either end. A null end, from a search that found nothing,
// adds neither neighbours nor a line.
void Nv1TalentViewController::LinkPoints(const TalentPointPtr& from, const TalentPointPtr& to) {
  if (!from || !to) return;
  auto addOnce = [](std::vector<TalentPointPtr>& list, const TalentPointPtr& point) {
    if (std::find(list.begin(), list.end(), point) == list.end()) list.push_back(point);
  };
  addOnce(adjacentPoints[from], to);
  addOnce(adjacentPoints[to], from);
  CreateConnectionLine(from, to);
}

void Nv1TalentViewController::CreateConnectionLine(const TalentPointPtr& from, const TalentPointPtr& to) {
  Image* image = QxUtility::QxInstantiateUiPrefab(lineTemplate.get(), lineRoot->sceneObject(), false);
  if (!image) return;
  const Vector2 a = GetPointCenter(from->pos), b = GetPointCenter(to->pos);
  const float dx = b.x - a.x, dy = b.y - a.y;
  image->sceneObject()->SetName("Line_" + std::to_string(from->talentId) + "_" + std::to_string(to->talentId));
  RectTransform* rect = image->rectTransform();
  // Placing the line at the midpoint, with the distance as its width, covers both ends as long as
  // the template is pivoted at its centre. With dx 100 and dy 0 it is 100 long at 0 degrees; with
  // dx 0 and dy -80 it is 80 long at -90 degrees.
  rect->SetAnchoredPosition({(a.x + b.x) / 2, (a.y + b.y) / 2});
  rect->SetSizeDelta({std::sqrt(dx * dx + dy * dy), LineThickness});
  rect->SetLocalRotation(std::atan2(dy, dx) * 180.0f / 3.14159265358979f);
  image->sceneObject()->SetActive(true);
  dynamicLineObjects.emplace_back(image->sceneObject());
}

// A breadth-first walk from the start point, the first one of type 1. Each point reached gets the
// neighbour it was first reached from as its parent, so following parents leads back to the start
// over the fewest links.
void Nv1TalentViewController::BuildParentTree(const std::vector<TalentPointPtr>& page) {
  TalentPointPtr start;
  for (const TalentPointPtr& point : page)
    if (point && point->talentType == 1) {
      start = point;
      break;
    }
  if (!start) {
    // Without a start the parent map stays empty, but the page is still drawn. The message counts
    // pages from 1.
    Log::Error(std::string(kTag) + "英雄 " + std::to_string(currentHero ? currentHero->charId : 0) + " 的第 " +
                   std::to_string(currentPageIndex + 1) + " 页天赋缺少起点。",
               sceneObject());
    return;
  }
  // An entry in the map also marks a point as visited, so the start needs one although it has no
  // parent.
  parentPointByTalent[start] = nullptr;
  std::deque<TalentPointPtr> queue{start};
  while (!queue.empty()) {
    // Taken as a copy, because pop_front destroys the element a reference would point to.
    TalentPointPtr current = queue.front();
    queue.pop_front();
    for (const TalentPointPtr& neighbour : adjacentPoints[current]) {
      // Skipping known points ends the walk on a page with loops. If 1 links to 2 and 3, and both
      // link to 4, then 4 keeps whichever of the two came first in the queue.
      if (parentPointByTalent.count(neighbour)) continue;
      parentPointByTalent[neighbour] = current;
      queue.push_back(neighbour);
    }
  }
}

// Null stands both for the start point and for a point that cannot be reached from it.
Nv1TalentViewController::TalentPointPtr Nv1TalentViewController::ParentOf(const TalentPointPtr& point) const {
  auto it = parentPointByTalent.find(point);
  return it == parentPointByTalent.end() ? nullptr : it->second;
}

Nv1TalentPointView* Nv1TalentViewController::PointView(int talentId) const {
  // The map is keyed by point, not by id, so this is a search through the page's views.
  for (const auto& [point, view] : pointViewByTalent)
    if (point->talentId == talentId) return view.get();
  return nullptr;
}

Nv1TalentViewController::TalentPointPtr Nv1TalentViewController::StartPointOfPage() const {
  if (const auto* page = CurrentPage())
    for (const TalentPointPtr& point : *page)
      if (point && point->talentType == 1) return point;
  return nullptr;
}

Nv1TalentViewController::TalentPointPtr Nv1TalentViewController::EndPointOfPage() const {
  if (const auto* page = CurrentPage())
    for (const TalentPointPtr& point : *page)
      if (point && point->talentType == 2) return point;
  return nullptr;
}

// ---- header and currency ----

void Nv1TalentViewController::RefreshHeaderViews() {
  // Without a hero the texts are blanked; the portrait is left as it is.
  if (!currentHero) {
    for (Text* text : {heroNameText.get(), pageText.get(), hpText.get(), attackText.get(), defenceText.get(),
                       criticalText.get()})
      text->SetText("");
    return;
  }
  Nv1GangWidgetUtility::TrySetSprite(heroPortraitImage.get(), currentHero->GetHeaderSpriteName());
  heroNameText->SetText(currentHero->name);
  pageText->SetText(FormatIntegerText(QxGameLocaleString::GetLocaleString("TV_STAGE"), currentPageIndex + 1));
  // In the default rounding mode halves go to the even number: 120.5 shows as 120 and 121.5 as
  // 122.
  hpText->SetText(std::to_string(static_cast<long long>(std::nearbyint(currentHero->maxHp))));
  attackText->SetText(std::to_string(currentHero->atk));
  defenceText->SetText(std::to_string(currentHero->def));
  criticalText->SetText(std::to_string(currentHero->cri) + "%");
  // A stat turns red while at least one unpaid point raises it. Unpaid skill points colour none of
  // the four.
  auto pendingOf = [this](TALENT_BUFFER_TYPE kind) {
    for (const TalentPointPtr& point : pendingPoints)
      if (point->bufferType == kind) return true;
    return false;
  };
  const Color red{1, 0, 0, 1}, black{0, 0, 0, 1};
  hpText->SetColor(pendingOf(TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_HP) ? red : black);
  attackText->SetColor(pendingOf(TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_AP) ? red : black);
  defenceText->SetColor(pendingOf(TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_DP) ? red : black);
  criticalText->SetColor(pendingOf(TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_CRI) ? red : black);
}

void Nv1TalentViewController::RefreshCurrencyViews() {
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData) {
    moneyText->SetText("");
    cpText->SetText("");
    return;
  }
  const int pending = GetPendingCost();
  moneyText->SetText(std::to_string(gameData->money()));
  // The unpaid cost is subtracted for display and the stored amount stays untouched: 10 with
  // pending prices of 3 and 4 shows 3, in red.
  cpText->SetText(std::to_string(gameData->cp() - pending));
  cpText->SetColor(pending == 0 ? Color{1, 1, 1, 1} : Color{1, 0, 0, 1});
}

int Nv1TalentViewController::GetPendingCost() const {
  int cost = 0;
  for (const TalentPointPtr& point : pendingPoints) cost += point->price;
  return cost;
}

// Takes both C-style and {0} placeholders by turning the first kind into the second. With 3,
// "Stage %d" gives "Stage 3", an empty format gives "3", and a format without a placeholder comes
// back without the number.
std::string Nv1TalentViewController::FormatIntegerText(const std::string& format, int value) {
  const std::string number = std::to_string(value);
  if (format.empty()) return number;
  const std::string text =
      QxGameLocaleString::ReplaceAll(QxGameLocaleString::ReplaceAll(format, "%d", "{0}"), "%i", "{0}");
  if (text.find("{0}") == std::string::npos) return text;
  return QxGameLocaleString::ReplaceAll(text, "{0}", number);
}

// ---- closing ----

void Nv1TalentViewController::HandleBankClicked() {
  if (!initialized) return;
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  // The screen stays open and keeps the unpaid choices; without a callback the click just plays
  // its sound.
  if (onBankRequested) onBankRequested(Nv1BankCurrencyType::Money);
}

void Nv1TalentViewController::HandleBackClicked() {
  if (!initialized || isCloseNotified) return;
  MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0);
  // The unpaid choices are dropped and the hero refreshed before saving, so the save does not run
  // with a preview still in place.
  ResetTransientPreview();
  std::shared_ptr<GameData> gameData = MainController::GameData();
  if (gameData && currentHero) gameData->lastTpHeroId = currentHero->charId;
  MainController::SaveGameData();
  // The callback runs while the screen still exists; its destruction is requested afterwards.
  NotifyClosed();
  Object::Destroy(sceneObject());
}

void Nv1TalentViewController::NotifyClosed() {
  if (isCloseNotified) return;
  isCloseNotified = true;
  // The flag is set and the callback moved to a local before the call, so a callback that leads
  // back here returns at the first line and cannot run twice.
  Action closed = std::move(onClosed);
  onClosed = nullptr;
  onBankRequested = nullptr;
  if (closed) closed();
}

// A screen removed by another way than the back button drops its callbacks without calling them,
// so the opener hears nothing from here.
void Nv1TalentViewController::OnDestroy() {
  // Skipped when Initialize gave up before binding, as there are no listeners to remove.
  if (buttonsBound) BindButtons(false);
  ResetTransientPreview();
  CloseTutorialHint();
  if (tutorialConfirmMask) tutorialConfirmMask->SetActive(false);
  onClosed = nullptr;
  onBankRequested = nullptr;
}

}  // namespace nv1::game
