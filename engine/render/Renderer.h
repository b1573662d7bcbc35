#pragma once
// Base of the components that draw in the world: a sorting order, a shared material and a
// per-renderer property block. The block is handed out and taken back as a copy, so a caller
// reads it, changes what it owns and writes it back, and the other values survive.
//
// Serialized: "sortingOrder" and "material" (a package path; none means "Sprites/Default").
// Animations also reach the property block by property name: "_ClipRightLocalX" writes that
// float, "_ColorMul.a" (".x" to ".w", or ".r" to ".a") one channel of that vector; a channel
// written before the block holds the vector starts from the material's value (or the
// shader's default), so the other channels stay as drawn. The block itself is neither stored
// in templates nor copied by Instantiate.
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"

namespace nv1 {

class RenderDevice;

class Renderer : public Component {
 public:
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // Null means the shared "Sprites/Default" material.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
  const Material* EffectiveMaterial() const;

  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
  bool HasPropertyBlock() const { return !block_.isEmpty(); }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }
  // The block itself, to change a few values in place of a copy read and written back.
  MaterialPropertyBlock& EditPropertyBlock() { return block_; }

  // World-space box of what it draws; an empty box at the object's position when it draws nothing.
  virtual Bounds bounds() const = 0;
  // Whether it has anything to draw (a sprite, two points...).
  virtual bool HasContent() const = 0;
  // Draws with the camera's world -> device matrix.
  virtual void Draw(RenderDevice& device, const Affine2D& worldToDevice) const = 0;

  void Reflect(Reflector& r) override;

 protected:
  Renderer() = default;
  Bounds EmptyBoundsAtObject() const;

 private:
  static std::function<void(float)> BindPropertyBlockValue(void* renderer, std::string_view key);

  int sortingOrder_ = 0;
  std::shared_ptr<Material> material_;
  MaterialPropertyBlock block_;
};

}  // namespace nv1
