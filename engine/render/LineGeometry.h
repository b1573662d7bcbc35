#pragma once
// The triangle strip of a line: points joined by segments whose width and colour run from the
// start values to the end values along the line's length. Joins share one pair of vertices,
// offset along the mean of the neighbouring segments' normals; ends are cut square (no caps).
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderDevice.h"

namespace nv1 {

struct LineStyle {
  float startWidth = 1, endWidth = 1;
  Color startColor = Color::White(), endColor = Color::White();
};

struct LineMesh {
  std::vector<Vector2> positions;  // two per point: left side, right side
  std::vector<Color> colors;
  std::vector<Vector2> uvs;        // u along the line 0..1, v 0 (left) or 1 (right)
  std::vector<int> indices;
};

// Fewer than two points, or a line of zero length, gives an empty mesh.
LineMesh BuildLineMesh(std::span<const Vector2> points, const LineStyle& style);

}  // namespace nv1
