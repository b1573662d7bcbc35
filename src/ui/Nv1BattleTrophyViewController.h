#pragma once
// The won-item card ("Nv1BattleTrophyView"): a title, the item's icon, a marker while it is not
// identified, its rarity as up to three stars or (four stars and up) a pulsing crown, its name
// shrunk in steps until it fits and a row for each bonus above zero, all stacked top-centred in
// a panel that grows to hold them. The battle shows it after a victory or an arena stage that won
// an item; the city shows it on its own for an advert's reward, with its own title key (so it
// lives below both screens, with its modal base). The close button works as soon as it is shown.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "src/ui/Nv1BattleModalViewController.h"

namespace nv1::game {

class QxItemInfo;

class Nv1BattleTrophyViewController final : public Nv1BattleModalViewController {
  NV1_COMPONENT(Nv1BattleTrophyViewController)

 public:
  static constexpr const char* PrefabName = "Nv1BattleTrophyView";
  static constexpr const char* DefaultTitleKey = "BTV_TROPHY_TITLE";
  static constexpr float PanelWidth = 422.7465f;
  static constexpr float PanelTopPadding = 28.183098f;
  static constexpr float PanelBottomPadding = 28.183098f;
  static constexpr float ContentVerticalSpacing = 9.394366f;
  static constexpr float ItemNameMaxWidthRatio = 0.9f;
  static constexpr float StarVerticalStepRatio = 0.9f;
  static constexpr float ItemMarkerSourceScale = 0.7f;
  static constexpr float PropertyIconToTitleSpacing = 2.3485916f;
  static constexpr float PropertyTitleToValueSpacing = 4.697183f;
  static constexpr float PropertyVerticalSpacing = 4.697183f;
  static constexpr int TitleFontSize = 38;
  static constexpr int PropertyValueFontSize = 23;
  static constexpr int ItemNameSourceFontSize = 14;
  static constexpr int ItemNameMinimumSourceFontSize = 2;
  static constexpr float SourceUIKitToDesignScale = 2.3485916f;
  static constexpr float CrownPulseHalfDuration = 0.5f;
  static constexpr float CrownPulseSizeDelta = 9.394366f;
  static constexpr size_t PropertyCount = 6;
  // Row order: hp, ap, dp, cri, spd (attack speed), dmg (critical damage); the last three are
  // percentages.
  static constexpr std::array<const char*, PropertyCount> PropertySpriteSuffixes = {"hp", "ap", "dp", "cri", "spd", "dmg"};

  // An empty key means the default title. False, with an error, for an incomplete template or
  // a missing item: the owner treats the modal as absent.
  bool Initialize(std::shared_ptr<QxItemInfo> itemInfo, Action closedCallback, const std::string& titleLocaleKey = "");

  // The name's font size for a source size: n x 2.3485916 to the nearest integer, halves to even.
  static int ItemNameFontSize(int sourceSize);
  // The crown's pulse at a time: 0 at 0 s, 1 at 0.5 s, 0 again at 1 s, and so on.
  static float CrownPulse(float elapsedSeconds);

  void Reflect(Reflector& r) override;

 protected:
  void OnShown() override;

 private:
  bool HasAllReferences() const;
  void LayoutMarkers();
  void FitItemName();
  Vector2 LayoutProperties();
  void RefreshSourceLayout();
  Task<void> PlayCrownPulseAsync(CancellationToken token);

  Ref<Image> panelImage;
  Ref<Text> titleText;
  Ref<Image> itemIconImage;
  Ref<SceneObject> identifyIndicator;
  std::vector<Ref<Image>> itemStarImages;
  Ref<Image> itemCrownImage;
  Ref<Text> itemNameText;
  std::vector<Ref<SceneObject>> propertyRoots;
  std::vector<Ref<Image>> propertyIconImages;
  std::vector<Ref<Image>> propertyTitleImages;
  std::vector<Ref<Text>> propertyValueTexts;
  Vector2 crownBaseSize;
  std::shared_ptr<QxItemInfo> itemInfo;
};

}  // namespace nv1::game
