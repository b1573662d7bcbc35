#include "engine/anim/AnimComponents.h"

#include "engine/anim/Animator.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/FieldBinding.h"

namespace nv1 {

void RegisterAnimComponents() {
  ComponentRegistry::Register<Animator>();
  FieldBinding::InstallForAnimators();
}

}  // namespace nv1
