/*
 * Binds a list of commands to a fixed row of buttons by index and runs the matching one on a tap.
 * Initialize must come first: it takes the owner's callbacks, builds the list and attaches the
 * listeners. A tap plays the click sound, runs the entry's action and, if that succeeds, shows its
 * message. The close button, the modal transition and destruction all end in NotifyClosed, which
 * tells the owner once per Initialize.
 */
#include "src/city/Nv1DebugMenuViewController.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/Nv1LanguageFontService.h"
#include "src/city/Nv1DebugMenuRegistry.h"
#include "src/data/MusicManager.h"
#include "src/ui/Nv1AutoDismissTipView.h"

namespace nv1::game {

namespace {
void PlayBackSound() { MusicManager::ShareMusicManager()->PlaySound(MusicManager::MUSIC_BUTTON, 0); }
}  // namespace

void Nv1DebugMenuViewController::Reflect(Reflector& r) {
  r.Field("titleText", titleText);
  r.Field("closeButton", closeButton);
  r.Field("entryButtons", entryButtons);
}

bool Nv1DebugMenuViewController::Initialize(Action ownerOnClosed, TryShow ownerTryShowTwoButtonRateView,
                                            TryShow ownerTryShowThreeButtonRateView) {
  // Stored before the checks below, so an owner whose menu fails to initialize is still told when
  // the object is destroyed.
  onClosed = std::move(ownerOnClosed);
  isCloseNotified = false;
  if (!closeButton || int(entryButtons.size()) != EntryButtonCount) {
    Log::Error("[Nv1DebugMenuViewController] prefab 引用不完整或 entryButtons 数量不是 20。", sceneObject());
    return false;
  }
  if (titleText) {
    Nv1LanguageFontService::ApplyLanguageFont(titleText.get(), Qx_Language_Type::ChineseSimplified);
    titleText->SetText("Debug");
  }
  entries_ = Nv1DebugMenuRegistry::CreateEntries(std::move(ownerTryShowTwoButtonRateView),
                                                 std::move(ownerTryShowThreeButtonRateView));
  // Clears what an earlier Initialize attached; otherwise one tap would run a command twice.
  UnbindButtons();
  for (int index = 0; index < EntryButtonCount; ++index) {
    Button* button = entryButtons[size_t(index)].get();
    // A gap in the list is logged and passed over. The later buttons keep their index and so their
    // commands; the command at the gap has no button.
    if (!button) {
      Log::Error("[Nv1DebugMenuViewController] entryButtons[" + std::to_string(index) + "] 未绑定。", sceneObject());
      continue;
    }
    button->onClick().RemoveAllListeners();
    const bool used = index < int(entries_.size());
    button->sceneObject()->SetActive(used);
    if (!used) continue;
    if (Text* label = button->sceneObject()->GetComponentInChildren<Text>(true)) {
      Nv1LanguageFontService::ApplyLanguageFont(label, Qx_Language_Type::ChineseSimplified);
      label->SetText(entries_[size_t(index)].Title);
    }
    // The listener holds the index, not the entry, so the tap reads entries_ as it is at that
    // moment and HandleEntryClicked can check the range.
    button->onClick().AddListener([this, index] { HandleEntryClicked(index); });
  }
  closeButton->onClick().RemoveListener(this, &Nv1DebugMenuViewController::OnCloseClicked);
  closeButton->onClick().AddListener(this, &Nv1DebugMenuViewController::OnCloseClicked);
  Log::Info("----Nv1DebugMenuViewController.Initialize---- 2026-07-29 Kf Debug 菜单已打开。", sceneObject());
  return true;
}

void Nv1DebugMenuViewController::HandleEntryClicked(int entryIndex) {
  PlayBackSound();
  if (entryIndex < 0 || entryIndex >= int(entries_.size())) {
    Log::Warning("----Nv1DebugMenuViewController.HandleEntryClicked---- 2026-07-29 Kf 无效索引 entryIndex=" +
                     std::to_string(entryIndex),
                 sceneObject());
    return;
  }
  // This is a reference into entries_, used again after the command for its message, so a command
  // must not rebuild or clear the list while it runs.
  const Nv1DebugMenuEntry& entry = entries_[size_t(entryIndex)];
  // A failed command ends here without a toast: speeding up at 10 gives the click and a warning in
  // the log.
  if (!entry.TryExecute || !entry.TryExecute()) return;
  const std::string message = entry.BuildSuccessMessage ? entry.BuildSuccessMessage() : "";
  if (!message.empty()) Nv1AutoDismissTipUtility::TryShow(sceneObject()->parent(), message, 2);
}

void Nv1DebugMenuViewController::OnCloseClicked() {
  PlayBackSound();
  NotifyClosed();
  Object::Destroy(sceneObject());
}

// Unlike the close button's path, this plays no sound and hides the menu before the owner's
// callback runs, so whatever that callback opens does not appear together with it.
void Nv1DebugMenuViewController::CloseForModalTransition() {
  sceneObject()->SetActive(false);
  NotifyClosed();
  Object::Destroy(sceneObject());
}

// The flag is set and the callback moved to a local before the call. A callback that closes the
// menu again returns at the first line, and the function being run does not depend on this
// object's member.
void Nv1DebugMenuViewController::NotifyClosed() {
  if (isCloseNotified) return;
  isCloseNotified = true;
  Action closed = std::move(onClosed);
  onClosed = nullptr;
  if (closed) closed();
}

// The entry buttons lose all their listeners, but the close button loses just this view's own, so
// others attached to it stay.
void Nv1DebugMenuViewController::UnbindButtons() {
  if (closeButton) closeButton->onClick().RemoveListener(this, &Nv1DebugMenuViewController::OnCloseClicked);
  for (const Ref<Button>& button : entryButtons)
    if (button) button->onClick().RemoveAllListeners();
}

// Listeners go first, so no tap can meet the emptied list. The last call covers a menu destroyed
// from outside, for instance with its parent; after a normal close it does nothing.
void Nv1DebugMenuViewController::OnDestroy() {
  UnbindButtons();
  entries_.clear();
  NotifyClosed();
}

}  // namespace nv1::game
