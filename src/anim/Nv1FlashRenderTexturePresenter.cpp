/*
 * Renders an animation at a private spot of the world into a texture and shows that texture in a
 * raw image. Both initializers first make sure the image, render root and camera exist, then drop
 * the previous content, create the new one under the root and refresh the texture. A refresh
 * rebuilds the texture only when the rectangle's pixel size has changed. Presenters share one
 * table of world slots, which keeps their cameras from seeing each other's content; a slot is
 * taken on first use and given back on destruction.
 */
#include "src/anim/Nv1FlashRenderTexturePresenter.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/anim/Animator.h"
#include "engine/assets/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/ui/RawImage.h"
#include "src/anim/Nv1FlashGoRuntimeUtility.h"
#include "src/anim/Nv1FlashTimelineEventState.h"
#include "src/anim/Nv1FlashTimelineStopController.h"
#include "src/anim/QxActorFlashGo.h"

namespace nv1::game {
namespace {

// Shared by all presenters through Slots(); `nextRenderWorldSlot` counts up in sequence, and
// `live` matters once that sequence is used up.
struct RenderSlots {
  int nextRenderWorldSlot = 0;
  std::set<int> live;  // slots held by live presenters
};

RenderSlots& Slots() {
  static RenderSlots slots;
  return slots;
}

// Slot 3 starts at 100000 + 3 * 10000 = 130000, on x and y alike.
float SlotOrigin(int slot) {
  return Nv1FlashRenderTexturePresenter::RenderWorldOffset + float(slot) * Nv1FlashRenderTexturePresenter::RenderWorldStride;
}

// The slot's whole square (its origin plus one stride of content) stays below the limit.
bool SlotIsPrecise(int slot) {
  // The last slot to pass is 827, whose square ends at 8380000; slot 828 would end at 8390000,
  // above 8388608.
  return double(Nv1FlashRenderTexturePresenter::RenderWorldOffset) +
             (double(slot) + 1) * double(Nv1FlashRenderTexturePresenter::RenderWorldStride) <=
         double(Nv1FlashRenderTexturePresenter::RenderWorldPrecisionLimit);
}

std::string NameOr(const std::string& name, const char* fallback) { return name.empty() ? fallback : name; }

}  // namespace

Nv1FlashRenderTexturePresenter::Nv1FlashRenderTexturePresenter() = default;
Nv1FlashRenderTexturePresenter::~Nv1FlashRenderTexturePresenter() {
  // OnDestroy sets the slot to -1 after giving it back. Without that, this second erase could free
  // a slot that another presenter has taken in the meantime.
  if (renderWorldSlot_ >= 0) Slots().live.erase(renderWorldSlot_);
}

void Nv1FlashRenderTexturePresenter::ResetRenderSlotsForTests(int nextSlot) {
  Slots().nextRenderWorldSlot = nextSlot;
  Slots().live.clear();
}

Vector3 Nv1FlashRenderTexturePresenter::CalculateFlashScale(float pixelsPerWorldUnit, float flashRootScale) {
  const float k = std::fabs(pixelsPerWorldUnit) <= 1e-6f ? 1.0f : 1.0f / pixelsPerWorldUnit;
  // The root scale is held at 0.01 or more, so zero or negative values cannot collapse or mirror
  // the content. With 100 pixels per unit and a root scale of 2 the result is (0.02, 0.02, 2).
  const float s = std::max(flashRootScale, 0.01f);
  return {s * k, s * k, s};
}

void Nv1FlashRenderTexturePresenter::ApplyVerticalStretchToNamedChildren(SceneObject* flashObject, float scale,
                                                                         const std::vector<std::string>& names) {
  // Only enlargement is applied; the negated comparison also turns away NaN.
  if (!flashObject || !(scale > 1) || names.empty()) return;
  for (const std::string& name : names) {
    if (name.empty()) continue;
    for (size_t i = 0; i < flashObject->childCount(); ++i) {
      SceneObject* child = flashObject->GetChild(i);
      if (child->name() != name) continue;
      Transform* t = child->transform();
      const Vector3 p = t->localPosition(), s = t->localScale();
      // Position is scaled along with size, so the child stretches about the parent's origin: at a
      // scale of 1.2, a child at y = 50 moves to 60.
      t->SetLocalPosition({p.x, p.y * scale, p.z});
      t->SetLocalScale({s.x, s.y * scale, s.z});
      break;
    }
  }
}

Vector2 Nv1FlashRenderTexturePresenter::ResolveRenderWorldOrigin() {
  // The first result is kept, so the render root and the camera, which ask separately, get the
  // same spot.
  if (hasRenderWorldOrigin_) return renderWorldOrigin_;
  RenderSlots& slots = Slots();
  int slot = slots.nextRenderWorldSlot;
  if (SlotIsPrecise(slot)) {
    ++slots.nextRenderWorldSlot;
  } else {
    // The counter stays where it is from here on, so each later presenter also comes through this
    // search for the lowest free slot.
    slot = 0;
    while (slots.live.count(slot)) ++slot;
  }
  // Slots from the normal sequence are recorded too, as the search above has to know which are
  // still in use.
  slots.live.insert(slot);
  renderWorldSlot_ = slot;
  renderWorldOrigin_ = {SlotOrigin(slot), SlotOrigin(slot)};
  hasRenderWorldOrigin_ = true;
  return renderWorldOrigin_;
}

void Nv1FlashRenderTexturePresenter::ApplyPremultipliedRawImageMaterial() {
  RawImage* image = rawImage_.get();
  if (!image) return;
  // Created once per presenter and reused. If the shader is missing the image keeps its present
  // material; each later call looks again, but the error is logged once.
  if (!premultipliedRawImageMaterial_) {
    std::shared_ptr<Shader> shader = Shader::Find(PremultipliedRawImageShaderResourcePath);
    if (!shader) {
      if (!shaderMissingLogged_)
        Log::Error(std::string("Nv1 Flash premultiplied RawImage shader missing in Resources: ") +
                   PremultipliedRawImageShaderResourcePath);
      shaderMissingLogged_ = true;
      return;
    }
    premultipliedRawImageMaterial_ = std::make_shared<Material>(std::move(shader));
    premultipliedRawImageMaterial_->set_dontSave(true);
    premultipliedRawImageMaterial_->set_name(sceneObject()->name() + "_PremultipliedRawImageMaterial");
  }
  image->SetMaterial(premultipliedRawImageMaterial_);
}

// Can be called repeatedly: existing parts are kept, with the names from their first creation, and
// are switched on again in case PrepareForReplacement had turned them off.
void Nv1FlashRenderTexturePresenter::EnsureRenderChain(const std::string& instanceName) {
  if (!rawImage_) rawImage_ = GetComponent<RawImage>();
  if (RawImage* image = rawImage_.get()) {
    image->SetEnabled(true);
    ApplyPremultipliedRawImageMaterial();
  }
  if (!renderRootObject_) {
    const Vector2 origin = ResolveRenderWorldOrigin();
    SceneObject* root = SceneObject::Create(instanceName.empty() ? "Nv1FlashRenderRoot" : instanceName + "_RenderRoot");
    root->transform()->SetPosition({origin.x, origin.y, 0});
    renderRootObject_ = root;
  }
  renderRootObject_->SetActive(true);
  if (!renderCamera_) {
    const Vector2 origin = ResolveRenderWorldOrigin();
    SceneObject* cameraObject =
        SceneObject::Create(instanceName.empty() ? "Nv1FlashRenderCamera" : instanceName + "_RenderCamera");
    cameraObject->transform()->SetPosition({origin.x, origin.y, RenderCameraZ});
    auto* camera = cameraObject->AddComponent<Camera>();
    camera->SetClearFlags(CameraClearFlags::SolidColor);
    // Transparent black, so pixels that no content covers carry neither colour nor opacity into
    // the image.
    camera->SetBackgroundColor(Color(0, 0, 0, 0));
    camera->SetDepth(-100);
    camera->SetAllowHDR(false);
    camera->SetAllowMSAA(false);
    // All bits set: the camera draws every layer, and it is the distance between slots that keeps
    // other content out of view.
    camera->SetCullingMask(-1);
    renderCamera_ = camera;
  }
  renderCamera_->SetEnabled(true);
}

void Nv1FlashRenderTexturePresenter::DestroySingleFlash() {
  if (SceneObject* instance = flashObject_.get()) Object::Destroy(instance);
  flashObject_.reset();
}

void Nv1FlashRenderTexturePresenter::DisposeActor() {
  if (actorFlashGo_) actorFlashGo_->Dispose();
  actorFlashGo_.reset();
}

void Nv1FlashRenderTexturePresenter::Initialize(const Template* flashTemplate, const std::string& instanceName,
                                                float pixelsPerWorldUnit, int sortingOrderOffset,
                                                float backgroundVerticalScale,
                                                const std::vector<std::string>& verticallyScaledRootNames,
                                                Vector2 flashRenderOffset, float flashRootScale,
                                                const ConfigureCallback& configureFlashObject) {
  // Must come first: the copy is parented to the render root, and its position is computed from
  // the origin resolved here.
  EnsureRenderChain(instanceName);
  DisposeActor();
  DestroySingleFlash();
  // A null template still clears the previous content; the render chain stays for a later call.
  if (!flashTemplate) return;
  SceneObject* instance = Instantiate(*flashTemplate, renderRootObject_.get(), false);
  instance->SetName(instanceName.empty() ? flashTemplate->name() : instanceName);
  // A world position: in slot 0 an offset of (10, -20) puts the copy at (100010, 99980).
  instance->transform()->SetPosition({renderWorldOrigin_.x + flashRenderOffset.x, renderWorldOrigin_.y + flashRenderOffset.y, RenderFlashZ});
  instance->transform()->SetLocalRotation(0);
  instance->transform()->SetLocalScale(CalculateFlashScale(pixelsPerWorldUnit, flashRootScale));
  flashObject_ = instance;
  ApplyVerticalStretchToNamedChildren(instance, backgroundVerticalScale, verticallyScaledRootNames);
  if (sortingOrderOffset != 0) Nv1FlashGoRuntimeUtility::AddSortingOrderOffset(instance, sortingOrderOffset);
  // The callback runs before the stop controllers are collected, so timelines it adds or alters
  // are taken into account, and before a newly made texture is first rendered.
  if (configureFlashObject) configureFlashObject(instance);
  ConfigureSingleFlashStopControllers();
  isInitialized_ = true;
  RefreshRenderTexture();
}

QxActorFlashGo* Nv1FlashRenderTexturePresenter::InitializeActorHost(const std::string& instanceName,
                                                                    float pixelsPerWorldUnit, int sortingOrderOffset,
                                                                    Vector2 flashRenderOffset, float flashRootScale) {
  EnsureRenderChain(instanceName);
  DestroySingleFlash();
  // The controllers belonged to the single animation just destroyed; a hosted actor uses none from
  // this list.
  ClearSingleFlashStopControllers();
  DisposeActor();
  // The offset is passed without the slot origin, unlike in Initialize, because the render root
  // given as parent already stands there. The presenter owns the player, so the returned pointer
  // ends with the next initialization or with OnDestroy.
  actorFlashGo_ = std::make_unique<QxActorFlashGo>(
      renderRootObject_->transform(), instanceName.empty() ? "QxActorFlashGo" : instanceName + "_Actor",
      Vector3{flashRenderOffset.x, flashRenderOffset.y, 0}, CalculateFlashScale(pixelsPerWorldUnit, flashRootScale),
      sortingOrderOffset, false);
  isInitialized_ = true;
  RefreshRenderTexture();
  return actorFlashGo_.get();
}

void Nv1FlashRenderTexturePresenter::ConfigureSingleFlashStopControllers() {
  singleFlashStopControllers.clear();
  SceneObject* instance = flashObject_.get();
  if (!instance) return;
  for (Nv1FlashTimelineEventState* timeline : instance->GetComponentsInChildren<Nv1FlashTimelineEventState>(true)) {
    Animator* animator = timeline->GetComponent<Animator>();
    // A timeline needs both stop frames and an animator on its own object; others play without a
    // controller.
    if (!timeline->HasCommandStopFrames() || !animator) continue;
    auto* controller = timeline->GetComponent<Nv1FlashTimelineStopController>();
    // An existing controller is reused, so replaying does not pile up a new one on each pass.
    if (!controller) controller = timeline->sceneObject()->AddComponent<Nv1FlashTimelineStopController>();
    controller->Initialize(animator, timeline);
    singleFlashStopControllers.emplace_back(controller);
  }
}

void Nv1FlashRenderTexturePresenter::ResetSingleFlashStopControllers() {
  // The references are checked because a controller may have been destroyed since the list was
  // built.
  for (const auto& ref : singleFlashStopControllers)
    if (Nv1FlashTimelineStopController* controller = ref.get()) controller->ResetPlayback();
}

Vector2Int Nv1FlashRenderTexturePresenter::CalculateRenderTextureSize() const {
  const RectTransform* rect = rectTransform();
  if (!rect) return {DefaultRenderWidth, DefaultRenderHeight};
  const Rect r = rect->rect();
  // A width of 300.2 gives 301, so the texture is never narrower than the rectangle; a width of 4
  // gives 16 through the minimum below.
  const int w = r.width > 0 ? int(std::ceil(r.width)) : DefaultRenderWidth;
  const int h = r.height > 0 ? int(std::ceil(r.height)) : DefaultRenderHeight;
  return {std::max(w, MinimumRenderTextureSize), std::max(h, MinimumRenderTextureSize)};
}

void Nv1FlashRenderTexturePresenter::ConfigureRenderCameraSize() {
  Camera* camera = renderCamera_.get();
  if (!camera) return;
  // The default size stands in while no texture exists, which also keeps the aspect from dividing
  // by zero.
  const float h = currentRenderTextureSize_.y > 0 ? float(currentRenderTextureSize_.y) : float(DefaultRenderHeight);
  const float w = currentRenderTextureSize_.x > 0 ? float(currentRenderTextureSize_.x) : float(DefaultRenderWidth);
  // Orthographic size is half the visible height: 375 for a texture 750 high, which makes one
  // world unit one pixel.
  camera->SetOrthographicSize(h / 2);
  camera->SetAspect(w / h);
}

void Nv1FlashRenderTexturePresenter::RefreshRenderTexture() {
  RawImage* image = rawImage_.get();
  Camera* camera = renderCamera_.get();
  if (!image || !camera) return;
  const Vector2Int size = CalculateRenderTextureSize();
  // With the size unchanged the texture stays in place and no extra render is made; callers that
  // need a fresh picture at once must render themselves.
  if (renderTexture_ && currentRenderTextureSize_ == size) {
    ConfigureRenderCameraSize();
    return;
  }
  ReleaseRenderTexture();
  auto texture = std::make_shared<RenderTexture>(size.x, size.y);
  texture->set_name(sceneObject()->name() + "_Texture");
  texture->set_filterMode(FilterMode::Bilinear);
  texture->set_wrapMode(TextureWrapMode::Clamp);
  texture->Create();
  renderTexture_ = texture;
  currentRenderTextureSize_ = size;
  image->SetTexture(texture);
  camera->SetTargetTexture(texture);
  ConfigureRenderCameraSize();
  // Drawn immediately so that the image does not show a texture nothing has been rendered into.
  // Target and camera size must be set by now.
  camera->Render();
}

void Nv1FlashRenderTexturePresenter::ReleaseRenderTexture() {
  // Camera and image are detached only if they still use this texture, so one assigned from
  // elsewhere is left alone. Both let go before the texture is released.
  if (Camera* camera = renderCamera_.get(); camera && renderTexture_ && camera->targetTexture() == renderTexture_)
    camera->SetTargetTexture(nullptr);
  if (RawImage* image = rawImage_.get(); image && renderTexture_ && image->texture() == renderTexture_)
    image->SetTexture(nullptr);
  if (renderTexture_) renderTexture_->Release();
  renderTexture_.reset();
  currentRenderTextureSize_ = {0, 0};
}

void Nv1FlashRenderTexturePresenter::ReleasePremultipliedRawImageMaterial() {
  // Takes the material off the image only if it is still the one made here. The next
  // EnsureRenderChain creates a new one.
  if (RawImage* image = rawImage_.get(); image && image->material() == premultipliedRawImageMaterial_) image->SetMaterial(nullptr);
  premultipliedRawImageMaterial_.reset();
}

// Hides the output and frees the texture but keeps the content, the camera and the slot, so
// ReplayCurrentSingleFlash can bring the same animation back.
void Nv1FlashRenderTexturePresenter::PrepareForReplacement() {
  if (RawImage* image = rawImage_.get()) {
    image->SetTexture(nullptr);
    image->SetEnabled(false);
  }
  if (Camera* camera = renderCamera_.get()) camera->SetEnabled(false);
  if (SceneObject* root = renderRootObject_.get()) root->SetActive(false);
  ReleaseRenderTexture();
}

void Nv1FlashRenderTexturePresenter::ReplayCurrentSingleFlash() {
  SceneObject* instance = flashObject_.get();
  // Nothing to replay when an actor is hosted or no template was instantiated.
  if (!instance) return;
  if (RawImage* image = rawImage_.get()) image->SetEnabled(true);
  if (SceneObject* root = renderRootObject_.get()) root->SetActive(true);
  if (Camera* camera = renderCamera_.get()) camera->SetEnabled(true);
  instance->SetActive(true);
  ConfigureSingleFlashStopControllers();
  for (Animator* animator : instance->GetComponentsInChildren<Animator>(true)) {
    animator->SetEnabled(true);
    // Rebinding rewinds the animator, and the zero-length update applies the starting pose without
    // advancing time.
    animator->Rebind();
    animator->Update(0);
  }
  // Done after the rewind, so the controllers restart together with animators that are back at the
  // beginning.
  ResetSingleFlashStopControllers();
  RefreshRenderTexture();
  // RefreshRenderTexture renders only into a new texture; with an unchanged size the image would
  // otherwise still hold the old frame.
  if (Camera* camera = renderCamera_.get()) camera->Render();
}

void Nv1FlashRenderTexturePresenter::OnRectTransformDimensionsChange() {
  // Size changes that arrive before any content has been set up are ignored; the initializers do
  // their own refresh.
  if (isInitialized_) RefreshRenderTexture();
}

void Nv1FlashRenderTexturePresenter::OnDestroy() {
  if (RawImage* image = rawImage_.get()) {
    image->SetTexture(nullptr);
    image->SetMaterial(nullptr);
  }
  premultipliedRawImageMaterial_.reset();
  // Needs the camera reference to detach the texture, so it runs before the camera is destroyed.
  ReleaseRenderTexture();
  // The actor was created under the render root, so it is disposed while that root still exists.
  DisposeActor();
  // The camera's object has no parent, so destroying the render root would not remove it.
  if (Camera* camera = renderCamera_.get()) Object::Destroy(camera->sceneObject());
  renderCamera_.reset();
  if (SceneObject* root = renderRootObject_.get()) Object::Destroy(root);
  renderRootObject_.reset();
  // The copy is a child of the render root and goes with it; only the reference needs clearing.
  flashObject_.reset();
  if (renderWorldSlot_ >= 0) Slots().live.erase(renderWorldSlot_);
  renderWorldSlot_ = -1;
}

}  // namespace nv1::game
