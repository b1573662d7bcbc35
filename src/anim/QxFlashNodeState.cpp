/*
 * Keeps one animation node's composed matrix and colours current and writes them to its transform
 * and sprite renderer. Changes raise the local version, then either refresh at once or queue the
 * node for the late pass. A refresh looks up missing references, resolves the ancestors from the
 * top down, composes this node from its parent's finished world state and writes the result if its
 * world version differs from the applied one. A changed world state queues the direct children, so
 * a change travels down the tree one level at a time. Fields written without a setter need a
 * version raise before the refresh, or the old composition stays.
 */
#include "src/anim/QxFlashNodeState.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <numbers>

#include "engine/assets/Reflector.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"

namespace nv1::game {
namespace {

// The smallest positive float: only an exactly degenerate column or determinant falls back.
constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
// Equals a distance of 1e-5, compared squared to save a square root; scale changes use the same
// limit.
constexpr float kMoveThresholdSquared = 1e-10f;
// Two z rotations whose quaternions have a dot product above 0.999999 count as the same:
// cos(Δ/2) > 0.999999, i.e. |Δ| below 2·acos(0.999999) radians.
const float kSameRotationDegrees = float(2.0 * std::acos(0.999999) * 180.0 / std::numbers::pi);

struct PropertyIds {
  int m00, m01, m03, m10, m11, m13, mul, offset;
};

// Resolved once per process.
const PropertyIds& Ids() {
  // Function-local, so the shader lookups wait for the first sprite write instead of running
  // during static initialisation.
  static const PropertyIds ids{Shader::PropertyToID("_AffineM00"), Shader::PropertyToID("_AffineM01"),
                               Shader::PropertyToID("_AffineM03"), Shader::PropertyToID("_AffineM10"),
                               Shader::PropertyToID("_AffineM11"), Shader::PropertyToID("_AffineM13"),
                               Shader::PropertyToID("_ColorMul"),  Shader::PropertyToID("_ColorOffset")};
  return ids;
}

// Steps a version and skips the reserved value: UINT32_MAX - 1 is followed by 0, never by
// kNoVersion. Because of the wrap, versions may only be compared for equality, not for order.
uint32_t Next(uint32_t v) {
  ++v;
  return v == QxFlashNodeState::kNoVersion ? 0 : v;
}

}  // namespace

// Only marks the composition as outdated. The caller still has to refresh the node or queue it, or
// nothing picks the change up.
void QxFlashNodeState::RaiseLocalVersion() { localStateVersion = Next(localStateVersion); }

// The parent holds a raw pointer to this node; left in its list, that pointer would dangle and be
// queued at the parent's next change.
QxFlashNodeState::~QxFlashNodeState() { LeaveParentState(); }

// For callers that changed fields directly and can wait: several changes before the late pass cost
// one composition.
void QxFlashNodeState::MarkLocalStateDirty() {
  RaiseLocalVersion();
  LatePass::Queue(*this);
}

Color QxFlashNodeState::RuntimeColorMultiplier() const {
  return {runtimeColorMultiplierR, runtimeColorMultiplierG, runtimeColorMultiplierB, runtimeColorMultiplierA};
}

Color QxFlashNodeState::RuntimeColorOffset() const {
  return {runtimeColorOffsetR, runtimeColorOffsetG, runtimeColorOffsetB, runtimeColorOffsetA};
}

// The offset joins the local translation before the parent's matrix applies, so it is in the
// parent's units: under a parent scaled by 2, an offset of 3 moves the node by 6. Takes effect
// before returning.
void QxFlashNodeState::SetRuntimeAvatarLocalOffset(float localM03Offset, float localM13Offset) {
  runtimeAvatarLocalM03Offset = localM03Offset;
  runtimeAvatarLocalM13Offset = localM13Offset;
  RaiseLocalVersion();
  RefreshAndApplyState(-1);
}

void QxFlashNodeState::ClearRuntimeAvatarLocalOffset() { SetRuntimeAvatarLocalOffset(0, 0); }

void QxFlashNodeState::SetRuntimeColorOffset(Color c) {
  runtimeColorOffsetR = c.r;
  runtimeColorOffsetG = c.g;
  runtimeColorOffsetB = c.b;
  runtimeColorOffsetA = c.a;
  RaiseLocalVersion();
  RefreshAndApplyState(-1);
}

// Setting the flag keeps the lazy initialisation in ResolveWorldState from overwriting this colour
// with white.
void QxFlashNodeState::SetRuntimeColorMultiplier(Color c) {
  runtimeColorMultiplierR = c.r;
  runtimeColorMultiplierG = c.g;
  runtimeColorMultiplierB = c.b;
  runtimeColorMultiplierA = c.a;
  isRuntimeColorMultiplierInitialized = true;
  RaiseLocalVersion();
  RefreshAndApplyState(-1);
}

// Queues instead of refreshing, so a matrix and a colour pair set one after the other are composed
// together.
void QxFlashNodeState::SetLocalMatrix(float m00, float m01, float m03, float m10, float m11, float m13) {
  localM00 = m00;
  localM01 = m01;
  localM03 = m03;
  localM10 = m10;
  localM11 = m11;
  localM13 = m13;
  RaiseLocalVersion();
  LatePass::Queue(*this);
}

void QxFlashNodeState::SetLocalColor(Color mul, Color offset) {
  localMulR = mul.r;
  localMulG = mul.g;
  localMulB = mul.b;
  localMulA = mul.a;
  localOffsetR = offset.r;
  localOffsetG = offset.g;
  localOffsetB = offset.b;
  localOffsetA = offset.a;
  RaiseLocalVersion();
  LatePass::Queue(*this);
}

void QxFlashNodeState::ForceRefreshStateForDebug() {
  RaiseLocalVersion();
  RefreshAndApplyState(-1);
}

// Runs just before a composition. While the flag is false the four stored values count as unset
// and become 1, the neutral multiplier; zeros left there would turn the node and its descendants'
// multipliers to 0.
void QxFlashNodeState::EnsureRuntimeColorMultiplierInitialized() {
  if (isRuntimeColorMultiplierInitialized) return;
  runtimeColorMultiplierR = runtimeColorMultiplierG = runtimeColorMultiplierB = runtimeColorMultiplierA = 1;
  isRuntimeColorMultiplierInitialized = true;
}

// A finished lookup that found nothing also counts as complete, so a root or a container does not
// search again on each refresh.
void QxFlashNodeState::CacheReferences() {
  if (!isParentStateLookupComplete) RefreshParentState();
  if (!isSpriteRendererLookupComplete) RefreshSpriteRenderer();
}

// Takes this node out of its parent's list by moving the last entry into its place, so the order
// of children is not kept. The cached parent itself stays set; RefreshParentState clears it
// afterwards.
void QxFlashNodeState::LeaveParentState() {
  QxFlashNodeState* parent = cachedParentState.get();
  if (!parent) return;
  auto& siblings = parent->childStates_;
  for (size_t i = 0; i < siblings.size(); ++i) {
    if (siblings[i] != this) continue;
    siblings[i] = siblings.back();
    siblings.pop_back();
    break;
  }
}

void QxFlashNodeState::RefreshParentState() {
  // Must come before the reset below, since it finds the old list through cachedParentState.
  LeaveParentState();
  cachedParentState.reset();
  hasCachedParentState = false;
  // Version numbers of two parents are unrelated: old and new may both be at 5, and the change of
  // parent would go unnoticed without this reset.
  resolvedParentWorldStateVersion = kNoVersion;
  SceneObject* self = sceneObject();
  // Starts above the own object, which would otherwise find itself, and stops at the nearest
  // match; objects without a node state are skipped, and their transforms play no part in the
  // composition.
  for (SceneObject* at = self ? self->parent() : nullptr; at; at = at->parent()) {
    if (QxFlashNodeState* found = at->GetComponent<QxFlashNodeState>()) {
      cachedParentState = Ref<QxFlashNodeState>(found);
      hasCachedParentState = true;
      found->childStates_.push_back(this);
      break;
    }
  }
  isParentStateLookupComplete = true;
  LatePass::Queue(*this);
}

// Direct children only. Deeper nodes are queued in turn when a child's own composition changes.
void QxFlashNodeState::QueueChildrenForLatePass() {
  for (QxFlashNodeState* child : childStates_) LatePass::Queue(*child);
}

void QxFlashNodeState::RefreshSpriteRenderer() {
  SpriteRenderer* renderer = sceneObject() ? sceneObject()->GetComponent<SpriteRenderer>() : nullptr;
  cachedSpriteRenderer = Ref<SpriteRenderer>(renderer);
  hasCachedSpriteRenderer = renderer != nullptr;
  // A newly found renderer has not received the current state, so the next refresh writes it even
  // if the composition stays the same.
  appliedWorldStateVersion = kNoVersion;
  isSpriteRendererLookupComplete = true;
  LatePass::Queue(*this);
}

// Brings the node up to date in fixed order: references, world state, then output. The applied
// version is recorded even without a renderer, so containers do not come back here for the same
// state.
void QxFlashNodeState::RefreshAndApplyState(int resolveFrameIndex) {
  CacheReferences();
  ResolveWorldState(resolveFrameIndex, false);
  if (worldStateVersion != appliedWorldStateVersion) {
    ApplyToSpriteRenderer();
    appliedWorldStateVersion = worldStateVersion;
  }
}

// Composes the ancestors first, then this node if its local version or the parent's world version
// moved. It touches no transform or renderer; RefreshAndApplyState does that for the node it was
// called on.
void QxFlashNodeState::ResolveWorldState(int resolveFrameIndex, bool asAncestor) {
  QxFlashNodeState* parent = hasCachedParentState ? cachedParentState.get() : nullptr;
  uint32_t pv = parent ? parent->worldStateVersion : 0;
  // Stops a nested call on a node that is already being resolved further up the stack.
  if (isResolvingState) return;
  // The shortcut sees only the direct parent's version. A change higher up shows here once the
  // parent has been composed again, which also queues this node.
  if (resolveFrameIndex >= 0 && resolveFrameIndex == lastLateUpdateResolvedFrame &&
      localStateVersion == resolvedLocalStateVersion && pv == resolvedParentWorldStateVersion)
    return;
  isResolvingState = true;
  if (parent) {
    // The parent may not have looked up its own parent yet; without this it would compose as a
    // root.
    parent->CacheReferences();
    parent->ResolveWorldState(resolveFrameIndex, true);
    // Read again, because resolving the parent may just have moved its version.
    pv = parent->worldStateVersion;
  } else {
    pv = 0;
  }
  if (localStateVersion != resolvedLocalStateVersion || pv != resolvedParentWorldStateVersion) {
    if (!isRuntimeColorMultiplierInitialized) EnsureRuntimeColorMultiplierInitialized();
    // A node looked up or shown again always counts as changed; otherwise a composition that
    // comes out the same, bit for bit, keeps the world version: nothing below it or on its
    // renderer needs writing again.
    const bool forced = resolvedLocalStateVersion == kNoVersion || resolvedParentWorldStateVersion == kNoVersion;
    const WorldState composed = Compose(parent);
    // Recorded even when the composition comes out the same, so that equal inputs are not composed
    // again.
    resolvedLocalStateVersion = localStateVersion;
    resolvedParentWorldStateVersion = pv;
    if (forced || !composed.SameBitsAs(world_)) {
      world_ = composed;
      worldStateVersion = Next(worldStateVersion);
      QueueChildrenForLatePass();
    }
    // Only the child that asked is written by its caller. This node's own sprite would stay behind
    // without a place in the late pass.
    if (asAncestor) LatePass::Queue(*this);
  }
  // Calls with -1 leave the frame mark alone, so they do not use up the frame's shortcut.
  if (resolveFrameIndex >= 0) lastLateUpdateResolvedFrame = resolveFrameIndex;
  isResolvingState = false;
}

// Compares bytes, so 0 and -0 differ and cost one extra write, while an identical NaN counts as
// equal and does not force a write on each composition. A member that brings padding would make
// the result unreliable.
bool QxFlashNodeState::WorldState::SameBitsAs(const WorldState& other) const {
  return std::memcmp(this, &other, sizeof(WorldState)) == 0;
}

// Reads the parent's world state as it stands, so the parent must be resolved first. With a parent
// scaled by 2 and moved by (10, 0), a local translation of (3, 1) gives (2·3 + 10, 2·1 + 0) = (16,
// 2). Multipliers of 0.5 and 0.5 give 0.25; nothing is clamped.
QxFlashNodeState::WorldState QxFlashNodeState::Compose(const QxFlashNodeState* parent) const {
  const float tx = localM03 + runtimeAvatarLocalM03Offset;
  const float ty = localM13 + runtimeAvatarLocalM13Offset;
  const Color mul{localMulR * runtimeColorMultiplierR, localMulG * runtimeColorMultiplierG,
                  localMulB * runtimeColorMultiplierB, localMulA * runtimeColorMultiplierA};
  const Color off{localOffsetR + runtimeColorOffsetR, localOffsetG + runtimeColorOffsetG,
                  localOffsetB + runtimeColorOffsetB, localOffsetA + runtimeColorOffsetA};
  WorldState w;
  if (parent) {
    const WorldState& p = parent->world_;
    w.m00 = p.m00 * localM00 + p.m01 * localM10;
    w.m01 = p.m00 * localM01 + p.m01 * localM11;
    w.m03 = p.m00 * tx + p.m01 * ty + p.m03;
    w.m10 = p.m10 * localM00 + p.m11 * localM10;
    w.m11 = p.m10 * localM01 + p.m11 * localM11;
    w.m13 = p.m10 * tx + p.m11 * ty + p.m13;
    w.mul = mul * p.mul;
    // Offsets add straight down the tree: the parent's multiplier never scales them.
    w.offset = off + p.offset;
  } else {
    w.m00 = localM00;
    w.m01 = localM01;
    w.m03 = tx;
    w.m10 = localM10;
    w.m11 = localM11;
    w.m13 = ty;
    w.mul = mul;
    w.offset = off;
  }
  return w;
}

// Containers leave at the first check. For the others the transform is written first, because the
// split decides which residual the material needs.
void QxFlashNodeState::ApplyToSpriteRenderer() {
  SpriteRenderer* renderer = cachedSpriteRenderer.get();
  if (!renderer) return;
  const FlashRendererAffineOutput residual = ApplyWorldAffineToRendererTransform();
  const PropertyIds& ids = Ids();
  // In place: the renderer's other values stay as they are.
  MaterialPropertyBlock& block = renderer->EditPropertyBlock();
  block.SetFloat(ids.m00, residual.shaderM00);
  block.SetFloat(ids.m01, residual.shaderM01);
  // The transform already carries the translation; repeating it in the shader would move the
  // sprite twice.
  block.SetFloat(ids.m03, 0);
  block.SetFloat(ids.m10, residual.shaderM10);
  block.SetFloat(ids.m11, residual.shaderM11);
  block.SetFloat(ids.m13, 0);
  block.SetVector(ids.mul, world_.mul.ToVector4());
  block.SetVector(ids.offset, world_.offset.ToVector4());
}

namespace {
// Transform writes are skipped for changes below this squared distance.
bool Moved(float x, float y, float currentX, float currentY) {
  const float dx = x - currentX, dy = y - currentY;
  return dx * dx + dy * dy >= kMoveThresholdSquared;
}
}  // namespace

// Keeps the object's z. The comparison is with the value on the transform, so steps too small to
// write add up until they pass the limit.
void QxFlashNodeState::SetPositionIfMoved(float x, float y) {
  Transform* t = transform();
  const Vector3 current = t->localPosition();
  if (Moved(x, y, current.x, current.y)) t->SetLocalPosition({x, y, current.z});
}

void QxFlashNodeState::SetRotationIfTurned(float degrees) {
  Transform* t = transform();
  // Takes the short way round: from -179.99 to 179.99 the difference is 359.98, which remainder
  // turns into -0.02, below the limit of about 0.16 degrees.
  const float delta = std::remainder(degrees - t->localRotation(), 360.0f);
  if (std::fabs(delta) >= kSameRotationDegrees) t->SetLocalRotation(degrees);
}

void QxFlashNodeState::SetScaleIfChanged(float x, float y) {
  Transform* t = transform();
  const Vector3 current = t->localScale();
  if (Moved(x, y, current.x, current.y)) t->SetLocalScale({x, y, current.z});
}

// Splits the 2x2 part into rotation · scale · residual. The first column gives the angle and the x
// scale a; b is the determinant divided by a, so a mirrored matrix gets a negative y scale. For
// rows (2, 1) and (0, 3): a = 2, angle 0, b = 3, and the residual's M01 is 1 / 2 = 0.5, which
// gives back 2·(x + 0.5·y) = 2x + y.
QxFlashNodeState::FlashRendererAffineOutput QxFlashNodeState::ApplyWorldAffineToRendererTransform() {
  const float a = std::sqrt(world_.m00 * world_.m00 + world_.m10 * world_.m10);
  // Written as a negation so that NaN also takes the fallback; a zero first column has no
  // direction and would divide by zero.
  if (!(a > kEpsilon)) return ApplyFallbackRendererTransform();
  const float theta = std::atan2(world_.m10, world_.m00);
  const float c = world_.m00 / a;
  const float s = world_.m10 / a;
  const float b = c * world_.m11 - s * world_.m01;
  // Zero when the two columns are parallel, meaning the sprite is squashed to a line; the second
  // residual row could not be divided by it.
  if (!(std::fabs(b) > kEpsilon)) return ApplyFallbackRendererTransform();
  SetPositionIfMoved(world_.m03, world_.m13);
  SetRotationIfTurned(float(theta * 180.0 / std::numbers::pi));
  SetScaleIfChanged(a, b);
  FlashRendererAffineOutput out;
  out.shaderM00 = (c * world_.m00 + s * world_.m10) / a;
  out.shaderM01 = (c * world_.m01 + s * world_.m11) / a;
  out.shaderM10 = (c * world_.m10 - s * world_.m00) / b;
  out.shaderM11 = (c * world_.m11 - s * world_.m01) / b;
  return out;
}

// Leaves rotation and scale neutral and gives the whole 2x2 part to the material, so a collapsed
// matrix is drawn without any division.
QxFlashNodeState::FlashRendererAffineOutput QxFlashNodeState::ApplyFallbackRendererTransform() {
  SetPositionIfMoved(world_.m03, world_.m13);
  SetRotationIfTurned(0);
  SetScaleIfChanged(1, 1);
  return {world_.m00, world_.m01, world_.m10, world_.m11};
}

// Forgets lookups and versions, as the hierarchy and the renderer may have changed while the node
// was off. The kNoVersion marks then force a composition and a write even if the values are the
// same as before.
void QxFlashNodeState::OnEnable() {
  LatePass::NoteLive(*this);
  isParentStateLookupComplete = false;
  isSpriteRendererLookupComplete = false;
  resolvedLocalStateVersion = kNoVersion;
  resolvedParentWorldStateVersion = kNoVersion;
  appliedWorldStateVersion = kNoVersion;
  lastLateUpdateResolvedFrame = -1;
  RaiseLocalVersion();
  CacheReferences();
  RefreshAndApplyState(-1);
}

// The node stays in its parent's child list and can be queued again while disabled;
// IsLiveForLatePass answers false during that time.
void QxFlashNodeState::OnDisable() { LatePass::Dequeue(*this); }

// The values were written straight into the fields, past the setters, so the version is raised
// here.
void QxFlashNodeState::OnDidApplyAnimationProperties() {
  RaiseLocalVersion();
  RefreshAndApplyState(-1);
}

void QxFlashNodeState::OnAnimatedFloatsWritten(bool changed) {
  if (changed) RaiseLocalVersion();
  RefreshAndApplyState(-1);
}

void QxFlashNodeState::OnTransformParentChanged() {
  // Comes first, so that the refresh below composes with the new ancestor.
  RefreshParentState();
  RaiseLocalVersion();
  RefreshAndApplyState(-1);
}

// Exposes the inputs of the composition only. Versions, cached references and the world state are
// left out because OnEnable and the next refresh derive them again. A write through these fields
// raises no version by itself.
void QxFlashNodeState::Reflect(Reflector& r) {
  r.Field("localM00", localM00);
  r.Field("localM01", localM01);
  r.Field("localM03", localM03);
  r.Field("localM10", localM10);
  r.Field("localM11", localM11);
  r.Field("localM13", localM13);
  r.Field("runtimeAvatarLocalM03Offset", runtimeAvatarLocalM03Offset);
  r.Field("runtimeAvatarLocalM13Offset", runtimeAvatarLocalM13Offset);
  r.Field("localMulR", localMulR);
  r.Field("localMulG", localMulG);
  r.Field("localMulB", localMulB);
  r.Field("localMulA", localMulA);
  r.Field("localOffsetR", localOffsetR);
  r.Field("localOffsetG", localOffsetG);
  r.Field("localOffsetB", localOffsetB);
  r.Field("localOffsetA", localOffsetA);
  r.Field("runtimeColorOffsetR", runtimeColorOffsetR);
  r.Field("runtimeColorOffsetG", runtimeColorOffsetG);
  r.Field("runtimeColorOffsetB", runtimeColorOffsetB);
  r.Field("runtimeColorOffsetA", runtimeColorOffsetA);
  r.Field("runtimeColorMultiplierR", runtimeColorMultiplierR);
  r.Field("runtimeColorMultiplierG", runtimeColorMultiplierG);
  r.Field("runtimeColorMultiplierB", runtimeColorMultiplierB);
  r.Field("runtimeColorMultiplierA", runtimeColorMultiplierA);
  r.Field("isRuntimeColorMultiplierInitialized", isRuntimeColorMultiplierInitialized);
}

}  // namespace nv1::game
