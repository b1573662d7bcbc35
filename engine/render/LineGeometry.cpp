/*
 * Turns a polyline into a strip: each point gets two vertices, pushed to either side along a
 * normal, and neighbouring pairs are joined by two triangles.
 */
#include "engine/render/LineGeometry.h"

#include <cmath>

namespace nv1 {
namespace {

Vector2 NormalOf(Vector2 a, Vector2 b) {
  Vector2 d = b - a;
  float len = d.Length();
  if (len <= 0) return {0, 0};
  return {-d.y / len, d.x / len};
}

}  // namespace

LineMesh BuildLineMesh(std::span<const Vector2> points, const LineStyle& style) {
  LineMesh mesh;
  if (points.size() < 2) return mesh;
  std::vector<float> along(points.size(), 0.0f);
  for (size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + Vector2::Distance(points[i - 1], points[i]);
  const float total = along.back();
  if (total <= 0) return mesh;

  for (size_t i = 0; i < points.size(); ++i) {
    Vector2 n;
    if (i == 0) n = NormalOf(points[0], points[1]);
    else if (i + 1 == points.size()) n = NormalOf(points[i - 1], points[i]);
    else {
      Vector2 sum = NormalOf(points[i - 1], points[i]) + NormalOf(points[i], points[i + 1]);
      float len = sum.Length();
      // Normals cancel where the line doubles straight back, so the incoming segment's normal
      // stands in.
      n = len > 0 ? sum / len : NormalOf(points[i - 1], points[i]);
    }
    // Width, colour and u follow the distance travelled, not the point index: points at distances
    // 0, 1 and 4 get t of 0, 0.25 and 1.
    const float t = along[i] / total;
    const float halfWidth = Lerp(style.startWidth, style.endWidth, t) * 0.5f;
    const Color c = Color::Lerp(style.startColor, style.endColor, t);
    mesh.positions.push_back(points[i] + n * halfWidth);
    mesh.positions.push_back(points[i] - n * halfWidth);
    mesh.colors.push_back(c);
    mesh.colors.push_back(c);
    mesh.uvs.push_back({t, 0});
    mesh.uvs.push_back({t, 1});
  }
  for (int i = 0; i + 1 < int(points.size()); ++i) {
    const int a = 2 * i, b = 2 * i + 1, c = 2 * i + 2, d = 2 * i + 3;
    // For i = 1 this gives (2, 3, 5) and (2, 5, 4).
    mesh.indices.insert(mesh.indices.end(), {a, b, d, a, d, c});
  }
  return mesh;
}

}  // namespace nv1
