#pragma once
// Plugs the interface into the frame loop (again after an engine reset):
//   event dispatch  the current event system turns the frame's pointers into events
//   UI layout       tint fades advance, selectables pick up canvas-group changes, root
//                   canvases are placed over the screen and every layout is rebuilt
//   render          the canvases draw over the cameras (a render-pipeline overlay)
// Installing also registers the interface's component types, so templates can hold them.

namespace nv1 {

class UISystem {
 public:
  // Canvases draw over every other overlay of the render pipeline.
  static constexpr int kOverlayOrder = 1000;

  static void InstallFrameHooks();
  static void RegisterComponents();
  // The UI layout phase's work, for callers that step it themselves.
  static void UpdateLayout();
  static void ResetForTests();
};

}  // namespace nv1
