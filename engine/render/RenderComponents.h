#pragma once
// Start-up calls this once so that templates and scenes can hold the rendering components
// (SpriteRenderer, SortingGroup, LineRenderer, Camera) by type name; calling it again, or
// after the registry was reset, is harmless.
namespace nv1 {

void RegisterRenderComponents();

}  // namespace nv1
