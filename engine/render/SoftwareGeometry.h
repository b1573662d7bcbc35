#pragma once
// Geometry prepared for SDL 2.26's software rasteriser, which maps the texture of large
// triangles wrongly (a shifted picture, dropped triangles, at worst a crash) while it blits
// rectangles and draws small triangles correctly. So the software device draws every
// axis-aligned textured rectangle as a blit and splits the remaining large triangles. Texture
// coordinates and vertex colours are linear across a triangle, so neither changes the picture.
#include <optional>
#include <span>
#include <vector>

#include "engine/render/RenderDevice.h"

namespace nv1 {

inline constexpr float kSoftwareMaxTriangleExtent = 256.0f;

// Two triangles that together cover an axis-aligned rectangle exactly once, with a texture
// mapping that is axis-aligned too (u follows x only, v follows y only) and one colour.
struct AxisAlignedQuad {
  Rect target;     // in target pixels
  float uMin = 0;  // u at target.xMin(), u at target.xMax(): uMax < uMin is a horizontal flip
  float uMax = 0;
  float vMin = 0;  // v at target.yMin() and target.yMax() likewise
  float vMax = 0;
  Color color;
};

// The quad the triangles (a0, a1, a2) and (b0, b1, b2) form, if they form one whose texture
// coordinates lie inside the texture.
std::optional<AxisAlignedQuad> FindAxisAlignedQuad(const DrawVertex& a0, const DrawVertex& a1, const DrawVertex& a2,
                                                   const DrawVertex& b0, const DrawVertex& b1, const DrawVertex& b2);

// Whether the triangle's bounding box is at most maxExtent pixels wide and high. A box with a
// non-finite side counts as fitting: nothing sensible can be split there.
bool TriangleFitsWithin(const DrawVertex& a, const DrawVertex& b, const DrawVertex& c, float maxExtent);

// Appends the triangles of (vertices, indices) to out, each split at its edge midpoints until
// its bounding box is at most maxExtent pixels wide and high. Indices refer into outVertices,
// which starts as a copy of vertices. Triangles with an index outside vertices are dropped.
void SubdivideLargeTriangles(std::span<const DrawVertex> vertices, std::span<const int> indices, float maxExtent,
                             std::vector<DrawVertex>& outVertices, std::vector<int>& outIndices);

}  // namespace nv1
