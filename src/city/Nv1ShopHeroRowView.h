#pragma once
// One hero row of the shop's battle-team tab: the hero's portrait (or the empty marker), the
// hand, necklace and ring slots and one comparison column per slot. A row whose template lacks
// its portrait, marker, three slots or three columns logs it at Initialize and then does
// nothing.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/data/EQUIP_POS.h"

namespace nv1 {
class Image;
}

namespace nv1::game {

class Nv1ShopItemComparisonView;
class Nv1ShopItemSlotView;
class Nv1ShopViewController;
class QxHero;
class QxItem;

class Nv1ShopHeroRowView final : public Component {
  NV1_COMPONENT(Nv1ShopHeroRowView)
 public:
  static constexpr float SourcePortraitAreaWidth = 148.0f;
  static constexpr float SourcePortraitInitialTop = 14.0f;
  static constexpr float SourcePortraitRowHeight = 86.0f;

  // Set in the template.
  int rowIndex = 0;  // 0..3
  Ref<Image> heroPortraitImage;
  Ref<SceneObject> emptyHeroRoot;
  std::vector<Ref<Nv1ShopItemSlotView>> equipmentSlots;         // 3
  std::vector<Ref<Nv1ShopItemComparisonView>> comparisonViews;  // 3

  const std::shared_ptr<QxHero>& Hero() const { return hero; }
  bool IsInitialized() const { return initialized; }

  // False, logging why, when a part is missing; the row then ignores every later call.
  bool Initialize(Nv1ShopViewController* owner);
  void Refresh(std::shared_ptr<QxHero> rowHero);
  // The candidate's column when the item is for this row's hero; the others are cleared.
  void ShowComparison(const QxItem* candidate);
  void ClearHighlights();
  // The first slot of that place, or null.
  Nv1ShopItemSlotView* GetEquipmentSlot(EQUIP_POS position) const;

  void Reflect(Reflector& r) override;

 private:
  void ClearComparisons();

  std::shared_ptr<QxHero> hero;
  bool initialized = false;
};

}  // namespace nv1::game
