/*
 * Counts draws and marks the target as changed without touching a pixel, so ReadPixels returns a
 * fresh texture that matches in size only.
 */
#include "engine/render/NullRenderDevice.h"

#include "engine/render/RenderTexture.h"

namespace nv1 {

void NullRenderDevice::SetRenderTarget(RenderTexture* target) {
  if (target && !target->IsCreated()) target->Create();
  target_ = target;
  // Changing the target drops the clip, so callers set the clip afterwards.
  clip_.reset();
}

void NullRenderDevice::DrawGeometry(const Texture*, TextureVariant, std::span<const DrawVertex>,
                                    std::span<const int> indices, BlendMode) {
  CountDraw(indices.size());
  if (target_) target_->MarkContentChanged();
}

std::shared_ptr<Texture> NullRenderDevice::ReadPixels(RenderTexture* source) {
  if (source) {
    auto copy = std::make_shared<Texture>(source->width(), source->height());
    copy->set_premultiplied(true);
    return copy;
  }
  return std::make_shared<Texture>(screen_.width, screen_.height);
}

void NullRenderDevice::ReleaseRenderTarget(RenderTexture& texture) {
  // Keeps target_ from pointing at a surface that is gone.
  if (target_ == &texture) target_ = nullptr;
}

}  // namespace nv1
