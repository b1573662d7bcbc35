#pragma once
// Draws a texture (a render texture, typically) over its rectangle. uvRect picks the part of
// the texture shown, in texture coordinates with the origin at the bottom-left.
#include <memory>

#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace nv1 {

class RawImage final : public Graphic {
  NV1_COMPONENT(RawImage)

 public:
  void Reflect(Reflector& r) override;
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void SetTexture(std::shared_ptr<Texture> texture);
  Rect uvRect() const { return uvRect_; }
  void SetUvRect(Rect r);
  // Anchors collapse onto the minimum anchor and the size becomes the texture's pixels
  // covered by uvRect.
  void SetNativeSize() override;

 protected:
  void OnPopulateMesh(UIMesh& mesh) override;

 private:
  std::shared_ptr<Texture> texture_;
  Rect uvRect_{0, 0, 1, 1};
};

}  // namespace nv1
