#pragma once
// The talent screen ("Nv1TalentView" on the city's 1136 x 640 design layer): one hero's talent
// pages, five per hero, each a graph of points on an 8 x 5 grid. A page's start point is always
// open; a point opens when a point linked to it is learned or chosen; learning a page's end point
// opens the next page. A first tap on an open point previews it, a second chooses it (its CP is
// reserved and its bonus shown on the hero's stats), a tap on a chosen point takes it back (not
// while a chosen point hangs from it), and Confirm pays for every chosen point at once. Changing
// hero or page, closing and destroying the screen drop what was only previewed or chosen.
//
// The first training runs for the barmaid (charId 3) on page 0 until its confirm sets the
// training bit: CP (tap anywhere), the start point, then Confirm under a mask. While that bit is
// not set, only the barmaid's points can be chosen, so CP cannot be spent elsewhere first and
// leave the tutorial unpayable.
//
// Links: a point with isLinkRight joins the nearest point to its right in its row, one with
// isLinkDown the nearest point below it in its column (smaller y); each link is a line
// "Line_{a}_{b}". Parents come from a breadth-first walk from the start point.
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "src/ui/Nv1DialogView.h"

namespace nv1 {
class Button;
class Image;
class RectTransform;
class Template;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1PointerTipsView;
class Nv1TalentDetailsView;
class Nv1TalentPointView;
class QxHero;
class TalentPoint;

class Nv1TalentViewController final : public Component {
  NV1_COMPONENT(Nv1TalentViewController)
 public:
  static constexpr int TalentColumnCount = 8;
  static constexpr int TalentRowCount = 5;
  static constexpr float TalentGridWidth = 110;
  static constexpr float TalentGridHeight = 100;
  static constexpr float TalentOriginX = 45;
  static constexpr float TalentOriginY = 35;
  static constexpr int MusicAddTalent = 301;
  static constexpr int MusicReduceTalent = 302;
  static constexpr int MusicConfirmTalent = 303;
  static constexpr int MusicNextPage = 902;
  static constexpr const char* TalentUnlockEffectName = "mov_eff_23";
  static constexpr int TrainingTutorialCharId = 3;
  static constexpr float TutorialPointerOffset = 113.0f / 3.0f;
  static constexpr float LineThickness = 5;
  static constexpr const char* TemplateName = "Nv1TalentView";

  using Action = std::function<void()>;
  using BankAction = std::function<void(Nv1BankCurrencyType)>;
  using TalentPointPtr = std::shared_ptr<TalentPoint>;

  // Set in the template.
  Ref<Button> backButton;
  Ref<Image> backButtonImage;
  Ref<Button> bankButton;
  Ref<Image> bankButtonImage;
  Ref<Button> previousHeroButton;
  Ref<Button> nextHeroButton;
  Ref<Image> heroPortraitImage;
  std::vector<Ref<Image>> propertyTitleImages;  // HP, attack, defence, critical
  Ref<Text> hpText;
  Ref<Text> attackText;
  Ref<Text> defenceText;
  Ref<Text> criticalText;
  Ref<Text> moneyText;
  Ref<Text> cpText;
  Ref<Text> heroNameText;
  Ref<Text> pageText;
  Ref<Nv1TalentDetailsView> detailsView;
  Ref<RectTransform> lineRoot;
  Ref<Image> lineTemplate;
  Ref<RectTransform> pointRoot;
  Ref<Nv1TalentPointView> pointTemplate;
  Ref<Button> previousPageButton;
  Ref<Button> nextPageButton;
  Ref<Button> confirmButton;
  Ref<Image> confirmButtonImage;
  Ref<Nv1DialogView> dialogView;
  Ref<SceneObject> tutorialConfirmMask;

  // The city's route to this screen (Nv1CityScreenRegistry), made once at start-up.
  static void RegisterCityScreen();

  // False, logging why, when a reference, the player state or the details panel is missing; the
  // screen then stays inert.
  bool Initialize(std::shared_ptr<QxHero> initialHero, Action onClosed, BankAction onBankRequested);
  bool IsInitialized() const { return initialized; }

  void HandleBackClicked();
  void HandleBankClicked();
  void HandlePreviousHeroClicked();
  void HandleNextHeroClicked();
  void HandlePreviousPageClicked();
  void HandleNextPageClicked();
  void HandleConfirmClicked();
  void HandleTalentPointClicked(Nv1TalentPointView* view);

  // ---- what the screen shows ----
  const std::shared_ptr<QxHero>& CurrentHero() const { return currentHero; }
  int CurrentPageIndex() const { return currentPageIndex; }
  Nv1TalentPointView* PointView(int talentId) const;
  const std::vector<Ref<Nv1TalentPointView>>& PointViews() const { return dynamicPointViews; }
  const std::vector<Ref<SceneObject>>& LineObjects() const { return dynamicLineObjects; }
  TalentPointPtr ParentOf(const TalentPointPtr& point) const;
  bool IsPending(const TalentPointPtr& point) const { return pendingPoints.count(point) != 0; }
  int GetPendingCost() const;
  Nv1PointerTipsView* TutorialPointer() const;
  bool IsTrainingTutorialActive() const;

  // The centre of a grid cell in the point root's (and line root's) anchored space.
  static Vector2 GetPointCenter(Vector2 cell);
  // The nearest point right of the source in its row (direction {1, 0}) or below it in its
  // column ({0, -1}); null when none. Ties go to the earlier point of the page.
  static TalentPointPtr FindNearestPoint(const std::vector<TalentPointPtr>& pagePoints, const TalentPointPtr& source,
                                         Vector2 direction);
  // The format with "%d" and "%i" replaced by "{0}" and every "{0}" by the value; an empty format
  // gives the number alone. Any other brace is left as it is.
  static std::string FormatIntegerText(const std::string& format, int value);

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  bool HasAllReferences() const;
  void BindButtons(bool bind);
  void ChangeCurrentHero(const std::shared_ptr<QxHero>& hero);
  void SwitchJoinedHero(int direction);
  void ResetTransientPreview();
  void MovePage(int step);
  void ClearPage();
  void RebuildCurrentPage();
  void LinkPoints(const TalentPointPtr& from, const TalentPointPtr& to);
  void CreateConnectionLine(const TalentPointPtr& from, const TalentPointPtr& to);
  void BuildParentTree(const std::vector<TalentPointPtr>& page);
  TalentPointPtr StartPointOfPage() const;
  TalentPointPtr EndPointOfPage() const;
  bool IsPointOpen(const TalentPointPtr& point) const;
  bool CanChooseForCurrentHero() const;
  void RefreshPointStates();
  void RefreshPageButtons();
  bool CanOpenNextPage() const;
  void RefreshHeaderViews();
  void RefreshCurrencyViews();
  bool TryAddPendingPoint(const TalentPointPtr& point);
  void TryRemovePendingPoint(const TalentPointPtr& point);
  void PlayNewlyOpenedChildEffects(const TalentPointPtr& parent);
  void ShowNotEnoughCp(int requiredCp);
  void NotifyClosed();
  const std::vector<TalentPointPtr>* CurrentPage() const;

  // ---- training tutorial ----
  void StartTrainingTutorialIfDue();
  void ShowFirstTalentTrainingTutorial();
  void ShowConfirmTrainingTutorial();
  void CloseTutorialHint();
  Vector2 GetBottomLeftDesignPosition(RectTransform* target) const;

  std::shared_ptr<QxHero> currentHero;
  int currentPageIndex = 0;
  std::map<TalentPointPtr, Ref<Nv1TalentPointView>> pointViewByTalent;
  std::map<TalentPointPtr, std::vector<TalentPointPtr>> adjacentPoints;
  std::map<TalentPointPtr, TalentPointPtr> parentPointByTalent;
  std::set<TalentPointPtr> pendingPoints;
  std::vector<Ref<Nv1TalentPointView>> dynamicPointViews;
  std::vector<Ref<SceneObject>> dynamicLineObjects;
  TalentPointPtr previewPoint;
  std::shared_ptr<Template> talentUnlockEffectPrefab;
  Ref<Nv1PointerTipsView> tutorialPointerView;
  Action onClosed;
  BankAction onBankRequested;
  bool isCloseNotified = false;
  bool buttonsBound = false;
  bool initialized = false;
};

}  // namespace nv1::game
