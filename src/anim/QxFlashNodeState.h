#pragma once
// One node of a converted vector animation. The template's clips write the node's local 2x3
// matrix and colour pair; the node composes them with its nearest node-state ancestor (parent
// first: matrices multiply, colour multipliers multiply, colour offsets add straight down the
// tree) and, when its own object draws a sprite, hands the result to the engine: translation,
// z rotation and scale go to the object's transform, the shear left over goes to the renderer's
// "_AffineM00".."_AffineM11" (translation cells always 0) and the colour pair to "_ColorMul"
// and "_ColorOffset". Containers only pass their matrix and colour on.
//
// Matrix cells are named after a 4x4 transform, row then column: a point (x, y) maps to
// (M00·x + M01·y + M03, M10·x + M11·y + M13), template units, y up.
//
// A node composes at most once per frame unless an input changed since: versions only grow (and
// wrap), a composition happens when the local version or the parent's world version moved, the
// world version moves only when the composition changed a value (or the node was shown or looked
// up again), and the transform and renderer are written when the world version moved. Nodes take no per-frame
// callback: a node that may be out of date (a local value set without a refresh, its parent
// composed again, its world state composed for a child and not yet written) waits in the late
// pass (LatePass), which brings it up to date after the LateUpdate pass; the others
// cost nothing.
#include <cstdint>
#include <vector>

#include "engine/anim/AnimationTarget.h"
#include "engine/anim/LatePass.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace nv1 {
class SpriteRenderer;
}

namespace nv1::game {

class QxFlashNodeState final : public Component, public LatePass::Member, public AnimationTarget {
  NV1_COMPONENT(QxFlashNodeState)

 public:
  QxFlashNodeState() { SkipFrameCallbacks(); }
  ~QxFlashNodeState() override;

  // The residual 2x2 the sprite material applies in the sprite's own space.
  struct FlashRendererAffineOutput {
    float shaderM00 = 1, shaderM01 = 0, shaderM10 = 0, shaderM11 = 1;
  };

  // Version counters wrap; this value is kept free to mean "never".
  static constexpr uint32_t kNoVersion = UINT32_MAX;

  void SetRuntimeAvatarLocalOffset(float localM03Offset, float localM13Offset);
  void ClearRuntimeAvatarLocalOffset();
  void SetRuntimeColorOffset(Color colorOffset);
  void SetRuntimeColorMultiplier(Color colorMultiplier);
  void MarkLocalStateDirty();
  void RefreshAndApplyState() { RefreshAndApplyState(-1); }
  // -1 forces the composition past the per-frame shortcut (it still composes only when a version
  // moved); a frame number lets nodes of one tree share one composition per frame.
  void RefreshAndApplyState(int resolveFrameIndex);
  // Brings the node up to date at once (before its drawn bounds are measured).
  void ForceRefreshStateForDebug();
  void EnsureRuntimeColorMultiplierInitialized();

  float WorldM00() const { return world_.m00; }
  float WorldM01() const { return world_.m01; }
  float WorldM03() const { return world_.m03; }
  float WorldM10() const { return world_.m10; }
  float WorldM11() const { return world_.m11; }
  float WorldM13() const { return world_.m13; }
  Color WorldMulColor() const { return world_.mul; }
  Color WorldOffsetColor() const { return world_.offset; }
  Color RuntimeColorMultiplier() const;
  Color RuntimeColorOffset() const;
  float RuntimeAvatarLocalM03Offset() const { return runtimeAvatarLocalM03Offset; }
  float RuntimeAvatarLocalM13Offset() const { return runtimeAvatarLocalM13Offset; }
  uint32_t WorldStateVersion() const { return worldStateVersion; }

  // The clip-written local values (tests and authoring set them directly).
  void SetLocalMatrix(float m00, float m01, float m03, float m10, float m11, float m13);
  void SetLocalColor(Color mul, Color offset);

  void CacheReferences();
  void RefreshParentState();
  void RefreshSpriteRenderer();

  // Splits the world matrix onto the object's transform; returns the residual for the material.
  FlashRendererAffineOutput ApplyWorldAffineToRendererTransform();

  void Reflect(Reflector& r) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDidApplyAnimationProperties() override;
  // The animator's write of the clip's values: one composed again with nothing changed is
  // only brought up to date with its parents.
  void OnAnimatedFloatsWritten(bool changed) override;
  void OnTransformParentChanged() override;
  bool IsLiveForLatePass() const override { return isActiveAndEnabled(); }
  void RefreshInLatePass(int frameCount) override { RefreshAndApplyState(frameCount); }

 private:
  // The composed matrix and colour pair.
  struct WorldState {
    float m00 = 1, m01 = 0, m03 = 0, m10 = 0, m11 = 1, m13 = 0;
    Color mul{1, 1, 1, 1};
    Color offset{0, 0, 0, 0};
    bool SameBitsAs(const WorldState& other) const;
  };
  WorldState Compose(const QxFlashNodeState* parent) const;
  void RaiseLocalVersion();
  // asAncestor: composed for a child, so the node's own object is written later (by the pass).
  void ResolveWorldState(int resolveFrameIndex, bool asAncestor);
  void QueueChildrenForLatePass();
  void LeaveParentState();
  void ApplyToSpriteRenderer();
  FlashRendererAffineOutput ApplyFallbackRendererTransform();
  void SetPositionIfMoved(float x, float y);
  void SetRotationIfTurned(float degrees);
  void SetScaleIfChanged(float x, float y);

  float localM00 = 1, localM01 = 0, localM03 = 0, localM10 = 0, localM11 = 1, localM13 = 0;
  float runtimeAvatarLocalM03Offset = 0, runtimeAvatarLocalM13Offset = 0;
  float localMulR = 1, localMulG = 1, localMulB = 1, localMulA = 1;
  float localOffsetR = 0, localOffsetG = 0, localOffsetB = 0, localOffsetA = 0;
  float runtimeColorOffsetR = 0, runtimeColorOffsetG = 0, runtimeColorOffsetB = 0, runtimeColorOffsetA = 0;
  float runtimeColorMultiplierR = 1, runtimeColorMultiplierG = 1, runtimeColorMultiplierB = 1,
        runtimeColorMultiplierA = 1;
  bool isRuntimeColorMultiplierInitialized = false;

  Ref<QxFlashNodeState> cachedParentState;
  // The nodes whose nearest node ancestor this is (each removes itself when it looks again or
  // goes away).
  std::vector<QxFlashNodeState*> childStates_;
  bool isParentStateLookupComplete = false;
  bool hasCachedParentState = false;
  Ref<SpriteRenderer> cachedSpriteRenderer;
  bool isSpriteRendererLookupComplete = false;
  bool hasCachedSpriteRenderer = false;
  bool isResolvingState = false;
  int lastLateUpdateResolvedFrame = -1;
  uint32_t localStateVersion = 0;
  uint32_t resolvedLocalStateVersion = kNoVersion;
  uint32_t resolvedParentWorldStateVersion = kNoVersion;
  uint32_t worldStateVersion = 0;
  uint32_t appliedWorldStateVersion = kNoVersion;
  WorldState world_;
};

}  // namespace nv1::game
