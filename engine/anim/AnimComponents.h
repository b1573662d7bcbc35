#pragma once
// Start-up calls this once so that templates can hold animators by type name and animators
// write the fields their clips name through the components' Reflect declarations
// (FieldBinding). Calling it again, or after a reset of the registry or the animators, is
// harmless.
namespace nv1 {

void RegisterAnimComponents();

}  // namespace nv1
