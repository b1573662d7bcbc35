#pragma once
// The item details panel of the gang screen (the shop shows its selected item with it too): the
// name with 1 to 3 stars or a crown, up to six property rows (a title image and "+ value", the
// shown rows closing up 12 units apart) and the special effect's text, all laid out from the
// panel's own rectangle in snapped source points (2 design units), right to left in Arabic.
// A panel with incomplete references logs once per refresh and shows nothing.
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "src/data/HERO_PRO_TYPE.h"

namespace nv1 {
class Image;
class Sprite;
class Text;
}  // namespace nv1

namespace nv1::game {

class QxItem;
class QxItemInfo;

class Nv1GangItemTipView final : public Component {
  NV1_COMPONENT(Nv1GangItemTipView)
 public:
  static constexpr std::array<HERO_PRO_TYPE, 6> PropertyTypes = {
      HERO_PRO_TYPE::HERO_PRO_HP,  HERO_PRO_TYPE::HERO_PRO_AP,       HERO_PRO_TYPE::HERO_PRO_DP,
      HERO_PRO_TYPE::HERO_PRO_CRI, HERO_PRO_TYPE::HERO_PRO_ATKSPEED, HERO_PRO_TYPE::HERO_PRO_CRIDMG};
  static constexpr float CanvasReferencePixelsPerUnit = 100;
  static constexpr int SourceTitleFontSize = 32;
  static constexpr int SourceMinimumTitleFontSize = 4;
  static constexpr int SourcePropertyFontSize = 24;
  static constexpr int SourceIdentifyFontSize = 20;
  static constexpr float SourceTitleDecorationScale = 0.7f;
  static constexpr float SourceSmallHorizontalSpacing = 4;
  static constexpr float SourcePropertySpacing = 12;

  Ref<Text> itemNameText;
  std::vector<Ref<Image>> starImages;  // at least 3
  Ref<Image> crownImage;
  std::vector<Ref<SceneObject>> propertyRoots;    // one per property type
  std::vector<Ref<Image>> propertyTitleImages;    // one per property type
  std::vector<Ref<Text>> propertyValueTexts;      // one per property type
  Ref<Text> identifyDetailsText;

  // The item's details, or an empty panel for null or an item without definition.
  void Refresh(const std::shared_ptr<QxItemInfo>& itemInfo);

  // The raw bonus of the six shown types (no special effect added); 0 for any other type.
  static int GetRawPropertyValue(const QxItem& item, HERO_PRO_TYPE type);
  static std::string GetPropertyTitleSpriteName(HERO_PRO_TYPE type);
  static bool IsPercentageProperty(HERO_PRO_TYPE type);
  // 2 x trunc(x / 2): 75.9 gives 74, -13 gives -12.
  static float TruncateToSourcePoint(float value);
  // Pixel size / pixels per unit x 100 (100 pixels per unit when not positive); (0, 0) for none.
  static Vector2 GetSourceNativeSpriteSize(const Sprite* sprite);

  void Reflect(Reflector& r) override;

 private:
  bool AreReferencesComplete() const;
  // The panel's own size; false, logged, without its rectangle (the layout step is skipped).
  bool TryGetOwnSize(float& width, float& height) const;
  void ConfigureSourceTextStyles();
  void RefreshStars(int level);
  void RefreshTitleLayout();
  void ResizeItemNameToSourceWidth(float maximumWidth);
  void RefreshVisiblePropertyLayout();
  void RefreshIdentifyDetailsLayout();
};

}  // namespace nv1::game
