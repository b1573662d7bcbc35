#pragma once
// A texture a camera renders into. Its pixels live on the render device: Create() makes the
// device surface (cleared to transparent black), Release() frees it; a camera targeting a
// released texture creates it again before drawing. What a camera draws into it over a clear
// background is premultiplied colour, so it is flagged premultiplied and shown with the
// premultiplied raw-image material. Bilinear filtering and clamped wrapping by default.
#include <string>

#include "engine/render/Texture.h"

namespace nv1 {

class RenderTexture final : public Texture {
 public:
  RenderTexture(int width, int height);
  ~RenderTexture() override;

  bool IsRenderTexture() const override { return true; }

  bool Create();
  void Release();
  bool IsCreated() const { return created_; }
  // Changing the size of a created texture releases it first (the device surface is remade).
  void SetSize(int width, int height);

  // Raised each time something is drawn into it; devices use it to refresh derived copies.
  uint64_t contentVersion() const { return contentVersion_; }
  void MarkContentChanged() { ++contentVersion_; }

 private:
  bool created_ = false;
  uint64_t contentVersion_ = 0;
};

}  // namespace nv1
