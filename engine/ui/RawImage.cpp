/*
 * Draws one textured quad over the rectangle, and marks the vertices dirty only when the texture
 * or the shown part really changes.
 */
#include "engine/assets/Reflector.h"
#include "engine/render/TextureAssetTraits.h"
#include "engine/ui/RawImage.h"

#include "engine/core/RectTransform.h"

namespace nv1 {

void RawImage::SetTexture(std::shared_ptr<Texture> texture) {
  if (texture == texture_) return;
  texture_ = std::move(texture);
  SetVerticesDirty();
}

void RawImage::SetUvRect(Rect r) {
  if (r == uvRect_) return;
  uvRect_ = r;
  SetVerticesDirty();
}

void RawImage::SetNativeSize() {
  RectTransform* rt = rectTransform();
  if (!texture_ || !rt) return;
  // With both anchors at one point the size delta is the whole size: a 200 by 100 texture with a
  // uvRect 0.5 wide and 1 high gives 100 by 100.
  rt->SetAnchorMax(rt->anchorMin());
  rt->SetSizeDelta({float(texture_->width()) * uvRect_.width, float(texture_->height()) * uvRect_.height});
}

void RawImage::OnPopulateMesh(UIMesh& mesh) {
  if (!rectTransform()) return;
  // Without a texture the base class fills the mesh instead.
  if (!texture_) {
    Graphic::OnPopulateMesh(mesh);
    return;
  }
  // The device samples with the texture's top row at v = 0.
  mesh.AddRect(texture_, rectTransform()->rect(), {uvRect_.xMin(), 1 - uvRect_.yMin()},
               {uvRect_.xMax(), 1 - uvRect_.yMax()}, color_);
}

void RawImage::Reflect(Reflector& r) {
  Graphic::Reflect(r);
  r.Field("texture", texture_);
  r.Field("uvRect", uvRect_);
}

}  // namespace nv1
