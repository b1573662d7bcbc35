#pragma once
// The fame screen ("Nv1FameView" on the city's 1136 x 640 design layer): every title of the
// game-data table in table order, opened or not, one row each (Nv1FameItemView, made from the
// screen's row template) in a vertical list, with the selected title's description in the panel
// below. A tap selects a title; an opened title is also worn (one at a time, replaced but never
// taken off here). Leaving by the back button writes the worn title into the player state,
// recomputes every hero's stats and saves, then tells the owner once and goes.
//
// The fame tutorial (its bit cleared when the first title opens): nothing counts as worn, every
// opened row's hand bounces and the list shows the first opened title. The first wear ends it at
// once: the bit is set and saved, the hands go and a message says so.
//
// Initialize checks the template's references and layout and the player state; on a failure it
// logs and the screen stays inert. A row whose own Initialize fails is logged by the row, taken
// away and never selected, given a hand or a tick: the list holds only rows that initialised.
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Button;
class Image;
class RectTransform;
class ScrollRect;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1FameItemView;
class QxAchievement;

class Nv1FameViewController final : public Component {
  NV1_COMPONENT(Nv1FameViewController)
 public:
  using Action = std::function<void()>;

  static constexpr Vector2 SourceBackButtonSize{137, 90};
  static constexpr Vector2 SourceTitleSize{182, 50};
  static constexpr Vector2 SourceScrollRectSize{1136, 405};
  static constexpr Vector2 SourceDetailsPanelSize{954, 145};
  static constexpr int RowTappedSound = 203;

  // Set in the template.
  Ref<Image> backgroundImage;
  Ref<Button> backButton;
  Ref<Image> backButtonImage;
  Ref<Image> titleImage;
  Ref<ScrollRect> achievementScrollRect;
  Ref<RectTransform> contentRoot;
  Ref<SceneObject> itemPrefab;  // a Nv1FameItemView, copied once per title
  Ref<Text> detailsText;
  Ref<Image> detailsPanelImage;
  Ref<SceneObject> tutorialDialogRoot;
  Ref<Text> tutorialDialogText;
  Ref<Button> tutorialDialogButton;

  static constexpr const char* TemplateName = "Nv1FameView";
  // The city's route to this screen (Nv1CityScreenRegistry), made once at start-up.
  static void RegisterCityScreen();

  // False, logging why, when the template, its layout or the player state is not usable.
  bool Initialize(Action onClosed);

  // The first title of the table that is opened, or none.
  static std::shared_ptr<QxAchievement> FindFirstOpenedAchievement();

  void HandleItemClicked(const std::shared_ptr<QxAchievement>& achievement, Nv1FameItemView* row);
  void HandleTutorialDialogClicked();
  void HandleBackButtonClicked();
  void ScrollToAchievement(const std::shared_ptr<QxAchievement>& achievement);

  const std::vector<Ref<Nv1FameItemView>>& ItemViews() const { return itemViews; }
  Nv1FameItemView* FindItemView(const std::shared_ptr<QxAchievement>& achievement) const;
  const std::shared_ptr<QxAchievement>& SelectedAchievement() const { return selectedAchievement; }
  const std::shared_ptr<QxAchievement>& EquippedAchievement() const { return equippedAchievement; }
  bool IsTutorialDialogShown() const;

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  bool HasAllReferences() const;
  bool ValidateLayoutContract() const;
  void AttachHandlers();
  void DetachHandlers();
  void BuildRows(const std::shared_ptr<QxAchievement>& detailsAchievement, bool tutorialPending);
  void ShowDetails(const std::shared_ptr<QxAchievement>& achievement);
  void FinishFameTutorial();
  void NotifyClosedOnce();

  std::vector<Ref<Nv1FameItemView>> itemViews;
  std::shared_ptr<QxAchievement> selectedAchievement;
  std::shared_ptr<QxAchievement> equippedAchievement;
  Action onClosed;
  bool isCloseNotified = false;
};

}  // namespace nv1::game
