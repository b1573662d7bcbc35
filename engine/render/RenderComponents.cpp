/*
 * Hands this module's component types to ComponentRegistry one by one; a new type that templates
 * should hold by name needs its own line here.
 */
#include "engine/render/RenderComponents.h"

#include "engine/assets/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/SortingGroup.h"
#include "engine/render/SpriteRenderer.h"

namespace nv1 {

void RegisterRenderComponents() {
  ComponentRegistry::Register<SpriteRenderer>();
  ComponentRegistry::Register<SortingGroup>();
  ComponentRegistry::Register<LineRenderer>();
  ComponentRegistry::Register<Camera>();
}

}  // namespace nv1
