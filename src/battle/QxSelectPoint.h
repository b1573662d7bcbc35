#pragma once
// The target-selection marker on the battle field: a ring under the selected hero, a ring on the
// chosen ground point or character and a line between them; green for a move or a friend, red
// for an enemy. A given order pulses the target ring once and fades it.
//
// It holds no game logic: the battle screen's touch handling sets its hero, point, target and
// state, and draws it (SyncRender) every frame after the world. Its pulses step at 30 frames a
// second of unscaled time, so they keep their pace while the battle is paused or slowed.
//
// The marker owns its scene objects, renderers and line material; Dispose destroys them (the
// destructor does too). A ring whose sprite is missing, or the line without its shader, is left
// out and every use of it skipped.
#include <memory>

#include "engine/core/Core.h"
#include "engine/render/Render.h"
#include "src/battle/SELECT_POINT_STATE.h"

namespace nv1::game {

class QxChar;

class QxSelectPoint {
 public:
  static constexpr int ConfirmScaleFrameCount = 10;
  static constexpr int CancelScaleFrameCount = 10;
  static constexpr int ConfirmLineScaleFrameCount = 10;
  static constexpr float CancelMaxScale = 1.5f;
  static constexpr float LineMaxScale = 4.0f;
  static constexpr float LineConfirmScale = 1.5f;
  static constexpr float BaseLineWidth = 4.0f;  // field units at line scale 1
  static constexpr float SourceRenderFrameDuration = 1.0f / 30.0f;
  static constexpr int SortingOrder = 500;  // the marker's drawing band
  static constexpr Color FriendlyColor = Color::FromBytes(127, 255, 43, 255);
  static constexpr Color HostileColor = Color::FromBytes(255, 58, 56, 255);

  std::shared_ptr<QxChar> fromChar;    // the selected hero
  std::shared_ptr<QxChar> targetChar;  // the character the target ring is on
  Vector2 pos;                         // the ground point, field coordinates
  SELECT_POINT_STATE state = SELECT_POINT_STATE::SELECT_POINT_STATE_DISAPPEAR;

  explicit QxSelectPoint(Transform* battleFlashRoot);
  ~QxSelectPoint();
  QxSelectPoint(const QxSelectPoint&) = delete;
  QxSelectPoint& operator=(const QxSelectPoint&) = delete;

  // A new inactive object under the parent showing the sprite, one sprite pixel per field unit,
  // in the marker's band; null without a parent or a sprite.
  static SpriteRenderer* CreateRingRenderer(Transform* parent, const std::string& objectName,
                                            std::shared_ptr<Sprite> sprite);
  void CreateTargetLineRenderer(Transform* parent);

  void ChangeStateToConfirmTarget(std::shared_ptr<QxChar> target);
  void ChangeToConfirmTargetFinish(std::shared_ptr<QxChar> target);
  void ChangeStateToSelectField();
  void ChangeToNormalState() { state = SELECT_POINT_STATE::SELECT_POINT_STATE_NORMAL; }
  void ChangeToDisappearState();
  // The next draw advances one frame at once, then frames follow at 1/30 s.
  void RestartSourceRenderFrames();

  void SyncRender(bool isVisible);
  void SyncSourceDrawOrder();
  void SetTargetPresentation(bool isTargetVisible, Vector2 targetPos, float ringScale, Color presentationColor,
                             float lineScale);
  int ConsumeSourceRenderFrameSteps();

  static int AdvanceFrameIndex(int currentFrameIndex, int frameCount, int frameStepCount);
  static float CalculateConfirmLineScale(int frameIndex);
  static float CalculateCancelScale(int frameIndex);

  void Dispose();

  // What a test or the screen may look at.
  SceneObject* TargetRingObject() const { return targetRingObject.get(); }
  SceneObject* FromRingObject() const { return fromRingObject.get(); }
  SpriteRenderer* TargetRingRenderer() const { return targetRingRenderer.get(); }
  SpriteRenderer* FromRingRenderer() const { return fromRingRenderer.get(); }
  LineRenderer* TargetLineRenderer() const { return targetLineRenderer.get(); }
  const std::shared_ptr<Material>& TargetLineMaterial() const { return targetLineMaterial; }
  float ConfirmTargetScale() const { return confirmTargetScale; }
  int ScaleFrameIndex() const { return scaleFrameIndex; }
  int LineScaleFrameIndex() const { return lineScaleFrameIndex; }

 private:
  // The pulse of a given order, at the point or on the target.
  void SyncPulse(bool onTarget);

  Ref<SceneObject> targetRingObject, fromRingObject;
  Ref<SpriteRenderer> targetRingRenderer, fromRingRenderer;
  Ref<LineRenderer> targetLineRenderer;
  std::shared_ptr<Material> targetLineMaterial;
  int scaleFrameIndex = 0;
  int lineScaleFrameIndex = 0;
  float confirmTargetScale = 1;
  float sourceRenderFrameAccumulator = 0;
  bool hasPendingSourceRenderFrame = false;
};

}  // namespace nv1::game
