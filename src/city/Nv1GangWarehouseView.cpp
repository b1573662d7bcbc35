/*
 * Spreads the player's warehouse array over the slot components by position: entry i of the array
 * goes to slot i. Initialize comes first and hands each slot its owner, then Refresh can run as
 * often as the data changes. Both refuse a list of the wrong length before indexing it, while
 * single empty references are passed over so the remaining slots keep working.
 */
#include "src/city/Nv1GangWarehouseView.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/data/QxItemInfo.h"

namespace nv1::game {
namespace {
constexpr const char* kTag = "[Nv1GangWarehouseView] ";
}

void Nv1GangWarehouseView::Reflect(Reflector& r) { r.Field("itemSlots", itemSlots); }

void Nv1GangWarehouseView::Initialize(Nv1GangViewController* owner) {
  initialized = false;
  if (itemSlots.size() != SlotCount) {
    Log::Error(std::string(kTag) + "prefab 必须绑定 " + std::to_string(SlotCount) + " 个仓库格。", sceneObject());
    return;
  }
  initialized = true;
  for (int i = 0; i < SlotCount; ++i) {
    Nv1GangItemSlotView* slot = itemSlots[i].get();
    if (!slot) {
      Log::Error(std::string(kTag) + "第 " + std::to_string(i) + " 个仓库格未绑定。", sceneObject());
      continue;
    }
    if (slot->SlotKind() != Nv1GangItemSlotKind::Warehouse || slot->WarehouseIndex() != i)
      Log::Error(std::string(kTag) + "第 " + std::to_string(i) + " 个仓库格的类型或下标不正确。", sceneObject());
    slot->Initialize(owner);
  }
}

// A null array is logged and the slots keep what they last showed. An empty place reaches its slot
// as a null item, so the slot is refreshed for that case too.
void Nv1GangWarehouseView::Refresh(const std::array<std::shared_ptr<QxItemInfo>, SlotCount>* itemList,
                                   const QxHero* currentHero) {
  if (!itemList || itemSlots.size() != SlotCount) {
    Log::Error(std::string(kTag) + "仓库数据或 prefab 格子数量不完整。", sceneObject());
    return;
  }
  for (int i = 0; i < SlotCount; ++i)
    if (itemSlots[i]) itemSlots[i]->Refresh((*itemList)[i], currentHero);
}

// Bounded by the list's real length, so it answers for a template with the wrong count as well.
Nv1GangItemSlotView* Nv1GangWarehouseView::GetSlot(int index) const {
  if (index < 0 || index >= static_cast<int>(itemSlots.size())) return nullptr;
  return itemSlots[index].get();
}

void Nv1GangWarehouseView::ClearHighlights() {
  for (const Ref<Nv1GangItemSlotView>& slot : itemSlots)
    if (slot) slot->SetHighlighted(false);
}

}  // namespace nv1::game
