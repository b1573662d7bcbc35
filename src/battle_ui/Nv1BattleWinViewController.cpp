/*
 * Shows the victory result and reveals it step by step. Initialize validates the template, fills
 * in texts, badges and rewards, lays everything out from the measured sizes and hides it; OnShown
 * hides it again and starts the reveal. PlayRevealAsync then fades in the title, the two rows, the
 * total and the rewards in that order, with badges and sounds between. The order of revealGroups
 * ties these parts together: index 0 is the title, 1 the battle time, 2 the team's damage and 3
 * the total, for layout and reveal alike.
 */
#include "src/battle_ui/Nv1BattleWinViewController.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Reflector.h"
#include "src/app/QxGameLocaleString.h"
#include "src/battle/QxChar.h"

namespace nv1::game {

namespace {

constexpr int SoundRowRank = 105;
constexpr int SoundTotalRank = 104;

// A null component gives a null rect, but Centre, TopCentre and SizeOf dereference theirs, so the
// layout counts on HasAllReferences having passed.
RectTransform* RectOf(const Component* c) { return c ? c->rectTransform() : nullptr; }

// With anchors and pivot in the middle, the position is the offset from the parent's centre to the
// rect's centre.
void Centre(RectTransform* rect, Vector2 position) {
  rect->SetAnchorMin({0.5f, 0.5f});
  rect->SetAnchorMax({0.5f, 0.5f});
  rect->SetPivot({0.5f, 0.5f});
  rect->SetAnchoredPosition(position);
}

// Here top is the distance down from the parent's upper edge; y points up, hence the minus sign.
void TopCentre(RectTransform* rect, float top) {
  rect->SetAnchorMin({0.5f, 1});
  rect->SetAnchorMax({0.5f, 1});
  rect->SetPivot({0.5f, 1});
  rect->SetAnchoredPosition({0, -top});
}

Vector2 SizeOf(const RectTransform* rect) { return rect->rect().size(); }

}  // namespace

void Nv1BattleWinViewController::Reflect(Reflector& r) {
  Nv1BattleModalViewController::Reflect(r);
  r.Field("rootCanvasGroup", rootCanvasGroup);
  r.Field("contentRootTransform", contentRootTransform);
  r.Field("resultTitleImage", resultTitleImage);
  r.Field("battleTimeTitleText", battleTimeTitleText);
  r.Field("battleTimeValueText", battleTimeValueText);
  r.Field("battleTimeRankImage", battleTimeRankImage);
  r.Field("teamHurtTitleText", teamHurtTitleText);
  r.Field("teamHurtValueText", teamHurtValueText);
  r.Field("teamHurtRankImage", teamHurtRankImage);
  r.Field("totalResultTitleText", totalResultTitleText);
  r.Field("totalResultRankImage", totalResultRankImage);
  r.Field("cpRewardGroup", cpRewardGroup);
  r.Field("cpRewardCanvasGroup", cpRewardCanvasGroup);
  r.Field("cpRewardIconImage", cpRewardIconImage);
  r.Field("cpRewardValueText", cpRewardValueText);
  r.Field("moneyRewardGroup", moneyRewardGroup);
  r.Field("moneyRewardCanvasGroup", moneyRewardCanvasGroup);
  r.Field("moneyRewardIconImage", moneyRewardIconImage);
  r.Field("moneyRewardValueText", moneyRewardValueText);
  r.Field("revealGroups", revealGroups);
}

// Minutes and seconds are whole numbers without padding, and the fraction is dropped: 125.9 gives
// 125 seconds, shown as 2`5``.
std::string Nv1BattleWinViewController::FormatBattleTime(float seconds) {
  long long s = 0;
  // NaN, infinity, zero and negative times stay at 0. The cap comes before the cast because
  // converting a float too large for the integer type is undefined.
  if (std::isfinite(seconds) && seconds > 0) s = static_cast<long long>(std::min(seconds, 2.0e9f));
  return std::to_string(s / 60) + "`" + std::to_string(s % 60) + "``";
}

// Lower levels are better, and a level outside 0 to 2, negative ones included, gets the lowest
// badge.
std::string Nv1BattleWinViewController::ResolveRankSpriteName(int level) {
  switch (level) {
    case 0: return "result_s";
    case 1: return "result_a";
    case 2: return "result_b";
    default: return "result_c";
  }
}

std::string Nv1BattleWinViewController::FormatRewardValue(int value) {
  const bool negative = value < 0;
  // Widened before negating, because the smallest int has no positive counterpart in int.
  std::string digits = std::to_string(negative ? -static_cast<long long>(value) : static_cast<long long>(value));
  std::string grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever the digits left are a multiple of three. For 1234567 that is at i =
    // 1 (six left) and i = 4 (three left), giving "+ 1,234,567". The test for i > 0 stops 100 from
    // becoming ",100".
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  return std::string("+ ") + (negative ? "-" : "") + grouped;
}

// The size of revealGroups is checked as well, since the layout and the reveal index it with fixed
// numbers.
bool Nv1BattleWinViewController::HasAllReferences() const {
  return rootCanvasGroup && contentRootTransform && resultTitleImage && battleTimeTitleText && battleTimeValueText &&
         battleTimeRankImage && teamHurtTitleText && teamHurtValueText && teamHurtRankImage && totalResultTitleText &&
         totalResultRankImage && cpRewardGroup && cpRewardCanvasGroup && cpRewardIconImage && cpRewardValueText &&
         moneyRewardGroup && moneyRewardCanvasGroup && moneyRewardIconImage && moneyRewardValueText &&
         static_cast<int>(revealGroups.size()) == RevealGroupCount;
}

bool Nv1BattleWinViewController::Initialize(float battleTime, int teamHurt, int timeLevel, int hurtLevel,
                                            int totalLevel, int rewardCP, int rewardMoney, Action closedCallback) {
  // The modal base takes the closing callback first; if it refuses, nothing of this view is filled
  // in.
  if (!InitializeModal(std::move(closedCallback))) return false;
  if (!HasAllReferences()) {
    Log::Error("[Nv1BattleWinViewController] Nv1BattleWinView prefab 静态引用不完整。", sceneObject());
    return false;
  }
  for (size_t i = 0; i < revealGroups.size(); ++i) {
    // The reveal dereferences each group and its CanvasGroup without testing them, so a gap has to
    // stop the view here.
    if (!revealGroups[i] || !revealGroups[i]->GetComponent<CanvasGroup>()) {
      Log::Error("[Nv1BattleWinViewController] revealGroups[" + std::to_string(i) + "] 缺少静态 CanvasGroup。",
                 sceneObject());
      return false;
    }
  }

  ApplySourceSprite(resultTitleImage.get(), "result_win", 1);
  battleTimeTitleText->SetText(QxGameLocaleString::GetLocaleString("BWV_BATTLE_TIME"));
  battleTimeValueText->SetText(FormatBattleTime(battleTime));
  // The rank badges keep the template's sizes: their pictures are drawn larger than shown.
  ApplySprite(battleTimeRankImage.get(), ResolveRankSpriteName(timeLevel));
  teamHurtTitleText->SetText(QxGameLocaleString::GetLocaleString("BWV_TEAM_HURT"));
  teamHurtValueText->SetText(std::to_string(teamHurt));
  ApplySprite(teamHurtRankImage.get(), ResolveRankSpriteName(hurtLevel));
  totalResultTitleText->SetText(QxGameLocaleString::GetLocaleString("BWV_TOTAL_RESULT"));
  ApplySprite(totalResultRankImage.get(), ResolveRankSpriteName(totalLevel));

  // The layout reads these active flags to decide how wide the reward row is, so they must be set
  // before RefreshSourceLayout.
  cpRewardGroup->SetActive(rewardCP > 0);
  moneyRewardGroup->SetActive(rewardMoney > 0);
  ApplySourceSprite(cpRewardIconImage.get(), "icon_pow", 1);
  ApplySourceSprite(moneyRewardIconImage.get(), "icon_coin", 1);
  cpRewardValueText->SetText(rewardCP > 0 ? FormatRewardValue(rewardCP) : "");
  moneyRewardValueText->SetText(rewardMoney > 0 ? FormatRewardValue(rewardMoney) : "");

  // Layout measures the pictures and texts set above, so it follows them. MarkInitialized comes
  // last, so that no failed path reaches it.
  RefreshSourceLayout();
  PreparePresentationVisuals();
  MarkInitialized();
  return true;
}

void Nv1BattleWinViewController::OnRectTransformDimensionsChange() {
  // A size change may arrive before the references are set. Only the scale is renewed; positions
  // inside the content do not depend on the view's size.
  if (contentRootTransform) ApplyContentScale(contentRootTransform.get());
}

void Nv1BattleWinViewController::RefreshSourceLayout() {
  rectTransform()->SetSizeDelta({2 * RootOuterPadding, 2 * RootOuterPadding});
  ApplyContentScale(contentRootTransform.get());

  // The rows are built from the text rects, so each rect must fit its text before it is measured.
  for (Text* text : {battleTimeTitleText.get(), battleTimeValueText.get(), teamHurtTitleText.get(),
                     teamHurtValueText.get(), totalResultTitleText.get(), cpRewardValueText.get(),
                     moneyRewardValueText.get()})
    FitTextToPreferredSize(text);

  RectTransform* groups[RevealGroupCount];
  for (int i = 0; i < RevealGroupCount; ++i) {
    groups[i] = revealGroups[i]->rectTransform();
    if (!groups[i]) return;
  }
  // The inner rows are laid out before the column because their new heights decide where the
  // groups below them start.
  LayoutEvaluationRow(groups[1], RectOf(battleTimeTitleText.get()), RectOf(battleTimeValueText.get()),
                      RectOf(battleTimeRankImage.get()));
  LayoutEvaluationRow(groups[2], RectOf(teamHurtTitleText.get()), RectOf(teamHurtValueText.get()),
                      RectOf(teamHurtRankImage.get()));

  RectTransform* totalTitle = RectOf(totalResultTitleText.get());
  RectTransform* totalRank = RectOf(totalResultRankImage.get());
  const Vector2 titleSize = SizeOf(totalTitle), rankSize = SizeOf(totalRank);
  // The title stands above the badge, so the group is as wide as the wider one and as high as both
  // plus the gap.
  groups[3]->SetSizeDelta({std::max(titleSize.x, rankSize.x), titleSize.y + TotalResultSpacing + rankSize.y});
  TopCentre(totalTitle, 0);
  TopCentre(totalRank, titleSize.y + TotalResultSpacing);

  const bool cpShown = cpRewardGroup->activeSelf();
  const bool moneyShown = moneyRewardGroup->activeSelf();
  // Both groups are laid out even when hidden; only the shown ones count towards the row's size
  // below.
  const Vector2 cpSize =
      LayoutRewardGroup(cpRewardGroup->rectTransform(), RectOf(cpRewardIconImage.get()), RectOf(cpRewardValueText.get()));
  const Vector2 moneySize = LayoutRewardGroup(moneyRewardGroup->rectTransform(), RectOf(moneyRewardIconImage.get()),
                                              RectOf(moneyRewardValueText.get()));
  SceneObject* rewardParent = cpRewardGroup->parent();
  RectTransform* rewardRoot = rewardParent ? rewardParent->rectTransform() : nullptr;
  if (!rewardRoot) return;
  // With neither reward shown the row keeps zero size.
  Vector2 rewardSize{0, 0};
  if (cpShown && moneyShown) {
    rewardSize = {cpSize.x + RewardGroupSpacing + moneySize.x, std::max(cpSize.y, moneySize.y)};
    Centre(cpRewardGroup->rectTransform(), {-rewardSize.x / 2 + cpSize.x / 2, 0});
    // The pair is centred as one block. If cp were 100 wide, money 60 and the spacing 20, the row
    // would be 180 wide with cp centred at -90 + 50 = -40 and money at -90 + 100 + 20 + 30 = 60.
    Centre(moneyRewardGroup->rectTransform(), {-rewardSize.x / 2 + cpSize.x + RewardGroupSpacing + moneySize.x / 2, 0});
  } else if (cpShown) {
    rewardSize = cpSize;
    Centre(cpRewardGroup->rectTransform(), {0, 0});
  } else if (moneyShown) {
    rewardSize = moneySize;
    Centre(moneyRewardGroup->rectTransform(), {0, 0});
  }
  rewardRoot->SetSizeDelta(rewardSize);

  // From here a running top goes down the column: each group starts at the previous top plus that
  // group's height plus a gap, so a taller group pushes all below it down.
  const float titleTop = ResultTitleTop - RootOuterPadding;
  TopCentre(groups[0], titleTop);
  const float row1Top = SizeOf(groups[0]).y + ResultTitleSpacing + titleTop;
  TopCentre(groups[1], row1Top);
  const float row2Top = row1Top + SizeOf(groups[1]).y + BattleTimeSpacing;
  TopCentre(groups[2], row2Top);
  const float totalTop = row2Top + SizeOf(groups[2]).y + TeamHurtSpacing;
  TopCentre(groups[3], totalTop);
  TopCentre(rewardRoot, totalTop + SizeOf(groups[3]).y + TotalResultSpacing);
}

// Places the three parts left to right in a row centred on its own middle. With widths 100, 50 and
// 40 and both gaps taken as 10, the row is 210 wide; the left edges are -105, 5 and 65 and the
// centres -55, 30 and 85, so the badge ends at 105, the row's right edge.
void Nv1BattleWinViewController::LayoutEvaluationRow(RectTransform* row, RectTransform* title, RectTransform* value,
                                                     RectTransform* rank) {
  const Vector2 t = SizeOf(title), v = SizeOf(value), k = SizeOf(rank);
  const float width = t.x + EvaluationTitleValueSpacing + v.x + EvaluationValueRankSpacing + k.x;
  const float height = std::max({t.y, v.y, k.y});
  row->SetSizeDelta({width, height});
  const float titleLeft = -width / 2;
  const float valueLeft = titleLeft + t.x + EvaluationTitleValueSpacing;
  const float rankLeft = valueLeft + v.x + EvaluationValueRankSpacing;
  Centre(title, {titleLeft + t.x / 2, 0});
  Centre(value, {valueLeft + v.x / 2, 0});
  Centre(rank, {rankLeft + k.x / 2, 0});
}

// The size is returned so that the caller can build the combined row from it.
Vector2 Nv1BattleWinViewController::LayoutRewardGroup(RectTransform* group, RectTransform* icon, RectTransform* value) {
  const Vector2 i = SizeOf(icon), v = SizeOf(value);
  const Vector2 size{i.x + RewardContentSpacing + v.x, std::max(i.y, v.y)};
  group->SetSizeDelta(size);
  Centre(icon, {-size.x / 2 + i.x / 2, 0});
  Centre(value, {-size.x / 2 + i.x + RewardContentSpacing + v.x / 2, 0});
  return size;
}

// Puts every animated part back to its starting look. Initialize calls it so that nothing shows
// early, and OnShown calls it so that the reveal starts from the same state.
void Nv1BattleWinViewController::PreparePresentationVisuals() {
  SetScreenButtonInteractable(false);
  rootCanvasGroup->SetAlpha(0);
  for (const Ref<SceneObject>& group : revealGroups) {
    if (!group) continue;
    group->SetActive(true);
    if (auto* canvasGroup = group->GetComponent<CanvasGroup>()) canvasGroup->SetAlpha(0);
    group->transform()->SetLocalScale({1, 1, 1});
  }
  // The badges are hidden through their own colour as well as by their group, so a row can fade in
  // with its badge still invisible. Only alpha changes; the tint is kept.
  for (Image* rank : {battleTimeRankImage.get(), teamHurtRankImage.get(), totalResultRankImage.get()}) {
    Color c = rank->color();
    c.a = 0;
    rank->SetColor(c);
  }
  cpRewardCanvasGroup->SetAlpha(0);
  moneyRewardCanvasGroup->SetAlpha(0);
}

void Nv1BattleWinViewController::OnShown() {
  // The view may have been given a different size since Initialize, so the scale is renewed before
  // the reveal begins.
  ApplyContentScale(contentRootTransform.get());
  PreparePresentationVisuals();
  StartPresentation([this](CancellationToken token) { return PlayRevealAsync(std::move(token)); });
}

// The delay comes before the fade, so a group stays invisible for RevealDelay seconds first.
Task<void> Nv1BattleWinViewController::RevealGroupAsync(CanvasGroup* group, CancellationToken token) {
  co_await WaitForPresentationSecondsAsync(RevealDelay, token);
  co_await FadeCanvasGroupAsync(group, 0, 1, RevealDuration, token);
}

// The rewards appear one after the other, and a hidden one is skipped with its delay too.
Task<void> Nv1BattleWinViewController::RevealRewardsAsync(CancellationToken token) {
  if (cpRewardGroup && cpRewardGroup->activeSelf()) co_await RevealGroupAsync(cpRewardCanvasGroup.get(), token);
  if (moneyRewardGroup && moneyRewardGroup->activeSelf())
    co_await RevealGroupAsync(moneyRewardCanvasGroup.get(), token);
}

// Nine steps, each awaited before the next; the presentation's cancellation (a close, a disable
// or the end of the modal) stops it between two frames.
Task<void> Nv1BattleWinViewController::PlayRevealAsync(CancellationToken token) {
  RectTransform* self = rectTransform();
  RectTransform* screen = ScreenRect();
  auto revealGroup = [this](int index) { return revealGroups[index]->GetComponent<CanvasGroup>(); };
  // Each call starts a new shake of the whole view; the lambda is reused for four steps.
  auto shake = [self, token] { return ShakeRectAsync(self, ShakeDuration, ShakeMaxOffset, token); };

  // The root goes first: at alpha 0 it would keep everything inside it invisible.
  co_await FadeCanvasGroupAsync(rootCanvasGroup.get(), 0, RootTargetAlpha, RootFadeDuration, token);
  co_await FadeCanvasGroupFromScreenRectAsync(revealGroup(0), revealGroups[0]->rectTransform(), screen, RevealDelay,
                                              RevealDuration, token);

  // The row's badge waits for both the shake and the fade, so it does not start while the view is
  // still moving.
  co_await WhenAll(shake(), RevealGroupAsync(revealGroup(1), token));
  co_await FadeGraphicFromScreenRectAsync(battleTimeRankImage.get(), RectOf(battleTimeRankImage.get()), screen,
                                          RevealDelay, RevealDuration, token);
  // Played after the badge's fade has been awaited, so the sound marks its arrival.
  QxChar::PlaySound(SoundRowRank);

  co_await WhenAll(shake(), RevealGroupAsync(revealGroup(2), token));
  co_await FadeGraphicFromScreenRectAsync(teamHurtRankImage.get(), RectOf(teamHurtRankImage.get()), screen,
                                          RevealDelay, RevealDuration, token);
  QxChar::PlaySound(SoundRowRank);

  co_await WhenAll(shake(), RevealGroupAsync(revealGroup(3), token));
  co_await FadeGraphicFromScreenRectAsync(totalResultRankImage.get(), RectOf(totalResultRankImage.get()), screen,
                                          RevealDelay, RevealDuration, token);
  QxChar::PlaySound(SoundTotalRank);
  // The button opens up once the total is shown, before the rewards, so the player can close the
  // view without waiting for them.
  SetScreenButtonInteractable(true);

  // With no rewards the second task ends at once and the last step is just the shake.
  co_await WhenAll(shake(), RevealRewardsAsync(token));
}

}  // namespace nv1::game
