#pragma once
// The geometry a graphic draws, in its rectangle's local units (y up): one batch per texture,
// vertices with straight colours and device texture coordinates (top-left origin). The canvas
// carries it to the device through the graphic's transform.
#include <array>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace nv1 {

struct UIMeshBatch {
  std::shared_ptr<Texture> texture;  // null: plain vertex colour
  std::vector<DrawVertex> vertices;  // position in local units
  std::vector<int> indices;
};

class UIMesh {
 public:
  void Clear() { batches_.clear(); }
  bool empty() const { return batches_.empty(); }
  const std::vector<UIMeshBatch>& batches() const { return batches_; }

  // Corners in the order bottom-left, bottom-right, top-right, top-left.
  void AddQuad(const std::shared_ptr<Texture>& texture, const std::array<Vector2, 4>& corners,
               const std::array<Vector2, 4>& uv, Color color);
  // An axis-aligned quad of local rect r showing the uv rectangle from uvMin (bottom-left
  // corner's uv) to uvMax (top-right corner's uv).
  void AddRect(const std::shared_ptr<Texture>& texture, const Rect& r, Vector2 uvBottomLeft, Vector2 uvTopRight,
               Color color);

 private:
  UIMeshBatch& BatchFor(const std::shared_ptr<Texture>& texture);
  std::vector<UIMeshBatch> batches_;
};

}  // namespace nv1
