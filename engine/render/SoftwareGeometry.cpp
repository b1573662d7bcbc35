#include "engine/render/SoftwareGeometry.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>

namespace nv1 {
namespace {

// A triangle whose bounding box needs more than this many halvings is degenerate or enormous
// (a non-finite coordinate, say); it is drawn as it is rather than split without end.
constexpr int kMaxDepth = 12;

DrawVertex Midpoint(const DrawVertex& a, const DrawVertex& b) {
  return {(a.position + b.position) * 0.5f, Color::Lerp(a.color, b.color, 0.5f), (a.uv + b.uv) * 0.5f};
}


void Split(int a, int b, int c, float maxExtent, int depth, std::vector<DrawVertex>& vertices,
           std::vector<int>& indices) {
  if (depth >= kMaxDepth || TriangleFitsWithin(vertices[a], vertices[b], vertices[c], maxExtent)) {
    indices.insert(indices.end(), {a, b, c});
    return;
  }
  // Copies first: push_back may move the vector's storage.
  const DrawVertex va = vertices[a], vb = vertices[b], vc = vertices[c];
  const int ab = int(vertices.size());
  vertices.push_back(Midpoint(va, vb));
  const int bc = ab + 1;
  vertices.push_back(Midpoint(vb, vc));
  const int ca = ab + 2;
  vertices.push_back(Midpoint(vc, va));
  // The same winding as the parent for every child.
  Split(a, ab, ca, maxExtent, depth + 1, vertices, indices);
  Split(ab, b, bc, maxExtent, depth + 1, vertices, indices);
  Split(ca, bc, c, maxExtent, depth + 1, vertices, indices);
  Split(ab, bc, ca, maxExtent, depth + 1, vertices, indices);
}

// Bit of a rectangle corner: 1 for the right side, 2 for the bottom side (larger y).
int CornerOf(const DrawVertex& v, const Rect& r) {
  return (v.position.x == r.xMin() ? 0 : 1) | (v.position.y == r.yMin() ? 0 : 2);
}

}  // namespace

bool TriangleFitsWithin(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, float maxExtent) {
  const float width = std::max({a.position.x, b.position.x, c.position.x}) -
                      std::min({a.position.x, b.position.x, c.position.x});
  const float height = std::max({a.position.y, b.position.y, c.position.y}) -
                       std::min({a.position.y, b.position.y, c.position.y});
  return !(width > maxExtent) && !(height > maxExtent);
}

std::optional<AxisAlignedQuad> FindAxisAlignedQuad(const DrawVertex& a0, const DrawVertex& a1, const DrawVertex& a2,
                                                   const DrawVertex& b0, const DrawVertex& b1, const DrawVertex& b2) {
  const std::array<const DrawVertex*, 6> all = {&a0, &a1, &a2, &b0, &b1, &b2};
  float xMin = a0.position.x, xMax = a0.position.x, yMin = a0.position.y, yMax = a0.position.y;
  for (const DrawVertex* v : all) {
    xMin = std::min(xMin, v->position.x);
    xMax = std::max(xMax, v->position.x);
    yMin = std::min(yMin, v->position.y);
    yMax = std::max(yMax, v->position.y);
  }
  if (!(xMin < xMax) || !(yMin < yMax)) return std::nullopt;
  const Rect target = Rect::MinMax(xMin, yMin, xMax, yMax);
  for (const DrawVertex* v : all) {
    if ((v->position.x != xMin && v->position.x != xMax) || (v->position.y != yMin && v->position.y != yMax))
      return std::nullopt;
    if (!(v->color == a0.color)) return std::nullopt;
  }
  // Each triangle uses three different corners; together they cover the rectangle once only
  // when the corners they leave out are opposite each other.
  auto missingCorner = [&target](const DrawVertex& p, const DrawVertex& q, const DrawVertex& r) {
    const int mask = (1 << CornerOf(p, target)) | (1 << CornerOf(q, target)) | (1 << CornerOf(r, target));
    if (std::popcount(unsigned(mask)) != 3) return -1;
    for (int corner = 0; corner < 4; ++corner)
      if (!(mask & (1 << corner))) return corner;
    return -1;
  };
  const int missingA = missingCorner(a0, a1, a2), missingB = missingCorner(b0, b1, b2);
  if (missingA < 0 || missingB < 0 || (missingA ^ missingB) != 3) return std::nullopt;

  // u may depend on x only and v on y only, the same at every vertex of a side.
  std::array<float, 2> u{}, v{};
  std::array<bool, 2> uSet{}, vSet{};
  for (const DrawVertex* p : all) {
    const int side = p->position.x == xMin ? 0 : 1;
    const int row = p->position.y == yMin ? 0 : 1;
    if (uSet[side] && u[side] != p->uv.x) return std::nullopt;
    if (vSet[row] && v[row] != p->uv.y) return std::nullopt;
    u[side] = p->uv.x;
    v[row] = p->uv.y;
    uSet[side] = vSet[row] = true;
    if (p->uv.x < 0 || p->uv.x > 1 || p->uv.y < 0 || p->uv.y > 1) return std::nullopt;
  }
  return AxisAlignedQuad{target, u[0], u[1], v[0], v[1], a0.color};
}

void SubdivideLargeTriangles(std::span<const DrawVertex> vertices, std::span<const int> indices, float maxExtent,
                             std::vector<DrawVertex>& outVertices, std::vector<int>& outIndices) {
  outVertices.assign(vertices.begin(), vertices.end());
  outIndices.clear();
  outIndices.reserve(indices.size());
  const int count = int(vertices.size());
  for (size_t t = 0; t + 2 < indices.size(); t += 3) {
    const int a = indices[t], b = indices[t + 1], c = indices[t + 2];
    if (a < 0 || b < 0 || c < 0 || a >= count || b >= count || c >= count) continue;
    Split(a, b, c, maxExtent, 0, outVertices, outIndices);
  }
}

}  // namespace nv1
