#pragma once
// Start-up calls this once so that templates can hold animators by type name. Calling it
// again, or after a reset of the registry, is harmless.
namespace nv1 {

void RegisterAnimComponents();

}  // namespace nv1
