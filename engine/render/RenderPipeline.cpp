/*
 * Turns the scene into draw calls. RenderFrame walks the active objects once, sorts the renderers
 * and cameras it finds, lets each camera draw what it can see, then runs the overlays, takes a
 * screenshot if one is due and presents. The collecting functions and RenderCamera gather into
 * local lists instead, so they leave the frame's reused lists alone. Overlays, the screenshot
 * request and the frame count share one static State, which ResetForTests replaces.
 */
#include "engine/render/RenderPipeline.h"

#include <algorithm>
#include <span>
#include <optional>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Renderer.h"
#include "engine/render/SortingGroup.h"

namespace nv1 {
namespace {

struct Overlay {
  int id;
  int order;
  std::function<void(RenderDevice&)> draw;
};

struct State {
  // Answers ScreenRect while no device is current.
  RectInt fallbackScreen{0, 0, 1334, 750};
  std::vector<Overlay> overlays;
  int nextOverlayId = 1;
  std::optional<std::string> screenshotPath;
  int screenshotFrame = 0;
  int renderedFrames = 0;
  bool screenshotFailed = false;
};

State& TheState() {
  static State state;
  return state;
}

void RootsInOrder(std::vector<SceneObject*>& roots) {
  roots.clear();
  SceneManager::AppendRootObjectsOfAllScenes(roots);
}

// A stable sort that merges through `scratch` instead of memory of its own, so a sort of the
// same lists every frame allocates nothing once the lists have grown. Runs of kRun are put in
// order by insertion first.
template <class T, class Less>
void StableSortThrough(std::vector<T>& values, std::vector<T>& scratch, Less less) {
  constexpr size_t kRun = 16;
  const size_t n = values.size();
  for (size_t start = 0; start < n; start += kRun) {
    const size_t end = std::min(n, start + kRun);
    // Swapping only on a strict less leaves equal elements in their order, which keeps the sort
    // stable.
    for (size_t i = start + 1; i < end; ++i)
      for (size_t j = i; j > start && less(values[j], values[j - 1]); --j) std::swap(values[j], values[j - 1]);
  }
  if (n <= kRun) return;
  // std::merge assigns through iterators, so scratch needs n existing elements, not just capacity.
  scratch.resize(n);
  // With 40 values the runs are 16, 16 and 8; width 16 merges them into 32 and 8, and width 32
  // into 40.
  for (size_t width = kRun; width < n; width *= 2) {
    for (size_t start = 0; start < n; start += 2 * width) {
      // The clamps leave a run without a partner an empty second half, so it is copied across
      // unchanged. It must be copied, because scratch becomes the values after the swap.
      const size_t middle = std::min(n, start + width), end = std::min(n, start + 2 * width);
      std::merge(values.begin() + ptrdiff_t(start), values.begin() + ptrdiff_t(middle),
                 values.begin() + ptrdiff_t(middle), values.begin() + ptrdiff_t(end),
                 scratch.begin() + ptrdiff_t(start), less);
    }
    values.swap(scratch);
  }
}

// Pre-order over active objects, with the sorting-group steps of the path.
template <class Visit>
void Walk(SceneObject* object, std::vector<SortStep>& groups, uint32_t& sequence, Visit& visit) {
  // An inactive object cuts off its whole subtree and uses up no sequence number.
  if (!object->activeSelf()) return;
  const uint32_t seq = sequence++;
  const float z = object->transform()->position().z;
  bool pushed = false;
  if (SortingGroup* group = object->GetComponent<SortingGroup>(); group && group->enabled()) {
    // Pushed before the visit, so the group also covers renderers on its own object, and popped
    // after the children, so siblings do not inherit it.
    groups.push_back({group->sortingOrder(), z, seq});
    pushed = true;
  }
  visit(object, groups, seq, z);
  for (size_t i = 0; i < object->childCount(); ++i) Walk(object->GetChild(i), groups, sequence, visit);
  if (pushed) groups.pop_back();
}

bool Overlaps(const Bounds& b, const Rect& view) {
  Vector3 lo = b.min(), hi = b.max();
  // Boxes that only touch the view's edge count as overlapping.
  return hi.x >= view.x && lo.x <= view.xMax() && hi.y >= view.y && lo.y <= view.yMax();
}

}  // namespace

namespace {

// What one walk of the scene finds: the cameras and the renderers with their sort keys. The
// keys lie back to back in one list of steps; the lists keep their storage from frame to frame.
struct DrawItem {
  Renderer* renderer;
  // An index rather than a pointer, because steps may reallocate while Gather is still appending
  // keys.
  uint32_t firstStep;
  uint32_t stepCount;
};
struct SceneLists {
  std::vector<SortStep> steps;
  std::vector<DrawItem> items;
  std::vector<Camera*> cameras;
  std::vector<SortStep> groups;
  std::vector<SceneObject*> roots;
  std::vector<DrawItem> sortScratch;
  std::vector<Camera*> cameraScratch;
  std::span<const SortStep> KeyOf(const DrawItem& item) const { return {steps.data() + item.firstStep, item.stepCount}; }
};

void Gather(SceneLists& lists) {
  lists.steps.clear();
  lists.items.clear();
  lists.cameras.clear();
  lists.groups.clear();
  uint32_t sequence = 0;
  auto visit = [&lists](SceneObject* object, const std::vector<SortStep>& path, uint32_t seq, float z) {
    for (const SceneObject::ComponentMatch& m : object->ComponentsOfType<Renderer>()) {
      auto* r = static_cast<Renderer*>(m.as);
      if (!m.component->IsAlive() || !r->isActiveAndEnabled() || !r->HasContent()) continue;
      const uint32_t first = uint32_t(lists.steps.size());
      lists.steps.insert(lists.steps.end(), path.begin(), path.end());
      // The renderer's own step ends the key: order 5 inside one group of order 2 gives two steps,
      // the group's with 2 and then this one with 5.
      lists.steps.push_back({r->sortingOrder(), z, seq});
      lists.items.push_back({r, first, uint32_t(path.size() + 1)});
    }
    for (const SceneObject::ComponentMatch& m : object->ComponentsOfType<Camera>()) {
      auto* c = static_cast<Camera*>(m.as);
      if (m.component->IsAlive() && c->isActiveAndEnabled()) lists.cameras.push_back(c);
    }
  };
  RootsInOrder(lists.roots);
  for (SceneObject* root : lists.roots) Walk(root, lists.groups, sequence, visit);
  // Sorting moves only the small items; the steps they index stay in place, so KeyOf remains valid
  // throughout.
  StableSortThrough(lists.items, lists.sortScratch, [&lists](const DrawItem& a, const DrawItem& b) {
    return DrawsBefore(lists.KeyOf(a), lists.KeyOf(b));
  });
  // Lower depths draw first and higher ones paint over them; cameras of equal depth keep the order
  // of the walk.
  StableSortThrough(lists.cameras, lists.cameraScratch, [](Camera* a, Camera* b) { return a->depth() < b->depth(); });
}

SceneLists& FrameLists() {
  // The lists hold raw pointers from the last walk, so they must be gathered again before each
  // use.
  static SceneLists lists;
  return lists;
}

void DrawCamera(Camera& camera, RenderDevice& device, const SceneLists& lists) {
  RenderTexture* target = camera.targetTexture().get();
  // A camera whose target cannot be created is skipped before any device state has changed.
  if (target && !target->IsCreated() && !target->Create()) return;
  device.SetRenderTarget(target);
  const CameraProjection projection = camera.Projection();
  const RectInt viewport = projection.DeviceViewport();
  // Set after the target, since a change of target may drop the clip, and before Clear, so that a
  // camera with a partial viewport wipes only its own area.
  device.SetClipRect(viewport);
  if (camera.clearFlags() == CameraClearFlags::SolidColor) device.Clear(camera.backgroundColor());
  const Affine2D worldToDevice = projection.WorldToDevice();
  const Rect view = camera.WorldViewRect();
  const int mask = camera.cullingMask();
  for (const DrawItem& item : lists.items) {
    Renderer* renderer = item.renderer;
    const int layer = renderer->sceneObject()->layer();
    // Layer 3 tests bit 8 of the mask. Layers outside 0..31 have no bit, so the mask never hides
    // them.
    if (layer >= 0 && layer < 32 && (mask & (1 << layer)) == 0) continue;
    if (!Overlaps(renderer->bounds(), view)) continue;
    renderer->Draw(device, worldToDevice);
  }
  device.SetClipRect(std::nullopt);
  device.SetRenderTarget(nullptr);
}

}  // namespace

std::vector<std::pair<Renderer*, SortKey>> RenderPipeline::CollectSortedKeys() {
  SceneLists lists;
  Gather(lists);
  std::vector<std::pair<Renderer*, SortKey>> out;
  for (const DrawItem& item : lists.items) {
    const auto key = lists.KeyOf(item);
    out.emplace_back(item.renderer, SortKey{{key.begin(), key.end()}});
  }
  return out;
}

std::vector<Renderer*> RenderPipeline::CollectDrawList() {
  SceneLists lists;
  Gather(lists);
  std::vector<Renderer*> list;
  for (const DrawItem& item : lists.items) list.push_back(item.renderer);
  return list;
}

std::vector<Camera*> RenderPipeline::CamerasByDepth() {
  SceneLists lists;
  Gather(lists);
  return lists.cameras;
}

void RenderPipeline::RenderCamera(Camera& camera, RenderDevice& device) {
  SceneLists lists;
  Gather(lists);
  // Draws the camera passed in even if it is disabled, and neither presents nor counts a frame.
  DrawCamera(camera, device, lists);
}

void RenderPipeline::RenderFrame() {
  RenderDevice* device = RenderDevice::Current();
  if (!device) return;
  State& state = TheState();
  if (!device->drawsFrames()) {
    // The frame still counts, but a screenshot request stays pending because this path returns
    // before checking it.
    ++state.renderedFrames;
    device->Present();
    return;
  }
  device->SetRenderTarget(nullptr);
  device->SetClipRect(std::nullopt);
  // Cameras may cover part of the screen or not clear at all, so the whole of it starts black.
  device->Clear(Color::Black());
  // One walk of the scene a frame: the cameras and every camera's renderers come from it.
  SceneLists& lists = FrameLists();
  Gather(lists);
  for (Camera* camera : lists.cameras) DrawCamera(*camera, *device, lists);
  // Working on a copy lets an overlay add or remove overlays while it draws; the change takes
  // effect in the next frame.
  std::vector<Overlay> overlays = state.overlays;
  std::stable_sort(overlays.begin(), overlays.end(), [](const Overlay& a, const Overlay& b) { return a.order < b.order; });
  for (const Overlay& overlay : overlays) {
    // Reset for each overlay, so that a target or clip left behind by one does not reach the next.
    device->SetRenderTarget(nullptr);
    device->SetClipRect(std::nullopt);
    overlay.draw(*device);
  }
  device->SetRenderTarget(nullptr);
  device->SetClipRect(std::nullopt);
  ++state.renderedFrames;
  // The count has just gone up, so a request for frame 3 is served by the third frame, and 0 or a
  // frame already past by the next one drawn. This comes before Present, after which the back
  // buffer may no longer hold the picture.
  if (state.screenshotPath && state.renderedFrames >= state.screenshotFrame) {
    state.screenshotFailed = !SaveScreenshot(*state.screenshotPath);
    // Dropped after a failure too, so a bad path is not tried again every frame.
    state.screenshotPath.reset();
  }
  device->Present();
}

RectInt RenderPipeline::ScreenRect() {
  if (RenderDevice* device = RenderDevice::Current()) return device->ScreenRect();
  return TheState().fallbackScreen;
}

void RenderPipeline::SetFallbackScreenSize(int width, int height) { TheState().fallbackScreen = {0, 0, width, height}; }

int RenderPipeline::AddOverlay(int order, std::function<void(RenderDevice&)> draw) {
  State& state = TheState();
  // Ids count up from 1 and are not reused after a removal; only ResetForTests starts them over.
  const int id = state.nextOverlayId++;
  state.overlays.push_back({id, order, std::move(draw)});
  return id;
}

void RenderPipeline::RemoveOverlay(int id) {
  auto& overlays = TheState().overlays;
  overlays.erase(std::remove_if(overlays.begin(), overlays.end(), [id](const Overlay& o) { return o.id == id; }),
                 overlays.end());
}

void RenderPipeline::RequestScreenshot(std::string path) { RequestScreenshotAtFrame(std::move(path), 0); }

void RenderPipeline::RequestScreenshotAtFrame(std::string path, int frame) {
  // There is room for one request, so a newer one replaces whatever is pending.
  TheState().screenshotPath = std::move(path);
  TheState().screenshotFrame = frame;
}

bool RenderPipeline::screenshotPending() { return TheState().screenshotPath.has_value(); }
bool RenderPipeline::screenshotFailed() { return TheState().screenshotFailed; }

int RenderPipeline::renderedFrames() { return TheState().renderedFrames; }

void RenderPipeline::InstallFrameHook() {
  // Kept between calls, so a repeated install passes in the id of the previous hook.
  static Engine::HookId hook = 0;
  Engine::ReplaceFramePhaseHook(hook, FramePhase::Render, [] { RenderFrame(); });
}

bool RenderPipeline::SaveScreenshot(const std::string& path) {
  RenderDevice* device = RenderDevice::Current();
  if (!device) {
    Log::Error("[RenderPipeline] no render device for the screenshot " + path);
    return false;
  }
  // Errors while reading or saving end up in the log and as false, so they do not break off the
  // frame.
  try {
    auto pixels = device->ReadPixels(nullptr);
    // The screen is opaque: keep the colour, drop whatever alpha the blending left.
    auto& px = pixels->mutablePixels();
    // Four bytes per pixel with alpha last: indices 3, 7, 11 and so on.
    for (size_t i = 3; i < px.size(); i += 4) px[i] = 255;
    pixels->SavePng(path);
    Log::Info("[RenderPipeline] screenshot written: " + path);
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("[RenderPipeline] screenshot failed: ") + e.what());
    return false;
  }
}

// Drops overlays without calling them and sets the frame count back to 0; the installed hook and
// the frame lists are kept elsewhere and stay.
void RenderPipeline::ResetForTests() { TheState() = State{}; }

}  // namespace nv1
