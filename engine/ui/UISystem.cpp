/*
 * Registers the component types, then adds two frame-phase hooks and one pipeline overlay whose
 * callbacks forward to EventSystem, UpdateLayout and CanvasDrawing. The ids those calls return
 * live in function-local statics, so a later install can take out what an earlier one added.
 * ResetForTests takes out only the overlay; the hook ids stay stored until the next install
 * replaces them.
 */
#include "engine/ui/UISystem.h"

#include <vector>

#include "engine/assets/ComponentRegistry.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"

namespace nv1 {
namespace {

// Zero stands for no installed overlay, so both places that remove one test for it first.
int& OverlayId() {
  static int id = 0;
  return id;
}

// Installing twice must not dispatch or lay out twice a frame.
std::vector<Engine::HookId>& HookIds() {
  static std::vector<Engine::HookId> ids;
  return ids;
}

}  // namespace

// Fades and selectable states are brought up to date first, so the canvas rebuild that follows
// works from this frame's values.
void UISystem::UpdateLayout() {
  Graphic::UpdateTintFades();
  Selectable::RefreshAll();
  Canvas::ForceUpdateCanvases();
}

// A component type added to the interface needs an entry here before templates can hold it.
void UISystem::RegisterComponents() {
  ComponentRegistry::Register<Canvas>();
  ComponentRegistry::Register<CanvasScaler>();
  ComponentRegistry::Register<CanvasGroup>();
  ComponentRegistry::Register<Image>();
  ComponentRegistry::Register<RawImage>();
  ComponentRegistry::Register<Text>();
  ComponentRegistry::Register<Mask>();
  ComponentRegistry::Register<Button>();
  ComponentRegistry::Register<ScrollRect>();
  ComponentRegistry::Register<HorizontalLayoutGroup>();
  ComponentRegistry::Register<VerticalLayoutGroup>();
  ComponentRegistry::Register<GridLayoutGroup>();
  ComponentRegistry::Register<LayoutElement>();
  ComponentRegistry::Register<ContentSizeFitter>();
  ComponentRegistry::Register<EventSystem>();
}

void UISystem::InstallFrameHooks() {
  RegisterComponents();
  for (Engine::HookId id : HookIds()) Engine::RemoveFramePhaseHook(id);
  HookIds() = {Engine::AddFramePhaseHook(FramePhase::EventDispatch, [] { EventSystem::ProcessCurrent(); }),
               Engine::AddFramePhaseHook(FramePhase::UILayout, [] { UpdateLayout(); })};
  if (OverlayId() != 0) RenderPipeline::RemoveOverlay(OverlayId());
  OverlayId() = RenderPipeline::AddOverlay(kOverlayOrder, [](RenderDevice& device) { CanvasDrawing::DrawAll(device); });
}

void UISystem::ResetForTests() {
  if (OverlayId() != 0) RenderPipeline::RemoveOverlay(OverlayId());
  // Back to zero, so the next install does not remove an id already given back.
  OverlayId() = 0;
  EventSystem::ResetForTests();
  Canvas::ResetForTests();
}

}  // namespace nv1
