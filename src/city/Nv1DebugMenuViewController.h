#pragma once
// The developer menu: a title, a close button and 20 command buttons, of which the first ones
// carry the commands (Nv1DebugMenuRegistry) and the rest are hidden. A command that works shows
// its message as a toast under the menu's parent for 2 s. Titles are set when the menu opens (a
// switch's title keeps the value it had then; its toast shows the new one). The entry titles
// are Chinese and drawn in the simplified Chinese font whatever the player's language.
#include <functional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "src/city/Nv1DebugMenuEntry.h"

namespace nv1 {
class Button;
class Text;
}  // namespace nv1

namespace nv1::game {

class Nv1DebugMenuViewController final : public Component {
  NV1_COMPONENT(Nv1DebugMenuViewController)
 public:
  using Action = std::function<void()>;
  using TryShow = std::function<bool()>;

  static constexpr const char* PrefabName = "Nv1DebugMenuView";
  static constexpr int EntryButtonCount = 20;

  Ref<Text> titleText;  // optional
  Ref<Button> closeButton;
  std::vector<Ref<Button>> entryButtons;

  // False, with "[Nv1DebugMenuViewController] prefab 引用不完整或 entryButtons 数量不是 20。", without
  // the close button or with other than 20 entry buttons.
  bool Initialize(Action ownerOnClosed, TryShow ownerTryShowTwoButtonRateView, TryShow ownerTryShowThreeButtonRateView);
  // Hides the menu, reports its close and destroys it.
  void CloseForModalTransition();
  // What a tap on an entry button does.
  void HandleEntryClicked(int entryIndex);

  const std::vector<Nv1DebugMenuEntry>& activeEntries() const { return entries_; }

  void Reflect(Reflector& r) override;

 protected:
  void OnDestroy() override;

 private:
  void OnCloseClicked();
  void NotifyClosed();
  void UnbindButtons();

  Action onClosed;
  bool isCloseNotified = false;
  std::vector<Nv1DebugMenuEntry> entries_;
};

}  // namespace nv1::game
