#include "engine/ui/UIMesh.h"

namespace nv1 {

UIMeshBatch& UIMesh::BatchFor(const std::shared_ptr<Texture>& texture) {
  // Consecutive quads of one texture share a batch; a change of texture starts a new one so
  // that the drawing order of the quads is kept.
  if (batches_.empty() || batches_.back().texture != texture) batches_.push_back({texture, {}, {}});
  return batches_.back();
}

void UIMesh::AddQuad(const std::shared_ptr<Texture>& texture, const std::array<Vector2, 4>& corners,
                     const std::array<Vector2, 4>& uv, Color color) {
  UIMeshBatch& b = BatchFor(texture);
  const int base = int(b.vertices.size());
  for (size_t i = 0; i < 4; ++i) b.vertices.push_back({corners[i], color, uv[i]});
  for (int i : {0, 1, 2, 0, 2, 3}) b.indices.push_back(base + i);
}

void UIMesh::AddRect(const std::shared_ptr<Texture>& texture, const Rect& r, Vector2 uvBottomLeft,
                     Vector2 uvTopRight, Color color) {
  AddQuad(texture, {Vector2{r.xMin(), r.yMin()}, Vector2{r.xMax(), r.yMin()}, Vector2{r.xMax(), r.yMax()},
                    Vector2{r.xMin(), r.yMax()}},
          {uvBottomLeft, Vector2{uvTopRight.x, uvBottomLeft.y}, uvTopRight, Vector2{uvBottomLeft.x, uvTopRight.y}},
          color);
}

}  // namespace nv1
