#pragma once
// The gang warehouse: exactly 24 item slots, slot i a warehouse slot of index i, bound to the
// player state's 24 warehouse places. A template with another count logs and stays inert; a
// slot of the wrong kind or index is logged and still used.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1::game {

class Nv1GangItemSlotView;
class Nv1GangViewController;
class QxHero;
class QxItemInfo;

class Nv1GangWarehouseView final : public Component {
  NV1_COMPONENT(Nv1GangWarehouseView)
 public:
  static constexpr int SlotCount = 24;

  std::vector<Ref<Nv1GangItemSlotView>> itemSlots;

  void Initialize(Nv1GangViewController* owner);
  void Refresh(const std::array<std::shared_ptr<QxItemInfo>, SlotCount>* itemList, const QxHero* currentHero);
  // Slot i, null outside 0..23 or for a missing slot.
  Nv1GangItemSlotView* GetSlot(int index) const;
  void ClearHighlights();

  void Reflect(Reflector& r) override;

 private:
  bool initialized = false;
};

}  // namespace nv1::game
