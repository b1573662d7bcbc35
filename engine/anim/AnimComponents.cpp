/*
 * Registers the animator as the animation module's one component type.
 */
#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"

namespace nv1 {

void RegisterAnimComponents() {
  ComponentRegistry::Register<Animator>();
}

}  // namespace nv1
