#pragma once
// The one in-screen dialog of every screen: a notice (title, message, OK), a confirmation (Yes
// and No, optionally with a cost row and an item preview; six lay-outs chosen by the content)
// and the not-enough-currency request. Every lay-out is computed from design constants and the
// texts' preferred sizes, so the template only needs the right children; each child is placed
// from the panel's top-left corner.
//
// Initialize checks the template's references and returns false (the root deactivated, the
// dialog refusing every Show with one error) when one is missing, so a broken template never
// counts as a visible dialog. A button hides the dialog before its action runs, so the action may
// show it again. The template also holds a full-screen blocker under the panel, so nothing
// behind an open dialog takes taps.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {
class Button;
class Image;
class Sprite;
class Text;
}  // namespace nv1

namespace nv1::game {

enum class Nv1DialogLayoutMode { Auto = 0, ItemBuy = 1, ItemSell = 2, ItemIdentify = 3 };
enum class Nv1BankCurrencyType { Money = 0, Cp = 1 };

class Nv1DialogView final : public Component {
  NV1_COMPONENT(Nv1DialogView)
 public:
  using Action = std::function<void()>;

  static constexpr float SourceUIKitToDesignScale = 2.0f;
  static constexpr float StandardPanelWidth = 480;
  static constexpr float StandardPanelHeight = 280;
  static constexpr float NotEnoughPanelWidth = 520;
  static constexpr float NotEnoughPanelHeight = 320;
  static constexpr float DetailPanelHeight = 400;
  static constexpr float GenericOuterPadding = 32;
  static constexpr float GenericVerticalSpacing = 20;
  static constexpr float GenericMessageWidthRatio = 0.86f;
  static constexpr float ConfirmMessageWidthRatio = 0.88f;
  static constexpr float GenericButtonSpacingRatio = 0.2f;
  static constexpr float ConfirmButtonSpacingRatio = 0.25f;
  static constexpr float CostValueSpacing = 4;
  static constexpr float PreviewStarSpacing = 4;
  static constexpr float PreviewRarityImageScale = 0.7f;
  static constexpr int GenericTitleFontSize = 28;
  static constexpr int ConfirmTitleFontSize = 32;
  static constexpr int BodyFontSize = 24;
  static constexpr int IdentifyNameFontSize = 28;
  static constexpr float PreviewNameMaxWidth = 336;

  // References set in the template, in order.
  Ref<SceneObject> dialogRoot;
  Ref<Image> panelImage;
  Ref<Text> titleText;
  Ref<Text> messageText;
  Ref<SceneObject> costRoot;
  Ref<Text> costTitleText;
  Ref<Image> costCoinImage;
  Ref<Text> costText;
  Ref<Text> costSuffixText;
  Ref<SceneObject> previewRoot;
  Ref<Image> previewImage;
  Ref<Text> previewNameText;
  std::vector<Ref<Image>> previewStarImages;  // exactly three
  Ref<Image> previewCrownImage;
  Ref<Button> yesButton;
  Ref<Button> noButton;
  Ref<Button> okButton;

  // False, with "[Nv1DialogView] prefab 静态引用不完整。", when a reference is missing; the root
  // is then deactivated and the dialog refuses to show.
  bool Initialize();
  bool IsInitialized() const { return initialized_; }

  void ShowNotice(const std::string& title, const std::string& message);
  void ShowConfirm(const std::string& title, const std::string& message, int cost,
                   std::shared_ptr<Sprite> previewSprite, const std::string& previewName, Action yesAction,
                   Action noAction, bool shouldPlayButtonSound = true,
                   Nv1DialogLayoutMode layoutMode = Nv1DialogLayoutMode::Auto, int previewStarLevel = 0);
  void ShowNotEnoughCurrency(const std::string& title, const std::string& requirementLabel, const std::string& details,
                             int requiredAmount, Nv1BankCurrencyType currencyType, Action yesAction);
  void Hide();
  bool IsVisible() const;

  bool HasPendingYesAction() const { return static_cast<bool>(pendingYesAction); }
  bool HasPendingNoAction() const { return static_cast<bool>(pendingNoAction); }

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  enum class Rows { Cost, CostWithLabel, Transaction, Sale, Requirement };

  bool ReadyToShow();
  void SetTexts(const std::string& title, const std::string& message);
  void BindButtons();
  void UnbindButtons();
  // Takes the pending action, hides the dialog, then runs the action (which may show it again).
  void Answer(Action& pending);
  void OnYesClicked();
  void OnNoClicked();
  void OnOkClicked();
  void PlayButtonSound();

  void LayoutGeneric(bool twoButtons);
  void LayoutPreview(Nv1DialogLayoutMode mode, int starLevel);
  void LayoutBribe();
  void LayoutCost();
  void LayoutNotEnough();
  void LayoutRow(Rows rows, float panelWidth, float top);
  void LayoutNameRow(bool rarity, int level, float top);
  void LayoutButtons(bool twoButtons, float panelWidth, float top, float ratio);
  void SetPanelSize(float width, float height);
  float ButtonHeight(Button* button) const;

  Action pendingYesAction;
  Action pendingNoAction;
  bool playConfirmButtonSound = true;
  bool initialized_ = false;
  bool reportedUninitialized_ = false;
};

}  // namespace nv1::game
