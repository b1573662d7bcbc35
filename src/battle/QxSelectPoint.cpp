/*
 * Draws the marker of a selection: a ring under the chosen hero, a target ring and a line joining
 * them. The Change methods set the state and, for the animated states, restart the frame counters.
 * SyncRender then turns the state, pos, fromChar and targetChar into visibility, scale and colour,
 * and hands them to SetTargetPresentation, which places the target ring and the line. Time is
 * counted inside the draw, so frames advance only while an animated state is drawn visibly.
 */
#include "src/battle/QxSelectPoint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/data/QxHero.h"

namespace nv1::game {
namespace {

// A null pointer casts to null, so having no target counts as not being a hero.
bool IsHero(const QxChar* c) { return dynamic_cast<const QxHero*>(c) != nullptr; }

Vector3 OnGround(Vector2 p) { return Vector3(p, 0); }

}  // namespace

QxSelectPoint::QxSelectPoint(Transform* battleFlashRoot) {
  std::shared_ptr<Sprite> fromSprite, targetSprite;
  QxUtility::QxTryLoadUiSprite("ring_1", fromSprite);
  QxUtility::QxTryLoadUiSprite("ring_2", targetSprite);
  if (!fromSprite) Log::Error("[QxSelectPoint] 无法读取选择圈图片 ring_1，角色脚下的选择圈不会显示。");
  if (!targetSprite) Log::Error("[QxSelectPoint] 无法读取选择圈图片 ring_2，目标圈不会显示。");
  if (SpriteRenderer* r = CreateRingRenderer(battleFlashRoot, "select_ring_from", fromSprite)) {
    fromRingRenderer = Ref<SpriteRenderer>(r);
    fromRingObject = Ref<SceneObject>(r->sceneObject());
  }
  if (SpriteRenderer* r = CreateRingRenderer(battleFlashRoot, "select_ring_target", targetSprite)) {
    targetRingRenderer = Ref<SpriteRenderer>(r);
    targetRingObject = Ref<SceneObject>(r->sceneObject());
  }
  CreateTargetLineRenderer(battleFlashRoot);
}

QxSelectPoint::~QxSelectPoint() { Dispose(); }

SpriteRenderer* QxSelectPoint::CreateRingRenderer(Transform* parent, const std::string& objectName,
                                                  std::shared_ptr<Sprite> sprite) {
  if (!parent || !sprite) return nullptr;
  SceneObject* o = SceneObject::Create(objectName, parent->sceneObject());
  // The object stays inactive until a draw gives it a position.
  o->SetActive(false);
  // One reference pixel a field unit: the ring measures its referenceSize() however finely drawn.
  const float s = Sprite::kReferencePixelsPerUnit;
  o->transform()->SetLocalScale({s, s, s});
  auto* renderer = o->AddComponent<SpriteRenderer>();
  renderer->SetSprite(std::move(sprite));
  renderer->SetSortingOrder(SortingOrder);
  return renderer;
}

void QxSelectPoint::CreateTargetLineRenderer(Transform* parent) {
  if (!parent) return;
  std::shared_ptr<Shader> shader = Shader::Find(Shader::kSpritesDefault);
  if (!shader) {
    Log::Error("[QxSelectPoint] 无法读取 Sprites/Default Shader，目标连线不会显示。");
    return;
  }
  targetLineMaterial = std::make_shared<Material>(shader);
  targetLineMaterial->set_name("Nv1SelectPointLineMaterial");
  SceneObject* o = SceneObject::Create("select_target_line", parent->sceneObject());
  o->SetActive(false);
  auto* line = o->AddComponent<LineRenderer>();
  // Local points let the line take field coordinates directly, as the rings do under the same
  // parent.
  line->SetUseWorldSpace(false);
  line->SetPositionCount(2);
  line->SetNumCapVertices(0);
  line->SetSharedMaterial(targetLineMaterial);
  line->SetSortingOrder(SortingOrder);
  targetLineRenderer = Ref<LineRenderer>(line);
}

// The width comes from the content of the target's current action when its player can give one,
// otherwise from the character's own width. Without a usable width or a ring sprite the scale
// stays 1, which also keeps the division away from zero.
void QxSelectPoint::ChangeStateToConfirmTarget(std::shared_ptr<QxChar> target) {
  targetChar = std::move(target);
  float width = targetChar ? targetChar->width : 0;
  Vector2 sourceSize;
  if (targetChar && targetChar->flashGo && targetChar->flashGo->TryGetCurrentActionSourceContentSize(sourceSize) &&
      sourceSize.x > std::numeric_limits<float>::epsilon())
    width = sourceSize.x;
  confirmTargetScale = 1;
  if (SpriteRenderer* ring = targetRingRenderer.get(); ring && ring->sprite() && width > 0)
    confirmTargetScale = ring->sprite()->referenceSize().x / width * LineConfirmScale;
  scaleFrameIndex = 0;
  lineScaleFrameIndex = 0;
  RestartSourceRenderFrames();
  state = SELECT_POINT_STATE::SELECT_POINT_STATE_CONFIRMING_TARGET;
}

void QxSelectPoint::ChangeToConfirmTargetFinish(std::shared_ptr<QxChar> target) {
  targetChar = std::move(target);
  scaleFrameIndex = 0;
  lineScaleFrameIndex = 0;
  RestartSourceRenderFrames();
  state = SELECT_POINT_STATE::SELECT_POINT_STATE_CONFIRM_TARGET_FINISH;
}

// targetChar is left as it was, since this state's pulse is drawn at pos and does not read it.
void QxSelectPoint::ChangeStateToSelectField() {
  scaleFrameIndex = 0;
  lineScaleFrameIndex = 0;
  RestartSourceRenderFrames();
  state = SELECT_POINT_STATE::SELECT_POINT_STATE_SELECT_FIELD;
}

// Dropping the target keeps the marker from holding that character alive. fromChar stays, so the
// hero's ring is still drawn in this state.
void QxSelectPoint::ChangeToDisappearState() {
  targetChar.reset();
  state = SELECT_POINT_STATE::SELECT_POINT_STATE_DISAPPEAR;
}

void QxSelectPoint::RestartSourceRenderFrames() {
  sourceRenderFrameAccumulator = 0;
  hasPendingSourceRenderFrame = true;
}

// Turns elapsed time into whole frames and carries the rest over, so uneven draws keep the pace:
// 0.02 s carried plus 0.05 s makes 0.07 s, which is 2 frames with about 0.003 s left. The first
// draw after a restart returns 1 without adding its delta, which may cover time before the state
// change.
int QxSelectPoint::ConsumeSourceRenderFrameSteps() {
  if (hasPendingSourceRenderFrame) {
    hasPendingSourceRenderFrame = false;
    return 1;
  }
  sourceRenderFrameAccumulator += Time::unscaledDeltaTime();
  const int steps = static_cast<int>(std::floor(sourceRenderFrameAccumulator / SourceRenderFrameDuration));
  if (steps <= 0) return 0;
  sourceRenderFrameAccumulator -= static_cast<float>(steps) * SourceRenderFrameDuration;
  return steps;
}

// Stops at the last frame instead of wrapping: index 8 plus 3 steps in 10 frames gives 9. A slow
// draw skips frames but cannot run past the end of a curve.
int QxSelectPoint::AdvanceFrameIndex(int currentFrameIndex, int frameCount, int frameStepCount) {
  const int next = currentFrameIndex + std::max(frameStepCount, 0);
  return std::clamp(next, 0, std::max(frameCount - 1, 0));
}

float QxSelectPoint::CalculateConfirmLineScale(int frameIndex) {
  const float i = static_cast<float>(frameIndex);
  if (frameIndex < 5) return 1 + 3 * (i + 1) / 5;
  return LineMaxScale - 2.5f * (i + 1 - 5) / 5;
}

// Grows from 1.1 at frame 0 to 1.5 at frame 4, then drops from 1.2 at frame 5 to exactly 0 at
// frame 9, the value SyncPulse takes as the sign to hide the target.
float QxSelectPoint::CalculateCancelScale(int frameIndex) {
  const float i = static_cast<float>(frameIndex);
  if (frameIndex < 5) return 1 + 0.5f * (i + 1) / 5;
  return CancelMaxScale - 1.5f * (i + 1 - 5) / 5;
}

// In the normal state the line gets 500, the hero's ring 501 and the target ring 502; in the other
// states the first two swap.
void QxSelectPoint::SyncSourceDrawOrder() {
  const bool normal = state == SELECT_POINT_STATE::SELECT_POINT_STATE_NORMAL;
  // While the finger is down the hero's ring lies over the line; otherwise the line over it.
  if (SpriteRenderer* r = fromRingRenderer.get()) r->SetSortingOrder(normal ? SortingOrder + 1 : SortingOrder);
  if (LineRenderer* l = targetLineRenderer.get()) l->SetSortingOrder(normal ? SortingOrder : SortingOrder + 1);
  if (SpriteRenderer* r = targetRingRenderer.get()) r->SetSortingOrder(SortingOrder + 2);
}

void QxSelectPoint::SyncRender(bool isVisible) {
  // Returning here leaves the frame counters untouched, so a pulse hidden halfway resumes from the
  // same frame.
  if (!isVisible) {
    if (SceneObject* o = fromRingObject.get()) o->SetActive(false);
    if (SceneObject* o = targetRingObject.get()) o->SetActive(false);
    if (LineRenderer* l = targetLineRenderer.get()) l->sceneObject()->SetActive(false);
    return;
  }
  SyncSourceDrawOrder();
  if (SceneObject* o = fromRingObject.get()) {
    o->SetActive(fromChar != nullptr);
    if (fromChar) o->transform()->SetLocalPosition(OnGround(fromChar->currentPos));
  }
  // Starting from hidden means a state that shows no target needs no code of its own. The call
  // also puts the hero's ring back to the friendly colour.
  SetTargetPresentation(false, pos, 1, FriendlyColor, 0);

  switch (state) {
    case SELECT_POINT_STATE::SELECT_POINT_STATE_NORMAL:
      SetTargetPresentation(true, pos, 1, FriendlyColor, 1);
      break;
    case SELECT_POINT_STATE::SELECT_POINT_STATE_CONFIRMING_TARGET: {
      // Taken once and used for both indices, because a second call in the same draw would add the
      // delta again.
      const int steps = std::max(ConsumeSourceRenderFrameSteps(), 0);
      scaleFrameIndex = AdvanceFrameIndex(scaleFrameIndex, ConfirmScaleFrameCount, steps);
      lineScaleFrameIndex = AdvanceFrameIndex(lineScaleFrameIndex, ConfirmLineScaleFrameCount, steps);
      // The index stops at 9 of 10, so a confirmTargetScale of 2 gives 1.1 on the first draw and
      // ends at 1.9.
      const float ringScale =
          1 + (confirmTargetScale - 1) * static_cast<float>(scaleFrameIndex) / static_cast<float>(ConfirmScaleFrameCount);
      const float lineScale = CalculateConfirmLineScale(lineScaleFrameIndex);
      const Color color = IsHero(targetChar.get()) ? FriendlyColor : HostileColor;
      SetTargetPresentation(targetChar != nullptr, targetChar ? targetChar->currentPos : pos, ringScale, color,
                            lineScale);
      break;
    }
    case SELECT_POINT_STATE::SELECT_POINT_STATE_SELECT_FIELD:
      SyncPulse(false);
      break;
    case SELECT_POINT_STATE::SELECT_POINT_STATE_CONFIRM_TARGET_FINISH:
      SyncPulse(true);
      break;
    case SELECT_POINT_STATE::SELECT_POINT_STATE_DISAPPEAR:
      break;
  }
}

// Once the last frame is reached the target stays hidden, but the state is not changed here; it
// lasts until a Change method sets another.
void QxSelectPoint::SyncPulse(bool onTarget) {
  scaleFrameIndex = AdvanceFrameIndex(scaleFrameIndex, CancelScaleFrameCount, ConsumeSourceRenderFrameSteps());
  const float ringScale = CalculateCancelScale(scaleFrameIndex);
  if (!onTarget) {
    SetTargetPresentation(ringScale > 0, pos, ringScale, FriendlyColor, 1);
    return;
  }
  const bool visible = ringScale > 0 && targetChar != nullptr;
  const Color color = visible && !IsHero(targetChar.get()) ? HostileColor : FriendlyColor;
  SetTargetPresentation(visible, targetChar ? targetChar->currentPos : pos, ringScale, color, 1);
}

void QxSelectPoint::SetTargetPresentation(bool isTargetVisible, Vector2 targetPos, float ringScale,
                                          Color presentationColor, float lineScale) {
  if (SpriteRenderer* r = fromRingRenderer.get()) r->SetColor(presentationColor);
  SceneObject* ring = targetRingObject.get();
  SpriteRenderer* ringRenderer = targetRingRenderer.get();
  if (ring && ringRenderer) {
    ring->SetActive(isTargetVisible);
    if (isTargetVisible) {
      ring->transform()->SetLocalPosition(OnGround(targetPos));
      const float s = Sprite::kReferencePixelsPerUnit * ringScale;
      ring->transform()->SetLocalScale({s, s, s});
      ringRenderer->SetColor(presentationColor);
    }
  }
  if (LineRenderer* line = targetLineRenderer.get()) {
    // The line needs a hero for its first end, but not the target ring, so it is still drawn when
    // that ring's sprite failed to load.
    const bool shown = isTargetVisible && fromChar && lineScale > 0;
    line->sceneObject()->SetActive(shown);
    if (shown) {
      line->SetPosition(0, OnGround(fromChar->currentPos));
      line->SetPosition(1, OnGround(targetPos));
      line->SetStartWidth(lineScale * BaseLineWidth);
      line->SetEndWidth(lineScale * BaseLineWidth);
      line->SetStartColor(presentationColor);
      line->SetEndColor(presentationColor);
    }
  }
}

// Every handle is cleared, so the destructor finds nothing left to destroy after an explicit call.
// The line's object is reached through its renderer, which is why that handle is reset only
// afterwards.
void QxSelectPoint::Dispose() {
  Object::Destroy(fromRingObject.get());
  Object::Destroy(targetRingObject.get());
  if (LineRenderer* line = targetLineRenderer.get()) Object::Destroy(line->sceneObject());
  fromRingObject.reset();
  targetRingObject.reset();
  fromRingRenderer.reset();
  targetRingRenderer.reset();
  targetLineRenderer.reset();
  targetLineMaterial.reset();
}

}  // namespace nv1::game
