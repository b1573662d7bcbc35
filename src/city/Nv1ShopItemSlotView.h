#pragma once
// One 76 x 76 item slot of the shop screen: the item's icon, the unidentified badge, the
// not-for-this-hero overlay, 1 to 3 stars or a crown that swells and shrinks by up to 8 units
// about its centre every second, and a selection highlight with its halo. The slot only shows
// and forwards taps, drags and drops to the shop screen; every rule lives there.
//
// A template with missing references is logged at Initialize and the slot goes on: every later
// step skips what is missing. A slot whose layout differs from its 76 x 76 contract is logged
// and still works.
#include <memory>
#include <vector>

#include "engine/core/Cancellation.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Task.h"
#include "engine/ui/EventSystemHandlers.h"
#include "src/city/Nv1ItemSlotHighlight.h"
#include "src/city/Nv1ShopItemSlotKind.h"
#include "src/data/EQUIP_POS.h"

namespace nv1 {
class CanvasGroup;
class Image;
class RectTransform;
}  // namespace nv1

namespace nv1::game {

class Nv1ShopViewController;
class QxHero;
class QxItemInfo;

class Nv1ShopItemSlotView final : public Component,
                                  public IPointerClickHandler,
                                  public IBeginDragHandler,
                                  public IDragHandler,
                                  public IEndDragHandler,
                                  public IDropHandler {
  NV1_COMPONENT(Nv1ShopItemSlotView)
 public:
  static constexpr float HighlightHaloDuration = 0.2f;       // seconds
  static constexpr float CrownAnimationHalfDuration = 0.5f;  // seconds
  static constexpr float CrownAnimationExpansion = 8.0f;

  // Set in the template.
  Nv1ShopItemSlotKind slotKind = Nv1ShopItemSlotKind::Shop;
  int dataIndex = -1;     // stock 0..19 or warehouse 0..23
  int heroRowIndex = -1;  // equipment slots: the hero row 0..3
  EQUIP_POS equipmentPosition = EQUIP_POS::EQUIP_POS_HAND;
  Ref<Image> itemImage;
  Ref<SceneObject> identifyIndicator;
  Ref<SceneObject> incompatibleOverlay;
  Ref<SceneObject> highlightRoot;      // carries a rectangle and an image
  std::vector<Ref<Image>> starImages;  // at least 3
  Ref<Image> crownImage;
  Ref<CanvasGroup> canvasGroup;

  Nv1ShopItemSlotKind SlotKind() const { return slotKind; }
  int DataIndex() const { return dataIndex; }
  int HeroRowIndex() const { return heroRowIndex; }
  EQUIP_POS EquipmentPosition() const { return equipmentPosition; }
  const std::shared_ptr<QxItemInfo>& ItemInfo() const { return itemInfo; }
  // The slot shows an item whose definition exists.
  bool HasItem() const;

  void Initialize(Nv1ShopViewController* owner);
  void Refresh(std::shared_ptr<QxItemInfo> item, const QxHero* comparisonHero);
  void SetHighlighted(bool highlighted);
  void PlayHighlightHalo();
  bool IsHighlightVisible() const;
  bool IsCrownAnimating() const { return static_cast<bool>(crownAnimationCancellation); }
  Vector2 CrownBaseSize() const { return crownBaseSize; }

  // The crown's swell at `elapsed` seconds: 0 at the start, 1 after half a second, 0 again after
  // one second.
  static float CrownProgress(float elapsed);

  void OnPointerClick(PointerEventData& eventData) override;
  void OnBeginDrag(PointerEventData& eventData) override;
  void OnDrag(PointerEventData& eventData) override;
  void OnEndDrag(PointerEventData& eventData) override;
  void OnDrop(PointerEventData& eventData) override;

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  bool ValidateLayoutContract() const;
  void RefreshStars(int level);
  void StartCrownAnimation();
  void CancelCrownAnimation();
  void RestoreCrownBaseLook();
  Task<void> PlayCrownAsync(std::shared_ptr<CancellationTokenSource> source);

  Ref<Nv1ShopViewController> owner;
  std::shared_ptr<QxItemInfo> itemInfo;
  Nv1ItemSlotHighlight highlight;
  Ref<RectTransform> crownRect;
  Vector2 crownBaseAnchoredPosition;
  Vector2 crownBaseSize;
  std::shared_ptr<CancellationTokenSource> crownAnimationCancellation;
};

}  // namespace nv1::game
