#pragma once
// The engine's one bootstrap. Install registers every module's component types (so templates
// and scenes can hold them by name) and plugs every module into its frame phases:
//   event dispatch  the interface's event system (UISystem)
//   animation       animators advance and write their fields (Animator)
//   UI layout       interface layout (UISystem)
//   render          cameras by depth, then the interface's canvases (RenderPipeline, UISystem)
// The drivers add the platform-input phase themselves, as each polls its own source.
// Calling Install again, or after an engine reset, leaves one hook per phase and module.
// Shutdown ends a run in order: the engine's tasks, scenes and components go, then what the
// asset modules cache, while the render device still lives; a program calls it before its
// device goes and before exit.
namespace nv1 {

class EngineModules {
 public:
  static void Install();
  static void Shutdown();
};

}  // namespace nv1
