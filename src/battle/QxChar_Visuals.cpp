// The visuals hung on a character: its HP bar, the loops of its own buffers (behind or in front
// of the body), of the halos it owns (under the characters) and of the buffers halos lend it,
// the effects attached to it, their draw orders inside the character's slices of the world's
// bands, the red hit flash and their playback.
#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxHalo.h"
#include "src/battle/Nv1BattleField.h"
#include "src/battle/Nv1BattleHpBarView.h"
#include "src/data/QxBufferElementInfo.h"

namespace nv1::game {

namespace {

constexpr float LoopFallbackSeconds = 1.0f;
constexpr float LoopMaxSeconds = 30.0f;

// Sums the squared distance from white over all four channels, so a tiny rounding difference still
// counts as white. Alpha takes part too: pure white at alpha 0.5 gives 0.25, far above the limit,
// and is treated as a colour of its own.
bool IsWhite(Color c) {
  const float dr = c.r - 1, dg = c.g - 1, db = c.b - 1, da = c.a - 1;
  return dr * dr + dg * dg + db * db + da * da < 1e-10f;
}

std::string HostName(const char* kind, int32_t charId, const std::string& what) {
  return std::string(kind) + "_" + std::to_string(charId) + "_" + what;
}

// The type's number ends up in the host name, e.g. buffer_7_3 for character 7 and type value 3.
// Two buffers of one type on one character share a name, so it can't serve as a unique key.
std::string KindValue(const QxBuffer& buffer) { return std::to_string(static_cast<int32_t>(buffer.bufferInfo.bufferType)); }

}  // namespace

// Can be called again at any time: each step creates only what is missing. bufferDic_ and
// haloArray must hold no null entries, while a null in haloBufferArray is skipped.
void QxChar::InitializeAttachedBattleVisuals() {
  if (!flashGo || !flashGo->TopObject()) return;
  CreateHpBarIfNeeded();
  for (const auto& own : bufferDic_) EnsureRegularBufferVisual(*own);
  for (const auto& halo : haloArray) EnsureHaloVisual(*halo);
  for (const auto& lent : haloBufferArray) {
    if (lent) EnsureHaloBufferVisual(lent);
  }
}

// Returns null when there is no body to hang on, no element name or no loadable template. Callers
// then hold no live player, so their next Ensure call tries again.
std::unique_ptr<QxActorFlashGo> QxChar::CreateAttachedLoopEffect(const std::string& hostName,
                                                                 const std::string& elementName, Vector2 offsetPos,
                                                                 Vector3 localScale, int sortingOrder) {
  if (!flashGo || !flashGo->TopObject() || elementName.empty()) return nullptr;
  const std::shared_ptr<Template> flashTemplate = QxUtility::QxLoadFlashGoPrefab(elementName);
  if (!flashTemplate) return nullptr;
  auto player = std::make_unique<QxActorFlashGo>(flashGo->TopObject()->transform(), hostName,
                                                 Vector3{offsetPos.x, offsetPos.y, 0}, localScale, sortingOrder);
  player->PlayLoop(QxActorFlashGoAction::Make(elementName, flashTemplate, true, LoopFallbackSeconds, LoopMaxSeconds));
  return player;
}

// A live player is kept, so its loop does not restart; a disposed one is replaced. isBack picks
// the starting order here, and SyncWorldSortingOrder reads the same flag when it places the player
// among the character's own orders.
void QxChar::EnsureRegularBufferVisual(QxBuffer& buffer) {
  if (!buffer.bufferElementInfo || buffer.elementName.empty()) return;
  if (buffer.effectFlashGo && !buffer.effectFlashGo->IsDisposed()) return;
  buffer.effectFlashGo = CreateAttachedLoopEffect(HostName("buffer", charId, KindValue(buffer)), buffer.elementName,
                                                  buffer.elementOffsetPos, Vector3{1, 1, 1},
                                                  buffer.bufferElementInfo->isBack ? SortingBattleBufferBack
                                                                                   : SortingBattleBufferFront);
}

void QxChar::DisposeRegularBufferVisual(QxBuffer& buffer) {
  if (!buffer.effectFlashGo) return;
  buffer.effectFlashGo->Dispose();
  buffer.effectFlashGo.reset();
}

// The null test must come first: an entry whose buffer has been freed locks to null and would
// match a null argument.
QxActorFlashGo* QxChar::HaloBufferVisualOf(const QxBuffer* buffer) const {
  if (!buffer) return nullptr;
  for (const HaloBufferVisual& held : haloBufferEffectFlashGoByBuffer) {
    if (held.buffer.lock().get() == buffer) return held.visual.get();
  }
  return nullptr;
}

// The player is kept in this character's own list and not in the buffer's effectFlashGo, so a
// buffer held by several characters can have a separate player on each.
void QxChar::EnsureHaloBufferVisual(const std::shared_ptr<QxBuffer>& haloBuffer) {
  if (!haloBuffer || !haloBuffer->bufferElementInfo || haloBuffer->elementName.empty()) return;
  auto held = std::find_if(haloBufferEffectFlashGoByBuffer.begin(), haloBufferEffectFlashGoByBuffer.end(),
                           [&](const HaloBufferVisual& v) { return v.buffer.lock() == haloBuffer; });
  if (held != haloBufferEffectFlashGoByBuffer.end() && held->visual && !held->visual->IsDisposed()) return;
  auto visual = CreateAttachedLoopEffect(HostName("halo_buffer", charId, KindValue(*haloBuffer)), haloBuffer->elementName,
                                         haloBuffer->elementOffsetPos, Vector3{1, 1, 1}, SortingBattleHaloBuffer);
  // Nothing is stored on failure, so no entry without a player is added and a later call can try
  // again.
  if (!visual) return;
  // An entry whose player was disposed is refilled in place. A second entry for the same buffer
  // would stay hidden behind the first, because HaloBufferVisualOf returns the first match.
  if (held != haloBufferEffectFlashGoByBuffer.end()) {
    held->visual = std::move(visual);
  } else {
    haloBufferEffectFlashGoByBuffer.push_back({haloBuffer, std::move(visual)});
  }
}

// elementScale stretches x and y only: a scale of 1.5 gives (1.5, 1.5, 1).
void QxChar::EnsureHaloVisual(QxHalo& halo) {
  if (halo.elementName.empty()) return;
  if (halo.effectFlashGo && !halo.effectFlashGo->IsDisposed()) return;
  halo.effectFlashGo = CreateAttachedLoopEffect(HostName("halo", charId, halo.elementName), halo.elementName,
                                                Vector2(0, 0), Vector3{halo.elementScale, halo.elementScale, 1},
                                                SortingBattleHalo);
}

void QxChar::DisposeHaloVisual(QxHalo& halo) {
  if (!halo.effectFlashGo) return;
  halo.effectFlashGo->Dispose();
  halo.effectFlashGo.reset();
}

void QxChar::CreateHpBarIfNeeded() {
  if (hpBarView || !flashGo || !flashGo->TopObject()) return;
  hpBarView = Nv1BattleHpBarView::Create(flashGo->TopObject(), height, hpBar.currentPercent, hpBar.targetPercent,
                                         SortingBattleHpBar);
}

// The scene object is reached through the view, so it has to be destroyed before the reference to
// the view is dropped.
void QxChar::DisposeHpBarVisual() {
  if (Nv1BattleHpBarView* view = hpBarView.get()) Object::Destroy(view->sceneObject());
  hpBarView.reset();
}

// Drops the players of buffers that were freed or are no longer in haloBufferArray. SyncRender
// runs it, so code that takes a lent buffer out of the array need not touch its visual.
void QxChar::TrimInactiveHaloBufferVisuals() {
  for (auto it = haloBufferEffectFlashGoByBuffer.begin(); it != haloBufferEffectFlashGoByBuffer.end();) {
    const std::shared_ptr<const QxBuffer> buffer = it->buffer.lock();
    const bool lent = buffer && std::any_of(haloBufferArray.begin(), haloBufferArray.end(),
                                            [&](const auto& held) { return held == buffer; });
    if (lent) {
      ++it;
      continue;
    }
    if (it->visual) it->visual->Dispose();
    // erase returns the entry after the removed one, so the loop must not advance the iterator
    // again here.
    it = haloBufferEffectFlashGoByBuffer.erase(it);
  }
}

void QxChar::DisposeAllHaloVisuals() {
  for (const auto& halo : haloArray) DisposeHaloVisual(*halo);
  for (HaloBufferVisual& held : haloBufferEffectFlashGoByBuffer) {
    if (held.visual) held.visual->Dispose();
  }
  haloBufferEffectFlashGoByBuffer.clear();
}

void QxChar::DisposeAttachedBattleVisuals() {
  DisposeHpBarVisual();
  for (const auto& own : bufferDic_) DisposeRegularBufferVisual(*own);
  DisposeAllHaloVisuals();
  // The list is moved into a local before the callbacks run, so an object that calls RemoveEffect
  // while leaving can't invalidate this loop. The clear puts the moved-from vector into a known
  // empty state.
  const std::vector<std::shared_ptr<QxObject>> attached = std::move(effectArray);
  effectArray.clear();
  for (const auto& obj : attached) obj->OnRemovedFromWorld();
}

// Duplicates are not filtered: an object added twice is synced twice, and RemoveEffect takes out
// only its first entry.
void QxChar::AddEffect(const std::shared_ptr<QxObject>& obj) {
  if (obj) effectArray.push_back(obj);
}

// Only drops the reference. OnRemovedFromWorld is not called, so the object's player is not
// released by this call.
void QxChar::RemoveEffect(const std::shared_ptr<QxObject>& obj) {
  const auto it = std::find(effectArray.begin(), effectArray.end(), obj);
  if (it != effectArray.end()) effectArray.erase(it);
}

bool QxChar::IsHaveEffectByName(const std::string& effectName) const {
  if (effectName.empty()) return false;
  return std::any_of(effectArray.begin(), effectArray.end(), [&](const auto& obj) {
    // effectArray can hold other kinds of QxObject; those have no element name to compare and
    // never match.
    const auto* effect = dynamic_cast<const QxElementObject*>(obj.get());
    return effect && effect->elementName == effectName;
  });
}

void QxChar::ApplyAttachedFlashPlaybackState(QxActorFlashGo* player, bool paused, float playbackSpeed) {
  if (!player || player->IsDisposed()) return;
  player->SetBattlePlaybackPausedBySourceRule(paused);
  player->SetBattlePlaybackSpeedBySourceRule(playbackSpeed);
}

// Reaches the attached players only, not the character's own body. A player created after this
// call has not received the state, so it needs another call.
void QxChar::SyncAttachedFlashPlaybackState(bool paused, float playbackSpeed) {
  for (const auto& own : bufferDic_) ApplyAttachedFlashPlaybackState(own->effectFlashGo.get(), paused, playbackSpeed);
  for (const auto& halo : haloArray) ApplyAttachedFlashPlaybackState(halo->effectFlashGo.get(), paused, playbackSpeed);
  for (HaloBufferVisual& held : haloBufferEffectFlashGoByBuffer) {
    ApplyAttachedFlashPlaybackState(held.visual.get(), paused, playbackSpeed);
  }
  for (const auto& obj : effectArray) {
    if (auto* effect = dynamic_cast<QxElementObject*>(obj.get())) {
      ApplyAttachedFlashPlaybackState(effect->flashGo.get(), paused, playbackSpeed);
    }
  }
}

void QxChar::OnRemovedFromWorld() {
  // The attached visuals were created under the body's top object, so they are released while that
  // object still exists.
  DisposeAttachedBattleVisuals();
  DisposeFlashGo();
}

void QxChar::SyncRender() {
  QxFlashActor::SyncRender();
  TrimInactiveHaloBufferVisuals();
  // Must stay above the early return for hidden characters, since this call is what turns a hidden
  // character's bar off.
  SyncHpBarView();
  if (!flashGo || isHide) return;
  // White means no flash is running, so maskColor applies; any other colour replaces the mask
  // until its time is up.
  if (IsWhite(color)) {
    flashGo->SetRuntimeColorMultiplier(maskColor);
    return;
  }
  flashGo->SetRuntimeColorMultiplier(color);
  // Uses unscaled time, so slowing or stopping the game's time scale does not stretch the flash.
  // With 0.1 s left and frames of 0.04 s, the third frame reaches -0.02 and resets to white, and
  // the mask returns on the fourth. The countdown pauses while the character is hidden.
  beHitColorTimeLeft -= Time::unscaledDeltaTime();
  if (beHitColorTimeLeft <= 0) color = Color::White();
}

void QxChar::SyncHpBarView() {
  Nv1BattleHpBarView* view = hpBarView.get();
  if (!view) return;
  // Characters that cannot be hit (summons) show no bar. A dead one's bar goes with the last of
  // its red: it would otherwise hang at standing height over the body lying on the ground.
  // One walking in from beyond a side of the field shows its bar once it has set foot on the
  // field, and the bar is kept whole inside the field rather than cut by the screen's edge.
  const bool drained = IsDead() && hpBar.currentPercent <= 0 && hpBar.targetPercent <= 0;
  const bool onField = currentPos.x >= 0 && currentPos.x <= Nv1BattleField::BattleFieldWidth;
  const bool shown = !isCantBeAttack && !isHide && !drained && onField;
  view->SetVisible(shown);
  if (!shown) return;
  view->SetHealthPercent(hpBar.currentPercent, hpBar.targetPercent);
  // The limits 0 and BattleFieldWidth are in the space of the top object's parent, the same space
  // SyncRender uses to place currentPos.
  if (const Transform* field = flashGo && flashGo->TopObject() ? flashGo->TopObject()->transform()->parent() : nullptr)
    view->KeepBetween(*field, 0, Nv1BattleField::BattleFieldWidth);
}

void QxChar::SyncRenderTop() {
  for (const auto& obj : effectArray) {
    if (auto* effect = dynamic_cast<QxElementObject*>(obj.get())) {
      // Called even when the owner is hidden, because this call also switches the effect off.
      // Other objects know nothing of the owner and are just not synced meanwhile.
      effect->SyncRenderWithOwnerVisibility(!isHide);
    } else if (!isHide) {
      obj->SyncRender();
    }
  }
}

// One order per own and lent buffer plus two for the body and the bar: 3 own and 2 lent give 7.
// Buffers without element info use no order, so this may exceed what SyncWorldSortingOrder uses
// but must never fall below it, or neighbouring characters would overlap.
int QxChar::GetWorldMainSortingOrderSpan() {
  return static_cast<int>(bufferDic_.size() + haloBufferArray.size()) + 2;
}

// Goes from back to front. From 100, with one back buffer, two front ones and one lent: back 100,
// body 101, fronts 102 and 103, bar 104, lent 105.
void QxChar::SyncWorldSortingOrder(int sortingOrder) {
  int next = sortingOrder;
  auto place = [&](const QxBuffer& buffer, bool back) {
    if (!buffer.bufferElementInfo || buffer.bufferElementInfo->isBack != back) return;
    if (buffer.effectFlashGo) buffer.effectFlashGo->SetSortingOrderOffset(next);
    // The order is used up even when the buffer has no player, so the others don't shift when its
    // visual appears.
    ++next;
  };
  for (const auto& own : bufferDic_) place(*own, true);
  QxFlashActor::SyncWorldSortingOrder(next++);
  for (const auto& own : bufferDic_) place(*own, false);
  if (Nv1BattleHpBarView* view = hpBarView.get()) view->SetSortingOrder(next);
  ++next;
  for (const auto& lent : haloBufferArray) {
    if (QxActorFlashGo* visual = HaloBufferVisualOf(lent.get())) visual->SetSortingOrderOffset(next);
    ++next;
  }
}

// Each halo takes the order of its index, with or without a player, so the range must have room
// for haloArray.size() orders.
void QxChar::SyncWorldBottomSortingOrder(int sortingOrder) {
  for (size_t i = 0; i < haloArray.size(); ++i) {
    if (QxActorFlashGo* visual = haloArray[i]->effectFlashGo.get()) {
      visual->SetSortingOrderOffset(sortingOrder + static_cast<int>(i));
    }
  }
}

void QxChar::SyncWorldTopSortingOrder(int sortingOrder) {
  for (size_t i = 0; i < effectArray.size(); ++i) effectArray[i]->SyncWorldSortingOrder(sortingOrder + static_cast<int>(i));
}

}  // namespace nv1::game
