/*
 * Creates animation instances from templates and puts them into the interface or the scene. The
 * two raw-image entry points build a stretched child object holding an image and a presenter, then
 * leave the rendering to that presenter. The two prefab entry points copy the template directly
 * under a parent, place and scale the copy, and shift its sorting order last. That shift depends
 * on a walk from each group or renderer up to the instance root, which tells whether a group above
 * it already carries the offset. No state is kept between calls.
 */
#include "src/anim/Nv1FlashGoRuntimeUtility.h"

#include <cmath>

#include "engine/assets/Instantiate.h"
#include "engine/core/RectTransform.h"
#include "engine/render/Camera.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "src/anim/QxActorFlashGo.h"

namespace nv1::game {
namespace {

// Walks up from `from`, testing each object for a sorting group, and stops after testing the
// root: groups outside the instance never count.
bool SortingGroupOnWayUp(const Transform* from, const Transform* root) {
  // The group test comes before the root test, so a group on the root itself counts. If `root` is
  // not above `from`, the walk runs on to the top of the hierarchy.
  for (const Transform* at = from; at; at = at->parent()) {
    if (at->sceneObject()->GetComponent<SortingGroup>()) return true;
    if (at == root) return false;
  }
  return false;
}

}  // namespace

bool Nv1FlashGoRuntimeUtility::HasSortingGroupAncestor(const Transform* targetTransform,
                                                       const Transform* rootTransform) {
  // The root has to be refused here: its walk would start at its parent, already past the stopping
  // point, and would pick up groups outside the instance.
  if (!targetTransform || targetTransform == rootTransform) return false;
  return SortingGroupOnWayUp(targetTransform->parent(), rootTransform);
}

bool Nv1FlashGoRuntimeUtility::HasSortingGroupInParents(const Transform* rendererTransform,
                                                        const Transform* rootTransform) {
  // Unlike the ancestor test, this includes the object itself, because a renderer sharing its
  // object with a sorting group is ordered by that group.
  return rendererTransform && SortingGroupOnWayUp(rendererTransform, rootTransform);
}

void Nv1FlashGoRuntimeUtility::AddSortingOrderOffset(SceneObject* rootObject, int sortingOrderOffset) {
  if (!rootObject || !rootObject->IsAlive()) return;
  const Transform* root = rootObject->transform();
  // With an offset of 100, a group of order 5 on the root becomes 105, while a group nested below
  // it keeps its own order. Shifting both would change the order inside the outer group.
  for (SortingGroup* group : rootObject->GetComponentsInChildren<SortingGroup>(true)) {
    if (!HasSortingGroupAncestor(group->sceneObject()->transform(), root))
      group->SetSortingOrder(group->sortingOrder() + sortingOrderOffset);
  }
  // Only renderers with no group up to the root are left to shift; the others have already moved
  // with their group.
  for (SpriteRenderer* renderer : rootObject->GetComponentsInChildren<SpriteRenderer>(true)) {
    if (!HasSortingGroupInParents(renderer->sceneObject()->transform(), root))
      renderer->SetSortingOrder(renderer->sortingOrder() + sortingOrderOffset);
  }
}

namespace {

// The raw image object of a presenter, stretched over the host.
RawImage* CreateRawImageObject(RectTransform* host, const std::string& name) {
  SceneObject* object = SceneObject::Create(name + "_RawImage", nullptr, TransformKind::Rect);
  // Parented before stretching, since the anchors and offsets set next are relative to the host's
  // rectangle.
  object->SetParent(host->sceneObject(), false);
  Nv1FlashGoRuntimeUtility::StretchToParent(object->rectTransform());
  auto* image = object->AddComponent<RawImage>();
  image->SetRaycastTarget(false);
  image->SetColor(Color(1, 1, 1, 1));
  // The presenter fetches the RawImage from its own object during initialization, so both
  // components must be on this object before a caller initializes it.
  object->AddComponent<Nv1FlashRenderTexturePresenter>();
  return image;
}

// Leaves the copy without a parent; each caller attaches it in its own way and then sets the
// transform.
SceneObject* NewInstance(const Template& flashTemplate, const std::string& instanceName) {
  SceneObject* instance = Instantiate(flashTemplate, nullptr, false);
  instance->SetName(instanceName.empty() ? flashTemplate.name() : instanceName);
  return instance;
}

}  // namespace

RawImage* Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsRawImage(
    const Template* flashTemplate, RectTransform* hostRectangle, const std::string& instanceName,
    float pixelsPerWorldUnit, int sortingOrderOffset, float backgroundVerticalScale,
    const std::vector<std::string>& verticallyScaledRootNames, Vector2 flashRenderOffset, float flashRootScale,
    const Nv1FlashRenderTexturePresenter::ConfigureCallback& configureFlashObject) {
  if (!flashTemplate || !hostRectangle) return nullptr;
  RawImage* image = CreateRawImageObject(hostRectangle, instanceName.empty() ? flashTemplate->name() : instanceName);
  // The instance name goes on unresolved. When it is empty the presenter picks its own fallback
  // names for the render root, the camera and the copy.
  image->GetComponent<Nv1FlashRenderTexturePresenter>()->Initialize(
      flashTemplate, instanceName, pixelsPerWorldUnit, sortingOrderOffset, backgroundVerticalScale,
      verticallyScaledRootNames, flashRenderOffset, flashRootScale, configureFlashObject);
  return image;
}

QxActorFlashGo* Nv1FlashGoRuntimeUtility::InstantiateActorFlashGoAsRawImage(RectTransform* hostRectangle,
                                                                            const std::string& instanceName,
                                                                            float pixelsPerWorldUnit,
                                                                            int sortingOrderOffset,
                                                                            Vector2 flashRenderOffset,
                                                                            float flashRootScale) {
  if (!hostRectangle) return nullptr;
  // Here the resolved name is passed on, so an empty name gives "QxActorFlashGo_RawImage" for the
  // image object and "QxActorFlashGo_Actor" for the player.
  const std::string name = instanceName.empty() ? "QxActorFlashGo" : instanceName;
  RawImage* image = CreateRawImageObject(hostRectangle, name);
  return image->GetComponent<Nv1FlashRenderTexturePresenter>()->InitializeActorHost(
      name, pixelsPerWorldUnit, sortingOrderOffset, flashRenderOffset, flashRootScale);
}

void Nv1FlashGoRuntimeUtility::StretchToParent(RectTransform* rectangle) {
  if (!rectangle) return;
  // Anchors on opposite corners with zero offsets make the rectangle equal to its parent's and
  // keep it so when the parent is resized.
  rectangle->SetAnchorMin({0, 0});
  rectangle->SetAnchorMax({1, 1});
  rectangle->SetPivot({0.5f, 0.5f});
  rectangle->SetOffsetMin({0, 0});
  rectangle->SetOffsetMax({0, 0});
  rectangle->SetLocalScale({1, 1, 1});
}

Vector3 Nv1FlashGoRuntimeUtility::GetCameraCenterWorldPosition() {
  Camera* camera = Camera::main();
  // Without a main camera the world origin is used. The camera's z is dropped so that content
  // lands on the z = 0 plane.
  if (!camera) return {0, 0, 0};
  const Vector3 p = camera->transform()->position();
  return {p.x, p.y, 0};
}

SceneObject* Nv1FlashGoRuntimeUtility::InstantiateFlashPrefab(const Template* flashTemplate, Transform* parentTransform,
                                                              const std::string& instanceName, float pixelsPerWorldUnit,
                                                              int sortingOrderOffset) {
  if (!flashTemplate || !parentTransform) return nullptr;
  SceneObject* instance = NewInstance(*flashTemplate, instanceName);
  instance->SetParent(parentTransform->sceneObject(), true);
  // A world position, so it is set after parenting.
  instance->transform()->SetPosition(GetCameraCenterWorldPosition());
  instance->transform()->SetLocalRotation(0);
  // A pixelsPerWorldUnit of practically zero falls back to scale 1 instead of dividing by it.
  const float k = std::fabs(pixelsPerWorldUnit) <= 1e-6f ? 1.0f : 1.0f / pixelsPerWorldUnit;
  // Dividing by the parent's world scale cancels it: 100 pixels per unit under a parent scaled by
  // 2 gives a local scale of 0.005, hence 0.01 in the world. An axis whose parent scale is near
  // zero is left uncompensated.
  const Vector3 world = parentTransform->lossyScale();
  instance->transform()->SetLocalScale({std::fabs(world.x) <= 1e-6f ? k : k / world.x,
                                        std::fabs(world.y) <= 1e-6f ? k : k / world.y, 1});
  if (sortingOrderOffset != 0) AddSortingOrderOffset(instance, sortingOrderOffset);
  return instance;
}

SceneObject* Nv1FlashGoRuntimeUtility::InstantiateFlashPrefabAsSceneObject(const Template* flashTemplate,
                                                                           Transform* parentTransform,
                                                                           const std::string& instanceName,
                                                                           int sortingOrderOffset) {
  if (!flashTemplate || !parentTransform) return nullptr;
  SceneObject* instance = NewInstance(*flashTemplate, instanceName);
  instance->SetParent(parentTransform->sceneObject(), false);
  // Resets whatever placement the template's root carried, so position and size come from the
  // parent alone.
  instance->transform()->SetLocalPosition({0, 0, 0});
  instance->transform()->SetLocalRotation(0);
  instance->transform()->SetLocalScale({1, 1, 1});
  if (sortingOrderOffset != 0) AddSortingOrderOffset(instance, sortingOrderOffset);
  return instance;
}

void Nv1FlashGoRuntimeUtility::HideUiGraphics(SceneObject* rootObject) {
  if (!rootObject) return;
  // Switches off the components, not their objects, so other components and children there keep
  // their state.
  for (Graphic* graphic : rootObject->GetComponentsInChildren<Graphic>(true)) graphic->SetEnabled(false);
}

}  // namespace nv1::game
