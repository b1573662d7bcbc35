#include "engine/render/Renderer.h"

#include "engine/core/Transform.h"

namespace nv1 {

const Material* Renderer::EffectiveMaterial() const {
  return material_ ? material_.get() : Material::DefaultSprite().get();
}

Bounds Renderer::EmptyBoundsAtObject() const {
  Bounds b;
  b.center = transform()->position();
  return b;
}

}  // namespace nv1
