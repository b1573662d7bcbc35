/*
 * Fans start-up and tear-down out to the modules: component types are registered before the frame
 * hooks go in, and on the way down the engine stops before the built-in resources are released.
 */
#include "engine/EngineModules.h"

#include "engine/anim/AnimComponents.h"
#include "engine/anim/Animator.h"
#include "engine/assets/BuiltinResources.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderComponents.h"
#include "engine/render/RenderPipeline.h"
#include "engine/ui/UISystem.h"

namespace nv1 {

void EngineModules::Install() {
  RegisterRenderComponents();
  RegisterAnimComponents();
  UISystem::RegisterComponents();
  // In the frame's order of phases.
  UISystem::InstallFrameHooks();
  Animator::InstallFrameHook();
  RenderPipeline::InstallFrameHook();
}

void EngineModules::Shutdown() {
  Engine::Shutdown();
  BuiltinResources::Release();
}

}  // namespace nv1
