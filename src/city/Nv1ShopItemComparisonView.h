#pragma once
// The comparison column of one equipment place in a shop hero row: for a shop item, one row per
// property (HP, attack, defence, critical chance, attack speed, critical damage) whose value
// differs from the item the hero wears there, with the property's icon and an up or down arrow.
// The rows are stacked from the column's top and the column is centred on the 24-unit gap left
// of its place's slot, sized to its rows.
#include <array>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/data/EQUIP_POS.h"
#include "src/data/HERO_PRO_TYPE.h"

namespace nv1 {
class Image;
class RectTransform;
}  // namespace nv1

namespace nv1::game {

class QxItem;

class Nv1ShopItemComparisonView final : public Component {
  NV1_COMPONENT(Nv1ShopItemComparisonView)
 public:
  static constexpr std::array<HERO_PRO_TYPE, 6> ComparisonPropertyTypes = {
      HERO_PRO_TYPE::HERO_PRO_HP,  HERO_PRO_TYPE::HERO_PRO_AP,       HERO_PRO_TYPE::HERO_PRO_DP,
      HERO_PRO_TYPE::HERO_PRO_CRI, HERO_PRO_TYPE::HERO_PRO_ATKSPEED, HERO_PRO_TYPE::HERO_PRO_CRIDMG};

  // Set in the template.
  EQUIP_POS equipmentPosition = EQUIP_POS::EQUIP_POS_HAND;
  std::vector<Ref<SceneObject>> comparisonRoots;  // 6, one per property
  std::vector<Ref<Image>> propertyImages;         // 6
  std::vector<Ref<Image>> directionImages;        // 6

  EQUIP_POS EquipmentPosition() const { return equipmentPosition; }

  // False, logging why, when the column lacks its rectangle or one of its 18 parts.
  bool Initialize();
  // The candidate against the worn item (none: every value counts as 0); no candidate clears.
  void Refresh(const QxItem* candidateItem, const QxItem* equippedItem);
  void Clear();
  bool IsRowShown(size_t index) const;

  // The left edge of the place's slot in the row's equipment grid.
  static float GetSourceEquipmentGridLeft(EQUIP_POS position) {
    return 160.0f + 124.0f * (static_cast<float>(position) - 1);
  }

  void Reflect(Reflector& r) override;

 private:
  Ref<RectTransform> comparisonRootRect;
  bool ready = false;  // Initialize found every part
};

}  // namespace nv1::game
