/*
 * Rebuilds the strip from the stored points for each bounds or draw call, so there is no cached
 * mesh to refresh after a change and the culling box matches what is drawn.
 */
#include "engine/render/LineRenderer.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Transform.h"
#include "engine/render/SpriteDrawing.h"

namespace nv1 {

LineMesh LineRenderer::BuildWorldMesh() const {
  std::vector<Vector2> points;
  points.reserve(positions_.size());
  for (const Vector3& p : positions_) points.push_back(p.xy());
  LineMesh mesh = BuildLineMesh(points, style_);
  // The strip is widened before it is transformed, so the object's scale applies to the width too:
  // width 1 under a uniform scale of 2 draws 2 units wide.
  if (!useWorldSpace_) {
    const Affine2D world = transform()->LocalToWorldMatrix();
    for (Vector2& p : mesh.positions) p = world.Apply(p);
  }
  return mesh;
}

Bounds LineRenderer::bounds() const {
  LineMesh mesh = BuildWorldMesh();
  // Also reached with two equal points, where HasContent is true but the mesh is empty.
  if (mesh.positions.empty()) return EmptyBoundsAtObject();
  const float z = transform()->position().z;
  Bounds b;
  // Starting at a vertex keeps the world origin out of the box.
  b.center = {mesh.positions[0].x, mesh.positions[0].y, z};
  for (const Vector2& p : mesh.positions) b.Encapsulate(Vector3{p.x, p.y, z});
  return b;
}

void LineRenderer::Draw(RenderDevice& device, const Affine2D& worldToDevice) const {
  LineMesh mesh = BuildWorldMesh();
  if (mesh.positions.empty()) return;
  std::vector<DrawVertex> vertices(mesh.positions.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    vertices[i] = {worldToDevice.Apply(mesh.positions[i]), mesh.colors[i], mesh.uvs[i]};
  }
  SubmitWithMaterial(device, nullptr, vertices, mesh.indices, EffectiveMaterial(), &propertyBlock());
}

void LineRenderer::Reflect(Reflector& r) {
  Renderer::Reflect(r);
  r.Field("useWorldSpace", useWorldSpace_);
  r.Field("positions", positions_);
  r.Field("startWidth", style_.startWidth);
  r.Field("endWidth", style_.endWidth);
  r.Field("startColor", style_.startColor);
  r.Field("endColor", style_.endColor);
  r.Field("numCapVertices", numCapVertices_);
}

}  // namespace nv1
