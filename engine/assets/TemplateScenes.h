#pragma once
// Scenes are templates: every built-in resource of kind "scene" ("InitScene", "MainScene",
// "GameScene") is registered with the scene manager under its name, and loading the scene
// instantiates the template's roots into it. A scene whose template is missing or damaged
// loads empty, with an error naming it.
namespace nv1 {

class TemplateScenes {
 public:
  // Registers the built-in scene templates; returns how many. Call after
  // BuiltinResources::SetFolder (and after registering the component types they use).
  static int RegisterBuiltinScenes();
};

}  // namespace nv1
