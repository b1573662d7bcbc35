#pragma once
// One 76 x 76 item slot of the gang screen: the item's icon, the unidentified badge, the
// not-for-this-hero overlay (warehouse slots only), 1 to 3 stars or a crown, and a focus
// highlight with its halo. Taps, drags and drops go to the owning screen. While the slot is
// dragged its 7 visual nodes (icon, badge, overlay, three stars, crown) live under the screen's
// drag icon; disabling the slot always takes them back, so a screen closed mid-drag leaves none
// behind.
//
// A template with missing references is logged at Initialize and the slot goes on: every later
// step skips what is missing (a slot without its canvas group still forwards input).
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/EventSystemHandlers.h"
#include "src/city/Nv1GangItemSlotKind.h"
#include "src/city/Nv1ItemSlotHighlight.h"
#include "src/data/EQUIP_POS.h"

namespace nv1 {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace nv1

namespace nv1::game {

class Nv1GangViewController;
class QxHero;
class QxItemInfo;

class Nv1GangItemSlotView final : public Component,
                                  public IPointerClickHandler,
                                  public IBeginDragHandler,
                                  public IDragHandler,
                                  public IEndDragHandler,
                                  public IDropHandler {
  NV1_COMPONENT(Nv1GangItemSlotView)
 public:
  static constexpr float HighlightHaloDuration = 0.2f;
  static constexpr int DraggableVisualCount = 7;

  // Set in the template.
  Nv1GangItemSlotKind slotKind = Nv1GangItemSlotKind::Warehouse;
  int warehouseIndex = -1;
  EQUIP_POS equipmentPosition = EQUIP_POS::EQUIP_POS_HAND;
  Ref<Image> itemImage;
  Ref<SceneObject> identifyIndicator;
  Ref<SceneObject> incompatibleOverlay;
  Ref<SceneObject> highlightRoot;  // carries a rectangle and an image
  std::vector<Ref<Image>> starImages;  // at least 3
  Ref<Image> crownImage;
  Ref<CanvasGroup> canvasGroup;

  Nv1GangItemSlotKind SlotKind() const { return slotKind; }
  int WarehouseIndex() const { return warehouseIndex; }
  EQUIP_POS EquipmentPosition() const { return equipmentPosition; }
  const std::shared_ptr<QxItemInfo>& ItemInfo() const { return itemInfo; }
  // The slot shows an owned item whose definition exists.
  bool HasItem() const;

  void Initialize(Nv1GangViewController* owner);
  void Refresh(std::shared_ptr<QxItemInfo> item, const QxHero* currentHero);
  void SetHighlighted(bool highlighted);
  void PlayHighlightHalo();
  bool IsHighlightVisible() const;
  void SetInteractionEnabled(bool enabled);
  // Lends the 7 visual nodes to the drag icon (local positions kept); false, moving nothing,
  // when they are lent already, there is no target or a node is missing or has no parent.
  bool MoveItemVisualToDragRoot(RectTransform* targetRoot);
  void RestoreItemVisualAfterDrag();
  bool IsItemVisualDetachedForDrag() const { return isItemVisualDetachedForDrag; }

  // Star i (from 0) shows for i < level < 4; the crown from level 4.
  static bool IsStarShown(int index, int level) { return index < level && level < 4; }
  static bool IsCrownShown(int level) { return level > 3; }

  void OnPointerClick(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnDrop(PointerEventData& eventData) override;

  void Reflect(Reflector& r) override;

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void RefreshStars(int level);

  Ref<Nv1GangViewController> owner;
  std::shared_ptr<QxItemInfo> itemInfo;
  Nv1ItemSlotHighlight highlight;
  std::array<Ref<RectTransform>, DraggableVisualCount> draggableVisualRects;
  std::array<Ref<Transform>, DraggableVisualCount> draggableVisualOriginalParents;
  std::array<int, DraggableVisualCount> draggableVisualOriginalSiblingIndices{};
  bool isItemVisualDetachedForDrag = false;
};

}  // namespace nv1::game
