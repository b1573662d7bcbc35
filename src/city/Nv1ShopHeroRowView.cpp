/*
 * Binds one hero to a row of slots and comparison columns. Initialize checks every reference up
 * front, and the later methods rely on that through `initialized` instead of testing each part
 * again. Refresh stores the hero and redraws portrait and slots; ShowComparison then measures a
 * candidate item against what that stored hero wears. Each Refresh also wipes the comparison, so
 * it has to be shown again afterwards.
 */
#include "src/city/Nv1ShopHeroRowView.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/city/Nv1ShopItemComparisonView.h"
#include "src/city/Nv1ShopItemSlotView.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemInfo.h"

namespace nv1::game {

void Nv1ShopHeroRowView::Reflect(Reflector& r) {
  r.Field("rowIndex", rowIndex);
  r.Field("heroPortraitImage", heroPortraitImage);
  r.Field("emptyHeroRoot", emptyHeroRoot);
  r.Field("equipmentSlots", equipmentSlots);
  r.Field("comparisonViews", comparisonViews);
}

bool Nv1ShopHeroRowView::Initialize(Nv1ShopViewController* owner) {
  initialized = false;
  auto present = [](const auto& ref) { return static_cast<bool>(ref); };
  if (!heroPortraitImage || !emptyHeroRoot || equipmentSlots.size() != 3 || comparisonViews.size() != 3 ||
      !std::all_of(equipmentSlots.begin(), equipmentSlots.end(), present) ||
      !std::all_of(comparisonViews.begin(), comparisonViews.end(), present)) {
    Log::Error("[Nv1ShopHeroRowView] prefab 头像、装备格或比较列引用不完整: " + sceneObject()->name(), sceneObject());
    return false;
  }
  for (const Ref<Nv1ShopItemSlotView>& slot : equipmentSlots) slot->Initialize(owner);
  bool columnsReady = true;
  // `&=` does not short-circuit, so the columns after a failed one are still initialised.
  for (const Ref<Nv1ShopItemComparisonView>& column : comparisonViews) columnsReady &= column->Initialize();
  // A column that cannot initialise has logged why; the row keeps working without comparisons.
  (void)columnsReady;
  initialized = true;
  return true;
}

void Nv1ShopHeroRowView::ClearComparisons() {
  for (const Ref<Nv1ShopItemComparisonView>& column : comparisonViews)
    if (column) column->Clear();
}

// A null hero is valid: it swaps the portrait for the empty marker and refreshes every slot with
// no item.
void Nv1ShopHeroRowView::Refresh(std::shared_ptr<QxHero> rowHero) {
  if (!initialized) return;
  hero = std::move(rowHero);
  ClearComparisons();
  Nv1GangWidgetUtility::SetActive(heroPortraitImage->sceneObject(), hero != nullptr);
  Nv1GangWidgetUtility::SetActive(emptyHeroRoot.get(), hero == nullptr);
  if (hero && Nv1GangWidgetUtility::TrySetNativeSprite(heroPortraitImage.get(), hero->GetHeaderSpriteName())) {
    RectTransform* portrait = heroPortraitImage->rectTransform();
    RectTransform* row = rectTransform();
    // Read after the native sprite is set, so the centring uses the new portrait's size. If no
    // sprite loads, the whole block is skipped and the portrait keeps its place.
    const Vector2 size = portrait->sizeDelta();
    const float rowY = row ? row->anchoredPosition().y : 0;
    // Centres the portrait in a 148 by 86 cell; a width of 101 gives x = floor(23.5) = 23. Adding
    // `rowY` cancels the row's own offset: with row index 1, height 70 and `rowY` -100, y is
    // -(-100 + 14 + 86 + 8) = -8, which together with the row's -100 makes -108, the cell position
    // counted from the top.
    portrait->SetAnchoredPosition(
        {std::floor((SourcePortraitAreaWidth - size.x) / 2),
         -(rowY + SourcePortraitInitialTop + SourcePortraitRowHeight * static_cast<float>(rowIndex) +
           (SourcePortraitRowHeight - size.y) / 2)});
  }
  for (const Ref<Nv1ShopItemSlotView>& slot : equipmentSlots)
    slot->Refresh(hero ? hero->GetItemByPos(slot->EquipmentPosition()) : nullptr, nullptr);
}

// The old comparison is cleared before the candidate is judged, so a null item, an empty row or an
// item for another hero leaves no stale arrows.
void Nv1ShopHeroRowView::ShowComparison(const QxItem* candidate) {
  if (!initialized) return;
  ClearComparisons();
  if (!candidate || !hero || !candidate->IsItemForHero(hero.get())) return;
  for (const Ref<Nv1ShopItemComparisonView>& column : comparisonViews) {
    if (column->EquipmentPosition() != candidate->equipPos) continue;
    std::shared_ptr<QxItemInfo> worn = hero->GetItemByPos(candidate->equipPos);
    // With nothing worn at that place the column gets null and counts each worn value as 0, so
    // every positive value of the candidate shows as a gain. Only the first column for the place
    // is filled.
    column->Refresh(candidate, worn ? worn->item.get() : nullptr);
    return;
  }
}

void Nv1ShopHeroRowView::ClearHighlights() {
  if (!initialized) return;
  for (const Ref<Nv1ShopItemSlotView>& slot : equipmentSlots) slot->SetHighlighted(false);
}

// Gives null for every place until Initialize has succeeded.
Nv1ShopItemSlotView* Nv1ShopHeroRowView::GetEquipmentSlot(EQUIP_POS position) const {
  if (!initialized) return nullptr;
  for (const Ref<Nv1ShopItemSlotView>& slot : equipmentSlots)
    if (slot && slot->EquipmentPosition() == position) return slot.get();
  return nullptr;
}

}  // namespace nv1::game
