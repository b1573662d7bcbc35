#include "engine/ui/UISystem.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasDrawing.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Selectable.h"

namespace nv1 {
namespace {

int& OverlayId() {
  static int id = 0;
  return id;
}

}  // namespace

void UISystem::UpdateLayout() {
  Graphic::UpdateTintFades();
  Selectable::RefreshAll();
  Canvas::ForceUpdateCanvases();
}

void UISystem::InstallFrameHooks() {
  Engine::AddFramePhaseHook(FramePhase::EventDispatch, [] { EventSystem::ProcessCurrent(); });
  Engine::AddFramePhaseHook(FramePhase::UILayout, [] { UpdateLayout(); });
  if (OverlayId() != 0) RenderPipeline::RemoveOverlay(OverlayId());
  OverlayId() = RenderPipeline::AddOverlay(kOverlayOrder, [](RenderDevice& device) { CanvasDrawing::DrawAll(device); });
}

void UISystem::ResetForTests() {
  if (OverlayId() != 0) RenderPipeline::RemoveOverlay(OverlayId());
  OverlayId() = 0;
  EventSystem::ResetForTests();
  Canvas::ResetForTests();
}

}  // namespace nv1
