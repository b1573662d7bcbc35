#pragma once
// Draws a line through its points with widths and colours running from start to end, in
// local coordinates of its object (or in world coordinates when asked), through its material.
// Serialized, besides the renderer's own: "useWorldSpace", "positions", "startWidth",
// "endWidth", "startColor", "endColor", "numCapVertices".
#include <vector>

#include "engine/render/LineGeometry.h"
#include "engine/render/Renderer.h"

namespace nv1 {

class LineRenderer final : public Renderer {
  NV1_COMPONENT(LineRenderer)

 public:
  bool useWorldSpace() const { return useWorldSpace_; }
  void SetUseWorldSpace(bool v) { useWorldSpace_ = v; }
  int positionCount() const { return int(positions_.size()); }
  void SetPositionCount(int count) { positions_.resize(size_t(count < 0 ? 0 : count)); }
  Vector3 GetPosition(int index) const { return positions_.at(size_t(index)); }
  void SetPosition(int index, Vector3 p) { positions_.at(size_t(index)) = p; }
  void SetPositions(std::vector<Vector3> points) { positions_ = std::move(points); }
  float startWidth() const { return style_.startWidth; }
  float endWidth() const { return style_.endWidth; }
  void SetStartWidth(float w) { style_.startWidth = w; }
  void SetEndWidth(float w) { style_.endWidth = w; }
  Color startColor() const { return style_.startColor; }
  Color endColor() const { return style_.endColor; }
  void SetStartColor(Color c) { style_.startColor = c; }
  void SetEndColor(Color c) { style_.endColor = c; }
  // Rounded ends are not drawn; the count is kept for templates that set it.
  int numCapVertices() const { return numCapVertices_; }
  void SetNumCapVertices(int n) { numCapVertices_ = n; }

  // The strip in world space, as drawn.
  LineMesh BuildWorldMesh() const;

  Bounds bounds() const override;
  bool HasContent() const override { return positions_.size() >= 2; }
  void Draw(RenderDevice& device, const Affine2D& worldToDevice) const override;
  void Reflect(Reflector& r) override;

 private:
  bool useWorldSpace_ = true;
  std::vector<Vector3> positions_;
  LineStyle style_;
  int numCapVertices_ = 0;
};

}  // namespace nv1
