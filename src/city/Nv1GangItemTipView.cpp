/*
 * Fills the panel from one item and positions its parts by measuring them. Refresh is the single
 * entry: it checks the references, applies the text styles, then writes and lays out the title,
 * the property rows and the details text in that order. Each layout step reads preferred sizes, so
 * it has to follow the text and sprite changes it depends on. The rows' active flags carry the
 * choice of visible properties from Refresh to RefreshVisiblePropertyLayout. Placement works with
 * x from the left and y as a negative offset downwards.
 */
#include "src/city/Nv1GangItemTipView.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/QxItemInfo.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1GangItemTipView] ";
constexpr Color kBlack{0, 0, 0, 1};

bool IsArabic() { return Nv1LanguageSettings::CurrentLanguage() == Qx_Language_Type::Arabic; }

// Best fit is off and both directions overflow, so the font size set here is the one in force when
// the layout steps measure the text.
void Style(Text* text, int size, FontStyle style, TextAnchor alignment) {
  text->SetFontSize(size);
  text->SetFontStyle(style);
  text->SetColor(kBlack);
  text->SetAlignment(alignment);
  text->SetResizeTextForBestFit(false);
  text->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  text->SetVerticalOverflow(VerticalWrapMode::Overflow);
}

void Place(RectTransform* rect, float x, float y) { rect->SetAnchoredPosition({x, y}); }

}  // namespace

void Nv1GangItemTipView::Reflect(Reflector& r) {
  r.Field("itemNameText", itemNameText);
  r.Field("starImages", starImages);
  r.Field("crownImage", crownImage);
  r.Field("propertyRoots", propertyRoots);
  r.Field("propertyTitleImages", propertyTitleImages);
  r.Field("propertyValueTexts", propertyValueTexts);
  r.Field("identifyDetailsText", identifyDetailsText);
}

int Nv1GangItemTipView::GetRawPropertyValue(const QxItem& item, HERO_PRO_TYPE type) {
  switch (type) {
    case HERO_PRO_TYPE::HERO_PRO_HP: return item.hp;
    case HERO_PRO_TYPE::HERO_PRO_AP: return item.ap;
    case HERO_PRO_TYPE::HERO_PRO_DP: return item.dp;
    case HERO_PRO_TYPE::HERO_PRO_CRI: return item.cri;
    case HERO_PRO_TYPE::HERO_PRO_ATKSPEED: return item.atkSpeed;
    case HERO_PRO_TYPE::HERO_PRO_CRIDMG: return item.cridmg;
    default: return 0;
  }
}

// The default branch serves HERO_PRO_HP as well as any type without a title of its own.
std::string Nv1GangItemTipView::GetPropertyTitleSpriteName(HERO_PRO_TYPE type) {
  switch (type) {
    case HERO_PRO_TYPE::HERO_PRO_AP: return "text_ap";
    case HERO_PRO_TYPE::HERO_PRO_DP: return "text_dp";
    case HERO_PRO_TYPE::HERO_PRO_CRI: return "text_cri";
    case HERO_PRO_TYPE::HERO_PRO_ATKSPEED: return "text_spd";
    case HERO_PRO_TYPE::HERO_PRO_CRIDMG: return "text_dmg";
    default: return "text_hp";
  }
}

bool Nv1GangItemTipView::IsPercentageProperty(HERO_PRO_TYPE type) {
  return type == HERO_PRO_TYPE::HERO_PRO_CRI || type == HERO_PRO_TYPE::HERO_PRO_ATKSPEED ||
         type == HERO_PRO_TYPE::HERO_PRO_CRIDMG;
}

float Nv1GangItemTipView::TruncateToSourcePoint(float value) { return 2 * std::trunc(value / 2); }

Vector2 Nv1GangItemTipView::GetSourceNativeSpriteSize(const Sprite* sprite) {
  return sprite ? sprite->referenceSize() : Vector2{0, 0};
}

bool Nv1GangItemTipView::TryGetOwnSize(float& width, float& height) const {
  RectTransform* own = rectTransform();
  if (!own) {
    Log::Error(std::string(kTag) + "ItemTipView 缺少 RectTransform。", sceneObject());
    return false;
  }
  width = own->rect().width;
  height = own->rect().height;
  return true;
}

// The three property lists are indexed in parallel with PropertyTypes, so their sizes must match
// it exactly, while extra star images are accepted. The rest of Refresh dereferences these members
// on the strength of this check.
bool Nv1GangItemTipView::AreReferencesComplete() const {
  const size_t n = PropertyTypes.size();
  auto bound = [](const auto& list, size_t count) {
    if (list.size() < count) return false;
    for (size_t i = 0; i < count; ++i)
      if (!list[i]) return false;
    return true;
  };
  return itemNameText && bound(starImages, 3) && crownImage && propertyRoots.size() == n && bound(propertyRoots, n) &&
         propertyTitleImages.size() == n && bound(propertyTitleImages, n) && propertyValueTexts.size() == n &&
         bound(propertyValueTexts, n) && identifyDetailsText;
}

void Nv1GangItemTipView::Refresh(const std::shared_ptr<QxItemInfo>& itemInfo) {
  if (!AreReferencesComplete()) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return;
  }
  ConfigureSourceTextStyles();
  const QxItem* item = itemInfo ? itemInfo->item.get() : nullptr;
  Nv1GangWidgetUtility::SetActive(itemNameText->sceneObject(), item != nullptr);
  Nv1GangWidgetUtility::SetActive(identifyDetailsText->sceneObject(), item != nullptr);
  // Besides the name and details hidden above, stars, crown and rows are switched off here, so
  // nothing of the previous item stays visible.
  if (!item) {
    RefreshStars(0);
    for (const Ref<SceneObject>& row : propertyRoots) Nv1GangWidgetUtility::SetActive(row.get(), false);
    return;
  }
  itemNameText->SetText(item->name);
  RefreshStars(item->starLevel);
  RefreshTitleLayout();
  for (size_t i = 0; i < PropertyTypes.size(); ++i) {
    const int value = GetRawPropertyValue(*item, PropertyTypes[i]);
    // Zero and negative bonuses hide their row. The flag set here is what the row layout later
    // tests to close the gaps.
    Nv1GangWidgetUtility::SetActive(propertyRoots[i].get(), value > 0);
    if (value <= 0) continue;
    if (propertyTitleImages[i]) Nv1GangWidgetUtility::TrySetNativeSprite(propertyTitleImages[i].get(), GetPropertyTitleSpriteName(PropertyTypes[i]));
    // An HP bonus of 120 reads "+ 120", a critical bonus of 5 reads "+ 5%".
    if (propertyValueTexts[i])
      propertyValueTexts[i]->SetText("+ " + std::to_string(value) + (IsPercentageProperty(PropertyTypes[i]) ? "%" : ""));
  }
  RefreshVisiblePropertyLayout();
  identifyDetailsText->SetText(itemInfo->isIdentify ? item->GetIdentifyDetails()
                                                    : QxGameLocaleString::GetLocaleString("TIP_UN_IDENTIFY"));
  RefreshIdentifyDetailsLayout();
}

void Nv1GangItemTipView::ConfigureSourceTextStyles() {
  Style(itemNameText.get(), SourceTitleFontSize, FontStyle::Bold, IsArabic() ? TextAnchor::UpperRight : TextAnchor::UpperLeft);
  for (const Ref<Text>& value : propertyValueTexts)
    if (value) Style(value.get(), SourcePropertyFontSize, FontStyle::BoldAndItalic, TextAnchor::UpperLeft);
  Style(identifyDetailsText.get(), SourceIdentifyFontSize, FontStyle::BoldAndItalic, TextAnchor::UpperLeft);
}

void Nv1GangItemTipView::RefreshStars(int level) {
  for (size_t i = 0; i < starImages.size(); ++i)
    if (starImages[i])
      Nv1GangWidgetUtility::SetActive(starImages[i]->sceneObject(), Nv1GangItemSlotView::IsStarShown(static_cast<int>(i), level));
  if (crownImage) Nv1GangWidgetUtility::SetActive(crownImage->sceneObject(), Nv1GangItemSlotView::IsCrownShown(level));
}

// Tries sizes 30, 28 and so on down to 4 when the name is too wide at 32, and takes the first that
// is narrower than the limit. If none is, the name returns to 32 and overflows. A name exactly as
// wide as the limit at 32 is left alone.
void Nv1GangItemTipView::ResizeItemNameToSourceWidth(float maximumWidth) {
  Text* name = itemNameText.get();
  name->SetFontSize(SourceTitleFontSize);
  if (name->preferredWidth() > maximumWidth) {
    bool fitted = false;
    for (int size = SourceTitleFontSize - 2; size >= SourceMinimumTitleFontSize; size -= 2) {
      name->SetFontSize(size);
      if (name->preferredWidth() < maximumWidth) {
        fitted = true;
        break;
      }
    }
    if (!fitted) name->SetFontSize(SourceTitleFontSize);
  }
  // RefreshTitleLayout reads this size back to place the name and everything beside it.
  name->rectTransform()->SetSizeDelta({name->preferredWidth(), name->preferredHeight()});
}

void Nv1GangItemTipView::RefreshTitleLayout() {
  float w = 0, h = 0;
  if (!TryGetOwnSize(w, h)) return;
  const bool rtl = IsArabic();
  // For a panel 510 wide the limit is 387.6, snapped to 386, and the side margin below is 25.5,
  // snapped to 24.
  ResizeItemNameToSourceWidth(TruncateToSourcePoint(w * 0.76f));
  RectTransform* name = itemNameText->rectTransform();
  const Vector2 nameSize = name->sizeDelta();
  const float left = TruncateToSourcePoint(w * 0.05f);
  const float top = -TruncateToSourcePoint(h * 0.08f);
  const Vector2 firstStar = starImages[0] ? GetSourceNativeSpriteSize(starImages[0]->sprite().get()) : Vector2{0, 0};
  // The row is as high as the taller of the name and the first star at its unscaled size. Each
  // part is then centred in it: a star 28 high in a row of 40 starts 6 below the top.
  const float rowHeight = TruncateToSourcePoint(std::max(firstStar.y, nameSize.y));
  const float nameX = rtl ? w - left - nameSize.x : left;
  Place(name, nameX, top - TruncateToSourcePoint((rowHeight - nameSize.y) / 2));
  // Left to right, the cursor is the left edge of the next star: a name at 24 that is 101 wide
  // gives 24 + 100 + 4 = 128. In Arabic it is the right edge of the next star and moves left.
  float cursor = rtl ? nameX - SourceSmallHorizontalSpacing
                     : nameX + TruncateToSourcePoint(nameSize.x) + SourceSmallHorizontalSpacing;
  // Hidden stars are placed as well. The visible ones are always the first in the list, so this
  // leaves no holes between them.
  for (const Ref<Image>& star : starImages) {
    if (!star) continue;
    const Vector2 size = GetSourceNativeSpriteSize(star->sprite().get()) * SourceTitleDecorationScale;
    RectTransform* rect = star->rectTransform();
    rect->SetSizeDelta(size);
    const float y = top - TruncateToSourcePoint((rowHeight - size.y) / 2);
    if (rtl) {
      // Positions are left edges, so the star's width has to come off before it is placed and the
      // spacing after.
      cursor -= size.x;
      Place(rect, cursor, y);
      cursor -= SourceSmallHorizontalSpacing;
    } else {
      Place(rect, cursor, y);
      cursor += TruncateToSourcePoint(size.x) + SourceSmallHorizontalSpacing;
    }
  }
  const Vector2 crown = GetSourceNativeSpriteSize(crownImage->sprite().get()) * SourceTitleDecorationScale;
  RectTransform* crownRect = crownImage->rectTransform();
  crownRect->SetSizeDelta(crown);
  // The crown starts where the first star would, which cannot collide because the two are never
  // shown for the same level.
  const float crownX = rtl ? nameX - SourceSmallHorizontalSpacing - crown.x
                           : nameX + TruncateToSourcePoint(nameSize.x) + SourceSmallHorizontalSpacing;
  Place(crownRect, crownX, top - TruncateToSourcePoint((rowHeight - crown.y) / 2));
}

// Must run after Refresh has set the rows' active flags and texts, since inactive rows take no
// space and the value texts are measured here.
void Nv1GangItemTipView::RefreshVisiblePropertyLayout() {
  float w = 0, h = 0;
  if (!TryGetOwnSize(w, h)) return;
  const bool rtl = IsArabic();
  float cursor = rtl ? w - TruncateToSourcePoint(w * 0.05f) : TruncateToSourcePoint(w * 0.05f);
  const float y = -TruncateToSourcePoint(h * 0.36f);
  for (size_t i = 0; i < PropertyTypes.size(); ++i) {
    SceneObject* root = propertyRoots[i].get();
    if (!root || !root->activeSelf()) continue;
    Image* title = propertyTitleImages[i].get();
    Text* value = propertyValueTexts[i].get();
    if (!title || !value || !root->rectTransform()) {
      Log::Error(std::string(kTag) + "Property_" + std::to_string(i) + " 缺少标题或数值节点。", sceneObject());
      continue;
    }
    RectTransform* valueRect = value->rectTransform();
    valueRect->SetSizeDelta({value->preferredWidth(), value->preferredHeight()});
    const Vector2 titleSize = title->rectTransform()->sizeDelta();
    const Vector2 valueSize = valueRect->sizeDelta();
    // A title 30 wide and a value 41 wide give 30 + 4 + 41 = 75, snapped to 74.
    const float rowWidth = TruncateToSourcePoint(titleSize.x + SourceSmallHorizontalSpacing + valueSize.x);
    const float rowHeight = TruncateToSourcePoint(std::max(titleSize.y, valueSize.y));
    RectTransform* rowRect = root->rectTransform();
    rowRect->SetSizeDelta({rowWidth, rowHeight});
    // Title and value are placed relative to their row, so moving the row below carries both
    // along.
    Place(title->rectTransform(), 0, -TruncateToSourcePoint((rowHeight - titleSize.y) / 2));
    Place(valueRect, TruncateToSourcePoint(titleSize.x + SourceSmallHorizontalSpacing),
          -TruncateToSourcePoint((rowHeight - valueSize.y) / 2));
    // In a panel 510 wide, a row of 74 sits at 24 and the next starts at 24 + 74 + 12 = 110. In
    // Arabic the cursor starts at 486, the row sits at 412 and the next one ends at 400.
    if (rtl) {
      Place(rowRect, cursor - rowWidth, y);
      cursor -= rowWidth + SourcePropertySpacing;
    } else {
      Place(rowRect, cursor, y);
      cursor += rowWidth + SourcePropertySpacing;
    }
  }
}

void Nv1GangItemTipView::RefreshIdentifyDetailsLayout() {
  float w = 0, h = 0;
  if (!TryGetOwnSize(w, h)) return;
  const bool rtl = IsArabic();
  Text* details = identifyDetailsText.get();
  // The single-line width decides whether the text wraps, so it is measured with overflow on.
  details->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  const float preferred = details->preferredWidth();
  const float maximum = TruncateToSourcePoint(w * 0.9f);
  // Text exactly as wide as the limit already wraps. A panel so narrow that the limit snaps to 0
  // never wraps, which avoids a box without width.
  const bool wraps = maximum > 0 && preferred >= maximum;
  RectTransform* rect = details->rectTransform();
  float width = preferred;
  if (wraps) {
    details->SetHorizontalOverflow(HorizontalWrapMode::Wrap);
    width = maximum;
  }
  details->SetAlignment(rtl && !wraps ? TextAnchor::UpperRight : TextAnchor::UpperLeft);
  // The width goes in first because the height of wrapped text depends on it; only then is the
  // preferred height read and applied.
  rect->SetSizeDelta({width, rect->sizeDelta().y});
  rect->SetSizeDelta({width, details->preferredHeight()});
  const float left = TruncateToSourcePoint(w * 0.05f);
  // In Arabic the box is shifted so that its right edge keeps the same margin from the panel's
  // right side.
  Place(rect, rtl ? w - left - width : left, -TruncateToSourcePoint(h * 0.58f));
}

}  // namespace nv1::game
