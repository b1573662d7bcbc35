/*
 * Checks a result screen's template against fixed positions, fonts and colours, fills in its two
 * numbers, then reveals it step by step. Initialize depends on its order: base modal set-up,
 * reference check, layout check, and only then the writes, because each stage uses pointers that
 * the one before has tested. The row and text helpers report through a string, where empty means
 * the check passed. PrepareRevealVisuals sets the hidden state that PlayRevealAsync fades in from,
 * so it runs in Initialize and again at each OnShown.
 */
#include "src/battle_ui/Nv1ArenaViewController.h"

#include <cmath>
#include <limits>

#include "engine/assets/Reflector.h"
#include "engine/render/Sprite.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"

namespace nv1::game {

namespace {

constexpr int SoundKills = 105;
constexpr int SoundProgress = 104;

// Compares squared distance, so the points must lie within 0.00001 units of each other. At a
// height such as 224 neighbouring floats are already about 0.000015 apart, so there the value has
// to match exactly.
bool Near(Vector2 a, Vector2 b) {
  const float dx = a.x - b.x, dy = a.y - b.y;
  return dx * dx + dy * dy < 1e-10f;
}

// The tolerance is a millionth of the larger channel: for 148/255, about 0.58, it is roughly
// 0.00000058, far below one 8-bit step of 0.0039. The tiny floor matters when both channels are
// zero, since a strict "less than 0" would call two equal blacks different.
bool NearChannel(float a, float b) {
  const float scale = std::max(std::abs(a), std::abs(b));
  return std::abs(a - b) < std::max(0.000001f * scale, 8 * std::numeric_limits<float>::denorm_min());
}

// Alpha is left out, so a text that PrepareRevealVisuals has already made transparent still
// matches its colour.
bool SameRgb(Color a, Color b) { return NearChannel(a.r, b.r) && NearChannel(a.g, b.g) && NearChannel(a.b, b.b); }

// What breaks a centred row's lay-out at `top`, or empty.
std::string RowViolation(const SceneObject* row, float top, const char* what) {
  const RectTransform* rect = row->rectTransform();
  const auto* layout = row->GetComponent<HorizontalLayoutGroup>();
  const auto* fitter = row->GetComponent<ContentSizeFitter>();
  if (!rect || !layout || !fitter) return std::string(what) + " needs a rectangle, a horizontal layout group and a content size fitter";
  // The anchor is the parent's top edge and y grows upwards, so a row 224 units down is expected
  // at (0, -224).
  if (!Near(rect->anchorMin(), {0.5f, 1}) || !Near(rect->anchorMax(), {0.5f, 1}) || !Near(rect->pivot(), {0.5f, 1}) ||
      !Near(rect->anchoredPosition(), {0, -top}))
    return std::string(what) + " is not top-centred at " + std::to_string(static_cast<int>(top));
  const RectOffset padding = layout->padding();
  if (padding.left != 0 || padding.right != 0 || padding.top != 0 || padding.bottom != 0 ||
      layout->spacing() != Nv1ArenaViewController::SourceTextSpacing ||
      layout->childAlignment() != TextAnchor::MiddleCenter || !layout->childControlWidth() ||
      !layout->childControlHeight() || layout->childForceExpandWidth() || layout->childForceExpandHeight())
    return std::string(what) + "'s layout group differs";
  // With both fits at preferred size the row is as wide as its two texts, and its centred pivot
  // keeps the pair in the middle whether the number has one digit or several.
  if (fitter->horizontalFit() != ContentSizeFitter::FitMode::PreferredSize ||
      fitter->verticalFit() != ContentSizeFitter::FitMode::PreferredSize)
    return std::string(what) + "'s size fitter differs";
  return {};
}

std::string TextViolation(const Text* text, Color color, const char* what) {
  if (text->fontSize() != Nv1ArenaViewController::RowFontSize || text->fontStyle() != FontStyle::Bold ||
      text->alignment() != TextAnchor::MiddleLeft || text->raycastTarget() || !SameRgb(text->color(), color))
    return std::string(what) + "'s font, alignment or colour differs";
  return {};
}

}  // namespace

const Color Nv1ArenaViewController::SourceProgressColor{208.0f / 255, 148.0f / 255, 58.0f / 255, 1};

void Nv1ArenaViewController::Reflect(Reflector& r) {
  Nv1BattleModalViewController::Reflect(r);
  r.Field("rootCanvasGroup", rootCanvasGroup);
  r.Field("resultTitleImage", resultTitleImage);
  r.Field("enemyKilledTitleText", enemyKilledTitleText);
  r.Field("enemyKilledValueText", enemyKilledValueText);
  r.Field("progressTitleText", progressTitleText);
  r.Field("progressValueText", progressValueText);
  r.Field("revealGroups", revealGroups);
}

bool Nv1ArenaViewController::HasAllReferences() const {
  // More than three groups pass here; the exact count is left to StaticViewContractViolation. Each
  // group is tested because PrepareRevealVisuals dereferences them all.
  if (!rootCanvasGroup || !resultTitleImage || !enemyKilledTitleText || !enemyKilledValueText || !progressTitleText ||
      !progressValueText || revealGroups.size() < 3)
    return false;
  for (const Ref<SceneObject>& group : revealGroups)
    if (!group) return false;
  return true;
}

// Call this only once HasAllReferences has returned true: the reflected references are used here
// without a null test. The root's own rectangle, image and button are not among them, so they are
// tested on the spot.
std::string Nv1ArenaViewController::StaticViewContractViolation() const {
  const RectTransform* root = rectTransform();
  if (!root || !Near(root->anchorMin(), {0, 0}) || !Near(root->anchorMax(), {1, 1}) ||
      !Near(root->anchoredPosition(), {0, 0}) || !Near(root->sizeDelta(), {0, 0}))
    return "the root does not fill its parent";
  const auto* image = GetComponent<Image>();
  if (!image) return "the root has no image";
  const Color c = image->color();
  // This is the squared distance from (0, 0, 0, 1). A single channel off by 1/255 gives about
  // 0.000015 and already fails. The see-through look comes from fading rootCanvasGroup, not from
  // this image's alpha.
  if (c.r * c.r + c.g * c.g + c.b * c.b + (c.a - 1) * (c.a - 1) >= 1e-10f) return "the root image is not opaque black";
  if (!image->raycastTarget()) return "the root image takes no taps";
  const auto* button = GetComponent<Button>();
  if (!button || button->targetGraphic() != image || button->transition() != Selectable::Transition::None)
    return "the root's button does not act on the root image without a transition";
  if (!rootCanvasGroup->blocksRaycasts() || !rootCanvasGroup->interactable()) return "the root group lets taps through";
  // The exact count comes first, so that indexes 0 to 2 exist here and in the row checks below.
  // Group 0 has to be the title image's own object.
  if (revealGroups.size() != 3 || revealGroups[0].get() != resultTitleImage->sceneObject())
    return "the reveal groups are not the title and the two rows";
  const RectTransform* title = resultTitleImage->rectTransform();
  if (!Near(title->anchorMin(), {0.5f, 1}) || !Near(title->anchorMax(), {0.5f, 1}) || !Near(title->pivot(), {0.5f, 1}) ||
      !Near(title->anchoredPosition(), {0, -SourceTitleTop}) || resultTitleImage->raycastTarget())
    return "the title is not top-centred at 128";
  // The whole list is built before the loop starts, so all six checks run even if the first one
  // fails. Their order only decides which violation is reported.
  for (const std::string& violation :
       {RowViolation(revealGroups[1].get(), SourceEnemyKilledTop, "the kill row"),
        RowViolation(revealGroups[2].get(), SourceProgressTop, "the progress row"),
        TextViolation(enemyKilledTitleText.get(), Color::White(), "the kill title"),
        TextViolation(enemyKilledValueText.get(), Color::White(), "the kill count"),
        TextViolation(progressTitleText.get(), SourceProgressColor, "the progress title"),
        TextViolation(progressValueText.get(), SourceProgressColor, "the progress value")})
    if (!violation.empty()) return violation;
  return {};
}

bool Nv1ArenaViewController::Initialize(int killEnemyNum, int progress, Action closedCallback) {
  // The callback is handed to the base before the template is checked. Each early return below
  // leaves the screen without MarkInitialized.
  if (!InitializeModal(std::move(closedCallback))) return false;
  if (!HasAllReferences()) {
    Log::Error("[Nv1ArenaViewController] Nv1ArenaView prefab 静态引用不完整。", sceneObject());
    return false;
  }
  if (const std::string violation = StaticViewContractViolation(); !violation.empty()) {
    Log::Error("[Nv1ArenaViewController] Nv1ArenaView prefab 静态布局不符合源 ArenaView 契约。", sceneObject());
    Log::Warning("[Nv1ArenaViewController] " + violation, sceneObject());
    return false;
  }
  std::shared_ptr<Sprite> title;
  // A missing title sprite is not an error: the template's own image and size stay. When one
  // loads, the rectangle takes the sprite's reference size, so the two are changed together.
  if (QxUtility::QxTryLoadUiSprite("result_challenge", title) && title) {
    resultTitleImage->SetSprite(title);
    resultTitleImage->rectTransform()->SetSizeDelta(title->referenceSize());
  }
  enemyKilledTitleText->SetText(QxGameLocaleString::GetLocaleString("ARENA_VIEW_ENEMY_KILLED"));
  enemyKilledValueText->SetText(std::to_string(killEnemyNum));
  progressTitleText->SetText(QxGameLocaleString::GetLocaleString("ARENA_VIEW_PROGRESS"));
  // The number is written as given, neither clamped nor scaled: 45 becomes "45%".
  progressValueText->SetText(std::to_string(progress) + "%");
  PrepareRevealVisuals();
  MarkInitialized();
  return true;
}

// Hides the screen on two levels, the root group's alpha and the alpha of the five graphics. Both
// are needed, because the root fades in first and would otherwise show all the lines at once.
void Nv1ArenaViewController::PrepareRevealVisuals() {
  rootCanvasGroup->SetAlpha(0);
  for (const Ref<SceneObject>& group : revealGroups) {
    group->SetActive(true);
    group->transform()->SetLocalScale({1, 1, 1});
  }
  // The element type is spelled out because the list mixes Image and Text pointers, from which no
  // common type could be deduced.
  for (Graphic* graphic : std::initializer_list<Graphic*>{resultTitleImage.get(), enemyKilledTitleText.get(),
                                                         enemyKilledValueText.get(), progressTitleText.get(),
                                                         progressValueText.get()}) {
    // Only alpha is changed, so each line keeps the red, green and blue the template gave it and
    // fades back in with the same colour.
    Color c = graphic->color();
    c.a = 0;
    graphic->SetColor(c);
  }
}

// The hidden state is set again here, so a screen that is shown once more starts its reveal from
// nothing and not from the end of the last one.
void Nv1ArenaViewController::OnShown() {
  PrepareRevealVisuals();
  SetScreenButtonInteractable(true);
  StartPresentation([this](CancellationToken token) { return PlayRevealAsync(std::move(token)); });
}

// Each co_await finishes before the next step starts, so the parts appear strictly one after
// another. The token is taken by value, which keeps it alive in the coroutine's frame across
// suspensions, and it goes to every wait and fade.
Task<void> Nv1ArenaViewController::PlayRevealAsync(CancellationToken token) {
  co_await FadeCanvasGroupAsync(rootCanvasGroup.get(), 0, RootTargetAlpha, RootFadeDuration, token);
  co_await FadeGraphicFromScreenRectAsync(resultTitleImage.get(), resultTitleImage->rectTransform(), ScreenRect(),
                                          RevealDelay, RevealDuration, token);
  Text* const lines[4] = {enemyKilledTitleText.get(), enemyKilledValueText.get(), progressTitleText.get(),
                          progressValueText.get()};
  // Each line takes 0.2 s of waiting and 0.2 s of fading. Counted from the start of this loop, the
  // kill count is complete after about 0.8 s and the progress value after about 1.6 s.
  for (int i = 0; i < 4; ++i) {
    co_await WaitForPresentationSecondsAsync(RevealDelay, token);
    co_await FadeGraphicAsync(lines[i], 0, 1, RevealDuration, token);
    // The odd entries are the values. Their sound comes after the awaited fade, when the number is
    // fully visible; the titles at 0 and 2 stay silent.
    if (i == 1) QxChar::PlaySound(SoundKills);
    if (i == 3) QxChar::PlaySound(SoundProgress);
  }
}

}  // namespace nv1::game
