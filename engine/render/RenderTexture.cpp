/*
 * Ties a texture's created flag to its surface on the render devices: Create sets the flag once
 * the surface exists or no device is current, and Release, which the destructor and a change of
 * size go through, clears it.
 */
#include "engine/render/RenderTexture.h"

#include "engine/render/RenderDevice.h"

namespace nv1 {

RenderTexture::RenderTexture(int width, int height) : Texture(DeviceOnly{}, width, height) {
  set_premultiplied(true);
  set_filterMode(FilterMode::Bilinear);
  set_wrapMode(TextureWrapMode::Clamp);
}

RenderTexture::~RenderTexture() { Release(); }

bool RenderTexture::Create() {
  if (created_) return true;
  // Without a device (logic tests) the texture counts as created; nothing is drawn anyway.
  RenderDevice* device = RenderDevice::Current();
  if (device && !device->CreateRenderTarget(*this)) return false;
  created_ = true;
  MarkContentChanged();
  return true;
}

void RenderTexture::Release() {
  if (!created_) return;
  created_ = false;
  RenderDevice::ReleaseRenderTargetEverywhere(*this);
}

void RenderTexture::SetSize(int width, int height) {
  // The same size keeps the surface and what was drawn into it.
  if (width == this->width() && height == this->height()) return;
  Release();
  Resize(width, height);
}

}  // namespace nv1
