#pragma once
// A sprite: a rectangle of a texture with a pivot, a pixels-per-unit scale and optional
// nine-slice borders. Pixel measures (rect, pivot, border) count from the bottom-left of the
// texture, y up, like world space; the pivot is relative to the rect's bottom-left corner.
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/Texture.h"

namespace nv1 {

class Sprite {
 public:
  // rect in texture pixels (bottom-left origin), pivot normalised to the rect (0.5, 0.5 = centre),
  // border (left, bottom, right, top) in pixels. A rect outside the texture or a pixels-per-unit
  // of 0 or less is an ArgumentError.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect, Vector2 pivot01,
                                        float pixelsPerUnit = 100.0f, Vector4 border = {});
  // The whole texture, pivot at its centre.
  static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, float pixelsPerUnit = 100.0f);

  const std::shared_ptr<Texture>& texture() const { return texture_; }
  Rect rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }  // pixels from the rect's bottom-left
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  Vector4 border() const { return border_; }
  // The rect's size as a picture of 100 pixels per unit would have it: a finer picture drawn
  // with more pixels per unit measures the same.
  static constexpr float kReferencePixelsPerUnit = 100.0f;
  Vector2 referenceSize() const { return rect_.size() * (kReferencePixelsPerUnit / pixelsPerUnit_); }
  const std::string& name() const { return name_; }
  void set_name(std::string n) { name_ = std::move(n); }

  // Local-space box of the drawn quad, in units, z extent 0.
  Bounds bounds() const;
  // Local-space corner of the quad, in units: (0, 0) the bottom-left, (1, 1) the top-right.
  Vector2 LocalPoint(Vector2 rect01) const;
  // Texture coordinate (top-left origin, as the device samples) of a point of the rect.
  Vector2 UV(Vector2 rect01) const;

 private:
  Sprite() = default;
  std::shared_ptr<Texture> texture_;
  Rect rect_;
  Vector2 pivot_;
  float pixelsPerUnit_ = 100.0f;
  Vector4 border_;
  std::string name_;
};

}  // namespace nv1
