/*
 * Drives the hero panel by pushing a hero's state into widgets bound in the prefab. Initialize
 * checks the references, wires the buttons and records where the arrows rest, and only then sets
 * initialized, which Refresh, ShowComparison and ShowEquipmentArrow test before they touch a
 * widget. Refresh stores the hero that ShowComparison later measures a candidate item against, so
 * a comparison needs a Refresh first. The arrow bounce is a routine tied to a cancellation source
 * held by the component; disabling or destroying the panel cancels it.
 */
#include "src/city/Nv1GangRoleView.h"

#include <cmath>

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Waits.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "src/anim/Nv1FlashAvatarState.h"
#include "src/anim/Nv1FlashGoRuntimeUtility.h"
#include "src/anim/Nv1FlashRenderTexturePresenter.h"
#include "src/anim/QxActorFlashGo.h"
#include "src/anim/QxActorFlashGoAction.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangItemTipView.h"
#include "src/city/Nv1GangViewController.h"
#include "src/city/Nv1GangWidgetUtility.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"
#include "src/ui/Nv1PopAnimationView.h"

namespace nv1::game {
namespace {

constexpr const char* kTag = "[Nv1GangRoleView] ";
constexpr const char* kStandInstanceName = "GangRoleStand";

// The count must match exactly: with count 3, a list of four bound entries fails just as a list of
// three with one null does.
template <class T>
bool AllBound(const std::vector<Ref<T>>& list, size_t count) {
  if (list.size() != count) return false;
  for (const Ref<T>& entry : list)
    if (!entry) return false;
  return true;
}

// Ping-pong of t over [0, length].
float PingPong(float t, float length) {
  // fmod folds t into one round trip of 2 * length, and the second half is mirrored back. With
  // length 12, t = 9 gives 9, t = 15 gives 24 - 15 = 9, and t = 30 folds to 6. Expects t >= 0 and
  // length > 0, since fmod by zero yields NaN.
  const float cycle = std::fmod(t, 2 * length);
  return cycle <= length ? cycle : 2 * length - cycle;
}

}  // namespace

// Lists only the fields bound from outside. The cached rects, arrow rest positions and flags are
// rebuilt by Initialize, and the hero and actor by Refresh.
void Nv1GangRoleView::Reflect(Reflector& r) {
  r.Field("stateText", stateText);
  r.Field("roleNameImage", roleNameImage);
  r.Field("previousButton", previousButton);
  r.Field("nextButton", nextButton);
  r.Field("joinButton", joinButton);
  r.Field("joinButtonImage", joinButtonImage);
  r.Field("trainingButton", trainingButton);
  r.Field("trainingButtonImage", trainingButtonImage);
  r.Field("equipmentSlots", equipmentSlots);
  r.Field("equipmentArrowRoots", equipmentArrowRoots);
  r.Field("heroFlashHost", heroFlashHost);
  r.Field("heroFlashFootAnchor", heroFlashFootAnchor);
  r.Field("heroFlashScale", heroFlashScale);
  r.Field("comparisonRoots", comparisonRoots);
  r.Field("comparisonPropertyImages", comparisonPropertyImages);
  r.Field("comparisonDirectionImages", comparisonDirectionImages);
}

// HP has no case of its own and comes from the default, so a property type added without a case
// here would show the HP icon.
std::string Nv1GangRoleView::GetPropertyIconSpriteName(HERO_PRO_TYPE type) {
  switch (type) {
    case HERO_PRO_TYPE::HERO_PRO_AP: return "bt_att_ap";
    case HERO_PRO_TYPE::HERO_PRO_DP: return "bt_att_dp";
    case HERO_PRO_TYPE::HERO_PRO_CRI: return "bt_att_cri";
    case HERO_PRO_TYPE::HERO_PRO_ATKSPEED: return "bt_att_spd";
    case HERO_PRO_TYPE::HERO_PRO_CRIDMG: return "bt_att_dmg";
    default: return "bt_att_hp";
  }
}

// May be called again on the same panel. Any early return leaves initialized false, so a panel
// that worked before turns inert instead of running on half-checked references.
void Nv1GangRoleView::Initialize(Nv1GangViewController* ownerController) {
  owner = ownerController;
  initialized = false;
  const size_t rows = ComparisonPropertyTypes.size();
  // The arrows and comparison rows are counted here; a missing one among them is logged below.
  if (!stateText || !roleNameImage || !previousButton || !nextButton || !joinButton || !joinButtonImage ||
      !trainingButton || !trainingButtonImage || !heroFlashHost || !heroFlashFootAnchor || !AllBound(equipmentSlots, 3) ||
      equipmentArrowRoots.size() != 3 || comparisonRoots.size() != rows || comparisonPropertyImages.size() != rows ||
      comparisonDirectionImages.size() != rows) {
    Log::Error(std::string(kTag) + "prefab 静态引用不完整。", sceneObject());
    return;
  }
  // RefreshStandAnimation subtracts the host's rect centre from the anchor's localPosition; the
  // two share one coordinate space only while the anchor is a direct child of the host.
  if (heroFlashFootAnchor->parent() != heroFlashHost.get()) {
    Log::Error(std::string(kTag) + "HeroFlashFootAnchor 必须是 HeroFlashHost 的直接子节点。", sceneObject());
    return;
  }
  // A missing pop animation is logged but does not fail the panel, because
  // PlayTrainingButtonAnimation tests the reference before each use.
  trainingButtonPopAnimation = trainingButton->sceneObject()->GetComponent<Nv1PopAnimationView>();
  if (!trainingButtonPopAnimation) Log::Error(std::string(kTag) + "TrainingButton 缺少 Nv1PopAnimationView。", sceneObject());
  joinButtonRect = joinButton->rectTransform();
  if (!joinButtonRect) Log::Error(std::string(kTag) + "JoinButton 缺少 RectTransform。", sceneObject());
  // An incomplete row is logged and costs only itself: ShowComparison skips a row whose rect or
  // either image is null, while the other rows keep working.
  comparisonRootRects.assign(rows, nullptr);
  for (size_t i = 0; i < rows; ++i) {
    comparisonRootRects[i] = comparisonRoots[i] ? comparisonRoots[i]->rectTransform() : nullptr;
    if (!comparisonRootRects[i] || !comparisonPropertyImages[i] || !comparisonDirectionImages[i])
      Log::Error(std::string(kTag) + "第 " + std::to_string(i) + " 个装备比较节点不完整。", sceneObject());
  }
  // Removing first keeps a repeated Initialize from registering the same handler twice, which
  // would make one tap act twice.
  UnbindButtons();
  previousButton->onClick().AddListener(this, &Nv1GangRoleView::OnPreviousClicked);
  nextButton->onClick().AddListener(this, &Nv1GangRoleView::OnNextClicked);
  joinButton->onClick().AddListener(this, &Nv1GangRoleView::OnJoinClicked);
  trainingButton->onClick().AddListener(this, &Nv1GangRoleView::OnTrainingClicked);
  Nv1GangWidgetUtility::TrySetNativeSprite(trainingButtonImage.get(), "bt_trainning");
  for (const Ref<Nv1GangItemSlotView>& slot : equipmentSlots) {
    if (!slot) continue;
    // A slot of the wrong kind is reported but still initialized, so the rest of the panel stays
    // usable.
    if (slot->SlotKind() != Nv1GangItemSlotKind::Equipment)
      Log::Error(std::string(kTag) + "装备格类型错误: " + slot->sceneObject()->name(), sceneObject());
    slot->Initialize(ownerController);
  }
  for (size_t i = 0; i < 3; ++i) {
    // Cleared before the checks, so an arrow that fails them on a repeated Initialize does not
    // keep the rect of an earlier run.
    equipmentArrowRects[i].reset();
    SceneObject* arrow = equipmentArrowRoots[i].get();
    if (!arrow) {
      Log::Error(std::string(kTag) + "第 " + std::to_string(i) + " 个装备箭头未绑定。", sceneObject());
      continue;
    }
    RectTransform* rect = arrow->rectTransform();
    Image* image = arrow->GetComponent<Image>();
    if (!rect || !image) {
      std::string missing = !rect && !image ? "RectTransform 与 Image" : (!rect ? "RectTransform" : "Image");
      Log::Error(std::string(kTag) + "第 " + std::to_string(i) + " 个装备箭头缺少 " + missing + "。", sceneObject());
      continue;
    }
    equipmentArrowRects[i] = rect;
    // The rest position that the bounce offsets are subtracted from and that HideEquipmentArrows
    // restores. It has to be read while the arrow is at rest, or the offset of that moment would
    // become the new rest position.
    equipmentArrowBasePositions[i] = rect->anchoredPosition();
    arrow->SetActive(false);
  }
  initialized = true;
  ClearComparison();
}

// The hero is stored even when the panel is not initialized or the pointer is null; in both cases
// the widgets keep what they last showed. Holding the shared pointer also keeps the hero alive for
// the raw pointer given to the slots.
void Nv1GangRoleView::Refresh(std::shared_ptr<QxHero> hero) {
  currentHero = std::move(hero);
  if (!initialized || !currentHero) return;
  RefreshJoinState();
  Nv1GangWidgetUtility::TrySetNativeSprite(roleNameImage.get(), "name_" + std::to_string(currentHero->charId));
  for (const Ref<Nv1GangItemSlotView>& slot : equipmentSlots)
    if (slot) slot->Refresh(currentHero->GetItemByPos(slot->EquipmentPosition()), currentHero.get());
  RefreshStandAnimation();
  // Rows left from before were measured against the previously worn item, so they are hidden after
  // a hero or equipment change.
  ClearComparison();
}

// Separate from Refresh so that a team change can be shown without rebuilding slots and animation.
// The text tells the present state while the button image tells the action a tap would take, so a
// hero in the team gets "bt_secede".
void Nv1GangRoleView::RefreshJoinState() {
  if (!initialized || !currentHero) return;
  const bool inTeam = currentHero->isInBattle;
  stateText->SetText(QxGameLocaleString::GetLocaleString(inTeam ? "RV_JOIN_STATE" : "RV_SECEDE_STATE"));
  Nv1GangWidgetUtility::TrySetNativeSprite(joinButtonImage.get(), inTeam ? "bt_secede" : "bt_join");
}

// The actor pointer is raw and belongs to the presenter, so the presenter reference is tested
// first; only then may IsDisposed be called through the pointer. Other code should reach the actor
// through this method.
QxActorFlashGo* Nv1GangRoleView::HeroActor() const {
  return heroActorPresenter && heroActorFlashGo && !heroActorFlashGo->IsDisposed() ? heroActorFlashGo : nullptr;
}

// Reuses a living actor and builds a new one only when HeroActor reports none, then gives it the
// current hero's skin and loop. Callers must have set currentHero.
void Nv1GangRoleView::RefreshStandAnimation() {
  if (!HeroActor()) {
    heroActorFlashGo = nullptr;
    heroActorPresenter.reset();
    const Rect host = heroFlashHost->rect();
    const Vector3 foot = heroFlashFootAnchor->localPosition();
    // Turns the anchor position into an offset from the host's centre: an anchor at x = 10 in a
    // host whose rect centre is x = 50 gives -40.
    const Vector2 footOffset{foot.x - host.center().x, foot.y - host.center().y};
    heroActorFlashGo = Nv1FlashGoRuntimeUtility::InstantiateActorFlashGoAsRawImage(heroFlashHost.get(), kStandInstanceName,
                                                                                   1.0f, 0, footOffset, heroFlashScale);
    if (!heroActorFlashGo) {
      Log::Error(std::string(kTag) + "无法创建角色 FlashGO 宿主。", sceneObject());
      return;
    }
    // The presenter is looked up as "GangRoleStand_RawImage". HeroActor counts the actor as
    // present only when this lookup succeeds.
    SceneObject* rawImage = heroFlashHost->sceneObject()->Find(std::string(kStandInstanceName) + "_RawImage");
    heroActorPresenter = rawImage ? rawImage->GetComponent<Nv1FlashRenderTexturePresenter>() : nullptr;
  }
  // aniId 7 asks for "mov_stand_char7". If that template is missing the method returns before
  // touching the actor, which then keeps the skin and loop it had.
  const std::string name = "mov_stand_char" + std::to_string(currentHero->aniId);
  std::shared_ptr<Template> stand = QxUtility::QxLoadFlashGoPrefab(name);
  if (!stand) {
    Log::Error(std::string(kTag) + "缺少角色待机 FlashGO: " + name, sceneObject());
    return;
  }
  // The actor is shared by successive heroes, so both the skin (skinIndex) and the animation
  // (aniId) have to be set on each switch.
  heroActorFlashGo->SetAvatar(Nv1FlashAvatarState(currentHero->skinIndex, -1, -1));
  heroActorFlashGo->PlayLoop(QxActorFlashGoAction::Make(name, stand, true, 1, 10));
}

void Nv1GangRoleView::ClearComparison() {
  for (const Ref<SceneObject>& row : comparisonRoots) Nv1GangWidgetUtility::SetActive(row.get(), false);
}

// Works in two passes: the first chooses the rows and assigns their sprites, the second measures
// those sprites and places the rows. A null candidate just clears the comparison.
void Nv1GangRoleView::ShowComparison(const QxItem* candidate) {
  ClearComparison();
  if (!initialized || !candidate || !currentHero) return;
  std::shared_ptr<QxItemInfo> worn = currentHero->GetItemByPos(candidate->equipPos);
  // An empty slot, or an entry without an item, counts as 0 for each property, so a candidate's
  // positive values all show as gains.
  const QxItem* wornItem = worn ? worn->item.get() : nullptr;
  std::vector<size_t> shown;
  for (size_t i = 0; i < ComparisonPropertyTypes.size(); ++i) {
    // Rounding comes before the comparison so that fractions make no arrow: 10.2 against 9.8 is 10
    // against 10 and gives no row. In the default rounding mode halves go to the even number, 2.5
    // to 2 and 3.5 to 4.
    const int c = static_cast<int>(std::nearbyint(candidate->GetValue(ComparisonPropertyTypes[i])));
    const int w = wornItem ? static_cast<int>(std::nearbyint(wornItem->GetValue(ComparisonPropertyTypes[i]))) : 0;
    // Equal values and pairs with nothing positive are left out. 5 against 0 shows up, 0 against 5
    // shows down, -3 against -1 shows nothing.
    if (c == w || (c <= 0 && w <= 0)) continue;
    if (!comparisonRootRects[i] || !comparisonPropertyImages[i] || !comparisonDirectionImages[i]) continue;
    Nv1GangWidgetUtility::SetActive(comparisonRoots[i].get(), true);
    Nv1GangWidgetUtility::TrySetNativeSprite(comparisonPropertyImages[i].get(), GetPropertyIconSpriteName(ComparisonPropertyTypes[i]));
    Nv1GangWidgetUtility::TrySetNativeSprite(comparisonDirectionImages[i].get(), c > w ? "icon_up" : "icon_down");
    shown.push_back(i);
  }
  if (!joinButtonRect) return;
  auto snap = Nv1GangItemTipView::TruncateToSourcePoint;
  float b = 0, a = 0;
  std::vector<float> widths;
  for (size_t i : shown) {
    RectTransform* icon = comparisonPropertyImages[i]->rectTransform();
    RectTransform* arrow = comparisonDirectionImages[i]->rectTransform();
    const Vector2 iconSize = icon->sizeDelta(), arrowSize = arrow->sizeDelta();
    icon->SetAnchoredPosition({0, 0});
    arrow->SetAnchoredPosition({arrowSize.x, snap(0.4f * arrowSize.y)});
    const Vector2 rowSize{iconSize.x + arrowSize.x, iconSize.y};
    comparisonRootRects[i]->SetSizeDelta(rowSize);
    // b gathers half the total width and drops the fraction after each addition: two rows 41 wide
    // give 20, then trunc(40.5) = 40. a is overwritten each time, so the last shown row's height
    // sets the vertical place of them all.
    b = std::trunc(b + rowSize.x / 2);
    a = std::trunc(rowSize.y / 2);
    widths.push_back(rowSize.x);
  }
  // Zero when no row was shown, so there is nothing to place.
  if (b < 1) return;
  RectTransform* join = joinButtonRect.get();
  // Removes the pivot's influence: x = 20, width 100 and pivot 0 give a centre of 70, while pivot
  // 0.5 gives x itself. The result is written to the rows as an anchored position, so rows and
  // button need the same anchor reference.
  const float centre = join->anchoredPosition().x + join->sizeDelta().x * (0.5f - join->pivot().x);
  const float topEdge = join->anchoredPosition().y + join->sizeDelta().y * (1 - join->pivot().y);
  float f = 0;
  for (size_t k = 0; k < shown.size(); ++k) {
    // f is half the width already placed. Two rows 40 wide have b = 40 and land at centre - 40 and
    // centre; a height of 30 gives a = 15 and lifts them 30 above the button's top edge.
    comparisonRootRects[shown[k]]->SetAnchoredPosition({centre - b + 2 * f, topEdge + 2 * a});
    f = std::trunc(f + widths[k] / 2);
  }
}

void Nv1GangRoleView::ClearHighlights() {
  for (const Ref<Nv1GangItemSlotView>& slot : equipmentSlots)
    if (slot) slot->SetHighlighted(false);
}

Nv1GangItemSlotView* Nv1GangRoleView::GetEquipmentSlot(EQUIP_POS position) const {
  for (const Ref<Nv1GangItemSlotView>& slot : equipmentSlots)
    if (slot && slot->EquipmentPosition() == position) return slot.get();
  return nullptr;
}

// The index also selects the arrow, since arrow i belongs to slot i. Slots are matched by their
// own EquipmentPosition, the first match wins, and -1 means none.
int Nv1GangRoleView::GetEquipmentSlotIndex(EQUIP_POS position) const {
  for (size_t i = 0; i < equipmentSlots.size(); ++i)
    if (equipmentSlots[i] && equipmentSlots[i]->EquipmentPosition() == position) return static_cast<int>(i);
  return -1;
}

// A position without a slot leaves the arrows as they are. Otherwise exactly one arrow is active,
// and one routine serves all three: when the target changes during a bounce, the new arrow joins
// at the current phase.
void Nv1GangRoleView::ShowEquipmentArrow(EQUIP_POS position) {
  const int index = GetEquipmentSlotIndex(position);
  if (index < 0 || !initialized) return;
  for (int i = 0; i < 3; ++i) Nv1GangWidgetUtility::SetActive(equipmentArrowRoots[i].get(), i == index);
  if (!equipmentArrowAnimationCancellation && isActiveAndEnabled()) {
    auto source = std::make_shared<CancellationTokenSource>();
    // The member gets its copy before the pointer is moved into the routine; the routine compares
    // the two when it ends.
    equipmentArrowAnimationCancellation = source;
    StartRoutine(BounceArrowsAsync(std::move(source)));
  }
}

// The member is emptied before Cancel, so a new bounce can start at once and the ending routine
// finds nothing of its own to clear.
void Nv1GangRoleView::CancelArrowBounce() {
  std::shared_ptr<CancellationTokenSource> source = std::move(equipmentArrowAnimationCancellation);
  equipmentArrowAnimationCancellation = nullptr;
  if (source) source->Cancel();
}

// Cancels before restoring, since a bounce still running could shift the arrows again after they
// were put back.
void Nv1GangRoleView::HideEquipmentArrows() {
  CancelArrowBounce();
  for (size_t i = 0; i < equipmentArrowRects.size(); ++i) {
    if (equipmentArrowRects[i]) equipmentArrowRects[i]->SetAnchoredPosition(equipmentArrowBasePositions[i]);
    // The size check matters because OnDisable comes here too, even on a panel whose arrow list
    // failed the count in Initialize.
    if (i < equipmentArrowRoots.size()) Nv1GangWidgetUtility::SetActive(equipmentArrowRoots[i].get(), false);
  }
}

Task<void> Nv1GangRoleView::BounceArrowsAsync(std::shared_ptr<CancellationTokenSource> source) {
  CancellationToken token = source->Token();
  try {
    float elapsed = 0;
    for (;;) {
      token.ThrowIfCancellationRequested();
      elapsed += Time::unscaledDeltaTime();
      // At 60 units per second over 12 units, 0.1 s gives 6 down, 0.3 s gives 18 folded back to 6,
      // and a round trip takes 0.4 s. Unscaled time keeps this pace when game time is slowed or
      // stopped.
      const float offset = PingPong(elapsed * EquipmentArrowSpeed, EquipmentArrowTravelDistance);
      for (size_t i = 0; i < equipmentArrowRects.size(); ++i)
        if (equipmentArrowRects[i] && equipmentArrowRects[i]->sceneObject()->activeSelf())
          equipmentArrowRects[i]->SetAnchoredPosition(equipmentArrowBasePositions[i] - Vector2{0, offset});
      co_await NextFrame(token);
    }
  } catch (const OperationCanceledError&) {
  }
  source->Dispose();
  // Cleared only if it is still this routine's source; after a cancel and restart the member
  // belongs to the newer bounce.
  if (equipmentArrowAnimationCancellation == source) equipmentArrowAnimationCancellation = nullptr;
}

// keepTrainingEnabled matters only while isEnabled is false: it leaves the training button as the
// one control that still reacts.
void Nv1GangRoleView::SetInteractionEnabled(bool isEnabled, bool keepTrainingEnabled) {
  if (previousButton) previousButton->SetInteractable(isEnabled);
  if (nextButton) nextButton->SetInteractable(isEnabled);
  if (joinButton) joinButton->SetInteractable(isEnabled);
  if (trainingButton) trainingButton->SetInteractable(isEnabled || keepTrainingEnabled);
  for (const Ref<Nv1GangItemSlotView>& slot : equipmentSlots)
    if (slot) slot->SetInteractionEnabled(isEnabled);
}

RectTransform* Nv1GangRoleView::GetTrainingButtonRect() const {
  return trainingButton ? trainingButton->rectTransform() : nullptr;
}

void Nv1GangRoleView::PlayTrainingButtonAnimation() {
  if (trainingButton && trainingButton->sceneObject()->activeInHierarchy() && trainingButtonPopAnimation)
    trainingButtonPopAnimation->Play();
}

void Nv1GangRoleView::OnPreviousClicked() {
  if (owner) owner->HandlePreviousHeroClicked();
}
void Nv1GangRoleView::OnNextClicked() {
  if (owner) owner->HandleNextHeroClicked();
}
void Nv1GangRoleView::OnJoinClicked() {
  if (owner) owner->HandleJoinButtonClicked();
}
void Nv1GangRoleView::OnTrainingClicked() {
  if (owner) owner->HandleTrainingButtonClicked();
}

// Shared by Initialize and OnDestroy. The null checks are needed because destruction also reaches
// a panel whose buttons were never bound.
void Nv1GangRoleView::UnbindButtons() {
  if (previousButton) previousButton->onClick().RemoveListener(this, &Nv1GangRoleView::OnPreviousClicked);
  if (nextButton) nextButton->onClick().RemoveListener(this, &Nv1GangRoleView::OnNextClicked);
  if (joinButton) joinButton->onClick().RemoveListener(this, &Nv1GangRoleView::OnJoinClicked);
  if (trainingButton) trainingButton->onClick().RemoveListener(this, &Nv1GangRoleView::OnTrainingClicked);
}

// The actor has to be fetched before the two references are dropped, as HeroActor depends on both.
void Nv1GangRoleView::DisposeHeroActor() {
  if (QxActorFlashGo* actor = HeroActor()) actor->Dispose();
  heroActorFlashGo = nullptr;
  heroActorPresenter.reset();
}

// Also empties the cancellation source, so the next ShowEquipmentArrow after re-enabling starts a
// fresh bounce.
void Nv1GangRoleView::OnDisable() { HideEquipmentArrows(); }

void Nv1GangRoleView::OnDestroy() {
  CancelArrowBounce();
  UnbindButtons();
  DisposeHeroActor();
}

}  // namespace nv1::game
