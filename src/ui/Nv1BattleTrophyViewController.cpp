/*
 * Fills the won-item card once, then stacks it from top to bottom. Initialize checks the
 * references, takes the item data, sets sprites and texts and decides which stars, crown and bonus
 * rows are active; RefreshSourceLayout then measures those pieces and derives each position from
 * the heights above it, so contents have to be in place before the layout runs. The crown's base
 * size, recorded after LayoutMarkers has sized it, is shared with the pulse that OnShown starts,
 * which works from that size in each frame and restores it at the end.
 */
#include "src/ui/Nv1BattleTrophyViewController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Waits.h"
#include "engine/render/Sprite.h"
#include "src/app/QxGameLocaleString.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemInfo.h"

namespace nv1::game {

namespace {

constexpr const char* kTag = "[Nv1BattleTrophyViewController]";

// Both anchors go to one point, so the rect does not stretch with its parent and its sizeDelta is
// its real size, which SizeOf and the layout sums count on.
void Place(RectTransform* rect, Vector2 anchor, Vector2 pivot, Vector2 position) {
  rect->SetAnchorMin(anchor);
  rect->SetAnchorMax(anchor);
  rect->SetPivot(pivot);
  rect->SetAnchoredPosition(position);
}

// `top` is a distance down from the parent's top edge, while y grows upwards, hence the sign: 28
// becomes y = -28.
void PlaceTopCentre(RectTransform* rect, float top) { Place(rect, {0.5f, 1}, {0.5f, 1}, {0, -top}); }

// The image resized to its sprite's pixels (counted at 100 per unit) x 1.1742958 x scale; false,
// with an error, without a sprite.
bool SetNaturalSize(Image* image, float scale) {
  const std::shared_ptr<Sprite>& sprite = image->sprite();
  // Without a sprite the rect keeps the size it had, and LayoutMarkers still places it at that
  // size.
  if (!sprite) {
    Log::Error(std::string(kTag) + " 无法按自然尺寸校准缺失的 Sprite。", image->sceneObject());
    return false;
  }
  image->rectTransform()->SetSizeDelta(sprite->referenceSize() *
                                       (Nv1BattleModalViewController::SourceSpriteToDesignScale * scale));
  return true;
}

Vector2 SizeOf(const Component* c) { return c->rectTransform()->sizeDelta(); }

// Puts the crown back on its base size when the pulse ends, however it ends.
struct CrownRestore {
  Ref<Image> crown;
  Vector2 base;
  ~CrownRestore() {
    // The crown can be gone before the pulse ends, so the reference is tested first.
    if (crown) crown->rectTransform()->SetSizeDelta(base);
  }
};

}  // namespace

// The base call registers the modal's own fields too; without it only the card's would reach the
// reflector. crownBaseSize and itemInfo are left out because Initialize sets them at run time.
void Nv1BattleTrophyViewController::Reflect(Reflector& r) {
  Nv1BattleModalViewController::Reflect(r);
  r.Field("panelImage", panelImage);
  r.Field("titleText", titleText);
  r.Field("itemIconImage", itemIconImage);
  r.Field("identifyIndicator", identifyIndicator);
  r.Field("itemStarImages", itemStarImages);
  r.Field("itemCrownImage", itemCrownImage);
  r.Field("itemNameText", itemNameText);
  r.Field("propertyRoots", propertyRoots);
  r.Field("propertyIconImages", propertyIconImages);
  r.Field("propertyTitleImages", propertyTitleImages);
  r.Field("propertyValueTexts", propertyValueTexts);
}

bool Nv1BattleTrophyViewController::HasAllReferences() const {
  if (!panelImage || !titleText || !itemIconImage || !identifyIndicator || !itemCrownImage || !itemNameText) return false;
  // The loops below index three stars and PropertyCount rows without checking bounds, so the list
  // sizes are settled here, once.
  if (itemStarImages.size() != 3 || propertyRoots.size() != PropertyCount || propertyIconImages.size() != PropertyCount ||
      propertyTitleImages.size() != PropertyCount || propertyValueTexts.size() != PropertyCount)
    return false;
  // A list of the right length can still hold unset references, so each entry is tested as well.
  auto all = [](const auto& list) { return std::all_of(list.begin(), list.end(), [](const auto& ref) { return bool(ref); }); };
  return all(itemStarImages) && all(propertyRoots) && all(propertyIconImages) && all(propertyTitleImages) &&
         all(propertyValueTexts);
}

bool Nv1BattleTrophyViewController::Initialize(std::shared_ptr<QxItemInfo> info, Action closedCallback,
                                                const std::string& titleLocaleKey) {
  if (!InitializeModal(std::move(closedCallback))) return false;
  // Past this point the references, the info and its item are dereferenced without further tests.
  if (!HasAllReferences() || !info || !info->item) {
    Log::Error(std::string(kTag) + " prefab 引用或奖励物品数据不完整。", sceneObject());
    return false;
  }
  // The member shares ownership of the data, which keeps the `item` reference below valid. `info`
  // is empty after the move, so only itemInfo may be read from here on.
  itemInfo = std::move(info);
  const QxItem& item = *itemInfo->item;
  ApplySourceSprite(panelImage.get(), "info", 1);
  titleText->SetText(QxGameLocaleString::GetLocaleString(titleLocaleKey.empty() ? DefaultTitleKey : titleLocaleKey));
  ApplySourceSprite(itemIconImage.get(), item.GetIconSpriteName(), 1);
  // Has to come before crownBaseSize is read, because it gives the crown the size that the pulse
  // starts from and returns to.
  LayoutMarkers();
  identifyIndicator->SetActive(!itemInfo->isIdentify);
  crownBaseSize = SizeOf(itemCrownImage.get());
  // Level 2 lights the stars at index 0 and 1; level 0 lights none. From level 4 the stars are all
  // off and the crown stands in for them.
  for (int i = 0; i < 3; ++i) itemStarImages[i]->sceneObject()->SetActive(i < item.starLevel && item.starLevel < 4);
  itemCrownImage->sceneObject()->SetActive(item.starLevel > 3);
  itemCrownImage->rectTransform()->SetSizeDelta(crownBaseSize);
  itemNameText->SetText(item.name);

  // The order must match PropertySpriteSuffixes, as one index picks the value, the sprites and the
  // percent sign. A cri of 5 is index 3: it shows "+5%" with "bt_att_cri" and "text_cri".
  const int values[PropertyCount] = {item.hp, item.ap, item.dp, item.cri, item.atkSpeed, item.cridmg};
  for (size_t i = 0; i < PropertyCount; ++i) {
    // A bonus of zero or less turns its row off, and LayoutProperties skips rows that are off, so
    // no gap is left.
    propertyRoots[i]->SetActive(values[i] > 0);
    if (values[i] <= 0) continue;
    const std::string suffix = PropertySpriteSuffixes[i];
    ApplySourceSprite(propertyIconImages[i].get(), "bt_att_" + suffix, 1);
    ApplySourceSprite(propertyTitleImages[i].get(), "text_" + suffix, 1);
    propertyValueTexts[i]->SetText("+" + std::to_string(values[i]) + (i >= 3 ? "%" : ""));
  }
  // Runs last because it measures the texts and sprites set above and reads the rows' active
  // flags.
  RefreshSourceLayout();
  MarkInitialized();
  return true;
}

void Nv1BattleTrophyViewController::LayoutMarkers() {
  const Vector2 topRight{1, 1}, centre{0.5f, 0.5f};
  for (int i = 0; i < 3; ++i) {
    Image* star = itemStarImages[i].get();
    SetNaturalSize(star, 1);
    // Each star sits nine tenths of a star's height below the one before, so they overlap
    // slightly: with a height of 30 the centres are at 0, -27 and -54.
    Place(star->rectTransform(), topRight, centre, {0, -StarVerticalStepRatio * SizeOf(star).y * static_cast<float>(i)});
  }
  // A sprite 40 pixels wide comes out at 40 x 1.1742958 x 0.7, about 32.9.
  SetNaturalSize(itemCrownImage.get(), ItemMarkerSourceScale);
  Place(itemCrownImage->rectTransform(), topRight, centre, {0, 0});
  auto* marker = identifyIndicator->GetComponent<Image>();
  // The marker is handled last, so leaving here skips nothing but its own size and place.
  if (!marker) {
    Log::Error(std::string(kTag) + " IdentifyIndicator 缺少 Image 组件。", identifyIndicator.get());
    return;
  }
  SetNaturalSize(marker, ItemMarkerSourceScale);
  Place(marker->rectTransform(), centre, centre, {0, 0});
}

int Nv1BattleTrophyViewController::ItemNameFontSize(int sourceSize) {
  // Source size 14 gives 32.88 and so 33; the smallest, 2, gives 4.70 and so 5.
  return static_cast<int>(std::nearbyint(static_cast<float>(sourceSize) * SourceUIKitToDesignScale));
}

void Nv1BattleTrophyViewController::FitItemName() {
  Text* name = itemNameText.get();
  const int baseSize = ItemNameFontSize(ItemNameSourceFontSize);
  // About 380.5 units, nine tenths of the panel's width.
  const float limit = PanelWidth * ItemNameMaxWidthRatio;
  name->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  name->SetVerticalOverflow(VerticalWrapMode::Overflow);
  name->SetResizeTextForBestFit(false);
  name->SetFontSize(baseSize);
  int source = ItemNameSourceFontSize;
  // Stepping the source size rather than the final one makes the font go 33, 31, 28 and on down to
  // 5. A width equal to the limit still counts as too wide.
  while (name->preferredWidth() >= limit && source > ItemNameMinimumSourceFontSize) {
    --source;
    name->SetFontSize(ItemNameFontSize(source));
  }
  // Too long even at the smallest size: it is shown at the base size, overflowing.
  if (name->preferredWidth() >= limit) name->SetFontSize(baseSize);
  // Comes after the last font change, so the box matches the text as shown and the heights below
  // it add up.
  FitTextToPreferredSize(name);
}

// Stacks the active rows from the top of their block and returns the block's size: the widest row,
// and the sum of row heights with a spacing after each, the last included. Two rows 30 high give 2
// x 34.697 = 69.39; no rows give zero.
Vector2 Nv1BattleTrophyViewController::LayoutProperties() {
  float y = 0, maxWidth = 0;
  for (size_t i = 0; i < PropertyCount; ++i) {
    if (!propertyRoots[i]->activeSelf()) continue;
    RectTransform* row = propertyRoots[i]->rectTransform();
    if (!row) {
      Log::Error(std::string(kTag) + " 属性行 " + std::to_string(i) + " 缺少 RectTransform，已跳过。", propertyRoots[i].get());
      continue;
    }
    Text* value = propertyValueTexts[i].get();
    value->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
    value->SetVerticalOverflow(VerticalWrapMode::Overflow);
    value->SetFontSize(PropertyValueFontSize);
    // The value's box has to be fitted before SizeOf reads it below.
    FitTextToPreferredSize(value);
    const Vector2 icon = SizeOf(propertyIconImages[i].get()), title = SizeOf(propertyTitleImages[i].get()),
                  text = SizeOf(value);
    const float h = std::max({icon.y, title.y, text.y});
    row->SetSizeDelta({icon.x + title.x + text.x, h});
    Place(row, {0, 1}, {0, 1}, {0, -y});
    // Left edges of icon, title and value: an icon 20 wide and a title 40 wide give 0, 22.35 and
    // 67.05.
    const float xs[3] = {0, icon.x + PropertyIconToTitleSpacing,
                         icon.x + PropertyIconToTitleSpacing + title.x + PropertyTitleToValueSpacing};
    const Component* children[3] = {propertyIconImages[i].get(), propertyTitleImages[i].get(), value};
    // Centres each child in the row's height: a child 20 high in a row of 30 starts 5 below the
    // row's top.
    for (int c = 0; c < 3; ++c)
      Place(children[c]->rectTransform(), {0, 1}, {0, 1}, {xs[c], -(h - SizeOf(children[c]).y) / 2});
    maxWidth = std::max(maxWidth, row->sizeDelta().x);
    y += h + PropertyVerticalSpacing;
  }
  return {maxWidth, y};
}

void Nv1BattleTrophyViewController::RefreshSourceLayout() {
  titleText->SetHorizontalOverflow(HorizontalWrapMode::Overflow);
  titleText->SetVerticalOverflow(VerticalWrapMode::Overflow);
  titleText->SetFontSize(TitleFontSize);
  FitTextToPreferredSize(titleText.get());
  FitItemName();
  const Vector2 block = LayoutProperties();

  RectTransform* panel = panelImage->rectTransform();
  Place(panel, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0});
  PlaceTopCentre(titleText->rectTransform(), PanelTopPadding);
  // Each top is the previous top plus that piece's height and one spacing; a title 40 high puts
  // the icon at 40 + 9.39 + 28.18 = 77.58.
  const float iconTop = SizeOf(titleText.get()).y + ContentVerticalSpacing + PanelTopPadding;
  PlaceTopCentre(itemIconImage->rectTransform(), iconTop);
  const float nameTop = iconTop + SizeOf(itemIconImage.get()).y + ContentVerticalSpacing;
  PlaceTopCentre(itemNameText->rectTransform(), nameTop);

  // The first root's parent is taken as the block for all the rows, so they must share it: moving
  // and sizing it is what places them on the card.
  SceneObject* container = propertyRoots[0]->parent();
  RectTransform* blockRect = container ? container->rectTransform() : nullptr;
  if (!blockRect) {
    Log::Error(std::string(kTag) + " 属性根节点缺少 RectTransform。", sceneObject());
    return;
  }
  const float blockTop = nameTop + SizeOf(itemNameText.get()).y + ContentVerticalSpacing;
  blockRect->SetSizeDelta(block);
  PlaceTopCentre(blockRect, blockTop);
  // The panel's height comes last, as it needs the top and height of the block, the lowest piece.
  panel->SetSizeDelta({PanelWidth, block.y + blockTop + PanelBottomPadding});
}

float Nv1BattleTrophyViewController::CrownPulse(float elapsedSeconds) {
  // A triangle wave with a period of one second: 0.25 s gives r = 0.5 and a result of 0.5, 0.75 s
  // gives r = 1.5 and 0.5 again. The clamp turns a negative time into 0.
  const float r = std::clamp(std::fmod(2 * elapsedSeconds, 2.0f), 0.0f, 2.0f);
  return 1 - std::abs(r - 1);
}

void Nv1BattleTrophyViewController::OnShown() {
  SetScreenButtonInteractable(true);
  // The crown is active only from level 4, so a card with stars starts no pulse.
  if (itemCrownImage && itemCrownImage->sceneObject()->activeSelf())
    StartPresentation([this](CancellationToken token) { return PlayCrownPulseAsync(std::move(token)); });
}

Task<void> Nv1BattleTrophyViewController::PlayCrownPulseAsync(CancellationToken token) {
  // Lives in the coroutine's frame, so its destructor runs when cancellation throws as well as on
  // a plain return.
  CrownRestore restore{itemCrownImage, crownBaseSize};
  float elapsed = 0;
  for (;;) {
    token.ThrowIfCancellationRequested();
    if (!restore.crown) co_return;
    const float q = CrownPulse(elapsed);
    // Reckoned from the base size and not the current one, so the growth never adds up over
    // frames; at the peak the crown is 9.39 wider and taller.
    restore.crown->rectTransform()->SetSizeDelta(crownBaseSize + Vector2{CrownPulseSizeDelta, CrownPulseSizeDelta} * q);
    elapsed += Time::unscaledDeltaTime();
    co_await NextFrame(token);
  }
}

}  // namespace nv1::game
