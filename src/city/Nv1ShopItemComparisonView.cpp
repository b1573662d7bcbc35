/*
 * Draws, for one equipment place, which properties a candidate item would raise or lower.
 * Initialize checks the three parallel lists and sets `ready`, without which Refresh does nothing.
 * Refresh walks the property types in order, hides rows without a useful difference, stacks the
 * others without gaps, and finally sizes and places the column beside its slot. Clear is the
 * neutral state used at start, for a null candidate and after an error.
 */
#include "src/city/Nv1ShopItemComparisonView.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Image.h"
#include "src/city/Nv1GangRoleView.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/QxItem.h"

namespace nv1::game {
namespace {

constexpr EnumMember kEquipPosMembers[] = {{"EQUIP_POS_HAND", 1}, {"EQUIP_POS_NECKLACE", 2}, {"EQUIP_POS_RING", 3}};
constexpr const char* kTag = "[Nv1ShopItemComparisonView] ";
// Index i means the same property in the type table and in the three template lists, so their
// lengths and order must agree.
constexpr size_t kRows = Nv1ShopItemComparisonView::ComparisonPropertyTypes.size();

}  // namespace

void Nv1ShopItemComparisonView::Reflect(Reflector& r) {
  r.Field("equipmentPosition", equipmentPosition, kEquipPosMembers);
  r.Field("comparisonRoots", comparisonRoots);
  r.Field("propertyImages", propertyImages);
  r.Field("directionImages", directionImages);
}

bool Nv1ShopItemComparisonView::Initialize() {
  ready = false;
  comparisonRootRect = rectTransform();
  if (comparisonRoots.size() != kRows || propertyImages.size() != kRows || directionImages.size() != kRows ||
      !comparisonRootRect) {
    Log::Error(std::string(kTag) + "prefab 六属性引用数量或挂载矩形不正确: " + sceneObject()->name(), sceneObject());
    return false;
  }
  for (size_t i = 0; i < kRows; ++i) {
    if (!comparisonRoots[i] || !propertyImages[i] || !directionImages[i]) {
      Log::Error(std::string(kTag) + "prefab 比较项引用不完整: " + sceneObject()->name() + ", index=" + std::to_string(i),
                 sceneObject());
      return false;
    }
  }
  ready = true;
  // Hides whatever rows the template left active, so the column starts empty.
  Clear();
  return true;
}

bool Nv1ShopItemComparisonView::IsRowShown(size_t index) const {
  return index < comparisonRoots.size() && comparisonRoots[index] && comparisonRoots[index]->activeSelf();
}

// Only x is reset, to the slot's left edge; the y from the template is kept. The rectangle is
// known only once Initialize has run, hence the test.
void Nv1ShopItemComparisonView::Clear() {
  for (const Ref<SceneObject>& row : comparisonRoots) Nv1GangWidgetUtility::SetActive(row.get(), false);
  if (!comparisonRootRect) return;
  comparisonRootRect->SetAnchoredPosition(
      {GetSourceEquipmentGridLeft(equipmentPosition), comparisonRootRect->anchoredPosition().y});
  comparisonRootRect->SetSizeDelta({0, 0});
}

void Nv1ShopItemComparisonView::Refresh(const QxItem* candidateItem, const QxItem* equippedItem) {
  if (!ready) return;  // a column that failed its Initialize stays as it is
  if (!candidateItem) {
    Clear();
    return;
  }
  int cursor = 0;
  float width = 0;
  for (size_t i = 0; i < kRows && i < comparisonRoots.size(); ++i) {
    const HERO_PRO_TYPE type = ComparisonPropertyTypes[i];
    const int a = static_cast<int>(candidateItem->GetValue(type));
    const int b = equippedItem ? static_cast<int>(equippedItem->GetValue(type)) : 0;
    // Equal values say nothing, and neither do two values at or below 0: 0 against -3 is hidden,
    // while 5 against 0 gets an up arrow.
    if (a == b || (a <= 0 && b <= 0)) {
      Nv1GangWidgetUtility::SetActive(comparisonRoots[i].get(), false);
      continue;
    }
    Image* icon = i < propertyImages.size() ? propertyImages[i].get() : nullptr;
    Image* arrow = i < directionImages.size() ? directionImages[i].get() : nullptr;
    RectTransform* rowRect = comparisonRoots[i] ? comparisonRoots[i]->rectTransform() : nullptr;
    RectTransform* iconRect = icon ? icon->rectTransform() : nullptr;
    RectTransform* arrowRect = arrow ? arrow->rectTransform() : nullptr;
    if (!rowRect || !iconRect || !arrowRect) {
      Log::Error(std::string(kTag) + "比较项缺少 RectTransform: " + sceneObject()->name() + ", index=" + std::to_string(i),
                 sceneObject());
      // Rows shown earlier in this loop are hidden again, so a broken row never leaves a partial
      // comparison on screen.
      Clear();
      return;
    }
    Nv1GangWidgetUtility::SetActive(comparisonRoots[i].get(), true);
    Nv1GangWidgetUtility::TrySetNativeSprite(icon, Nv1GangRoleView::GetPropertyIconSpriteName(type));
    Nv1GangWidgetUtility::TrySetNativeSprite(arrow, a > b ? "icon_up" : "icon_down");
    // Sizes are read after both sprites are set, because the layout below follows their native
    // sizes.
    const Vector2 iconSize = iconRect->sizeDelta(), arrowSize = arrowRect->sizeDelta();
    // Rounded down to an even number: an icon of 30 and an arrow of 17 give 46. Each shown row
    // overwrites `width`, so the column takes the width of the last one.
    width = 2 * std::floor((iconSize.x + arrowSize.x) / 2);
    rowRect->SetAnchoredPosition({0, -2.0f * static_cast<float>(cursor)});
    rowRect->SetSizeDelta({width, iconSize.y});
    arrowRect->SetAnchoredPosition({arrowSize.x, 2 * std::trunc(0.2f * arrowSize.y)});
    // `cursor` counts in steps of two units, which keeps rows on even offsets. With icons 17 high
    // it goes 0, 8, 16: the second row sits at y = -16 and two rows make a column 32 high.
    cursor = static_cast<int>(std::trunc(static_cast<float>(cursor) + iconSize.y / 2));
  }
  const float left = GetSourceEquipmentGridLeft(equipmentPosition);
  // Centres the column roughly on the slot's left edge, in even steps: width 20 gives left - 24 +
  // 14 = left - 10, and width 46 gives left - 24. With no row shown, width 0 gives exactly `left`
  // and size 0, the same as Clear.
  comparisonRootRect->SetAnchoredPosition(
      {left - 24 + 2 * std::trunc((24 - width / 2) / 2), comparisonRootRect->anchoredPosition().y});
  comparisonRootRect->SetSizeDelta({width, 2.0f * static_cast<float>(cursor)});
}

}  // namespace nv1::game
