/*
 * Records 2D shapes as JSON in a y-up space and converts them into a y-down image recipe, with
 * colour helpers that work on hex text. Each drawing call appends a shape and widens the shared
 * bounds through Grow. Recipe reads those bounds last, to size the image and shift each shape into
 * it, so it describes just what was drawn before the call. The colour helpers parse to float
 * channels, calculate, and format back through Hex.
 */
#include "apps/nv1-pack/anim/Sketch.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "apps/nv1-pack/ArtGenerator.h"

namespace nv1::pack::anim {

namespace {

using Json = nlohmann::ordered_json;

// Clamps each channel to 0..1 before rounding, so callers may overshoot: 0.5 becomes 127.5, rounds
// to 128 and prints as 80, while 1.3 prints as ff.
std::string Hex(const Rgba& c, bool alpha) {
  auto b = [](float v) { return int(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  char text[16];
  if (alpha) std::snprintf(text, sizeof text, "#%02x%02x%02x%02x", b(c.r), b(c.g), b(c.b), b(c.a));
  else std::snprintf(text, sizeof text, "#%02x%02x%02x", b(c.r), b(c.g), b(c.b));
  return text;
}

Rgba Parse(const std::string& color) { return ArtGenerator::ParseColor(Json(color), "colour " + color); }

// Node space to image space happens in Recipe; until then points are stored as given.
Json P(float x, float y) { return Json::array({x, y}); }

}  // namespace

std::string Shade(const std::string& color, float factor) {
  Rgba c = Parse(color);
  if (factor < 1) {
    c.r *= factor; c.g *= factor; c.b *= factor;
  } else {
    // Moves each channel towards white by the part of factor above 1: with 1.25, a channel of 0.2
    // becomes 0.2 + 0.8 * 0.25 = 0.4. A factor of 2 gives white, and exactly 1 changes nothing.
    const float t = factor - 1;
    c.r += (1 - c.r) * t; c.g += (1 - c.g) * t; c.b += (1 - c.b) * t;
  }
  // Nine characters means "#rrggbbaa", so alpha is written back only if the input carried it.
  return Hex(c, color.size() == 9);
}

std::string Mix(const std::string& a, const std::string& b, float t) {
  Rgba x = Parse(a), y = Parse(b);
  Rgba m{x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
  return Hex(m, a.size() == 9 || b.size() == 9);
}

std::string WithAlpha(const std::string& color, int alpha) {
  Rgba c = Parse(color);
  c.a = float(std::clamp(alpha, 0, 255)) / 255.0f;
  return Hex(c, true);
}

// The bounds start inverted (min 1e9, max -1e9), so the first point sets all four sides.
void Sketch::Grow(float x, float y, float pad) {
  minX_ = std::min(minX_, x - pad);
  maxX_ = std::max(maxX_, x + pad);
  minY_ = std::min(minY_, y - pad);
  maxY_ = std::max(maxY_, y + pad);
}

void Sketch::Rect(float x0, float y0, float x1, float y1, float radius, const std::string& fill, const std::string& outline,
                  float outlineWidth) {
  // The corners may come in either order. The stored y is the upper edge, the larger value while y
  // points up, because Recipe's flip turns it into the top of the image rectangle: corners (10, 0)
  // and (-10, 30) give x -10, y 30, w 20, h 30.
  Json s = {{"shape", "rect"}, {"x", std::min(x0, x1)}, {"y", std::max(y0, y1)}, {"w", std::abs(x1 - x0)},
            {"h", std::abs(y1 - y0)}, {"radius", radius}, {"fill", fill}};
  if (!outline.empty()) { s["outline"] = outline; s["outlineWidth"] = outlineWidth; }
  Grow(x0, y0, 0);
  Grow(x1, y1, 0);
  shapes_.push_back(std::move(s));
}

void Sketch::Ellipse(float cx, float cy, float rx, float ry, const std::string& fill, const std::string& outline,
                     float outlineWidth) {
  Json s = {{"shape", "ellipse"}, {"cx", cx}, {"cy", cy}, {"rx", rx}, {"ry", ry}, {"fill", fill}};
  if (!outline.empty()) { s["outline"] = outline; s["outlineWidth"] = outlineWidth; }
  Grow(cx - rx, cy - ry, 0);
  Grow(cx + rx, cy + ry, 0);
  shapes_.push_back(std::move(s));
}

void Sketch::Polygon(std::vector<Pt> points, const std::string& fill, const std::string& outline, float outlineWidth) {
  Json list = Json::array();
  for (const Pt& p : points) { list.push_back(P(p.x, p.y)); Grow(p.x, p.y, 0); }
  Json s = {{"shape", "polygon"}, {"points", std::move(list)}, {"fill", fill}};
  if (!outline.empty()) { s["outline"] = outline; s["outlineWidth"] = outlineWidth; }
  shapes_.push_back(std::move(s));
}

void Sketch::Line(std::vector<Pt> points, float width, const std::string& color) {
  Json list = Json::array();
  for (const Pt& p : points) { list.push_back(P(p.x, p.y)); Grow(p.x, p.y, width / 2); }
  shapes_.push_back({{"shape", "line"}, {"points", std::move(list)}, {"width", width}, {"color", color}});
}

// Returns steps + 1 points, both ends included: 0 to 180 degrees in 12 steps gives 13 points 15
// degrees apart. The step count is a divisor, so it must be at least 1.
std::vector<Pt> Sketch::Arc(float cx, float cy, float rx, float ry, float from, float to, int steps) {
  std::vector<Pt> points;
  for (int i = 0; i <= steps; ++i) {
    const float a = (from + (to - from) * float(i) / float(steps)) * std::numbers::pi_v<float> / 180.0f;
    points.push_back({cx + rx * std::cos(a), cy + ry * std::sin(a)});
  }
  return points;
}

// Bounds x -10..11 and y 0..30 with a margin of 2 give x0 -12, y1 32 and a size of 25 by 34,
// evened to 26 by 34, with the anchor at (1, 15). Check empty() first, since inverted bounds give
// no meaningful anchor.
Json Sketch::Recipe(float& anchorX, float& anchorY) const {
  const float pad = pad_;
  const float x0 = std::floor(minX_ - pad), y1 = std::ceil(maxY_ + pad);
  const int width = std::max(1, int(std::ceil(maxX_ + pad) - x0));
  const int height = std::max(1, int(y1 - std::floor(minY_ - pad)));
  // Even sizes keep the pivot (the centre) on a pixel corner.
  const int w = width + (width & 1), h = height + (height & 1);
  // x0 and y1 stay fixed when a size is evened, so the extra pixel falls on the right or bottom,
  // and the anchor has to use the evened sizes.
  anchorX = x0 + float(w) / 2;
  anchorY = y1 - float(h) / 2;
  auto X = [&](float x) { return x - x0; };
  auto Y = [&](float y) { return y1 - y; };
  Json shapes = Json::array();
  // Iterates over copies, so the stored shapes stay in node space and Recipe can be called again.
  // Only positions change; widths, radii and strokes keep their values because the scale is 1.
  for (Json s : shapes_) {
    const std::string kind = s["shape"];
    if (kind == "rect") {
      s["x"] = X(s["x"].get<float>());
      s["y"] = Y(s["y"].get<float>());
    } else if (kind == "ellipse") {
      s["cx"] = X(s["cx"].get<float>());
      s["cy"] = Y(s["cy"].get<float>());
    } else {
      for (Json& p : s["points"]) p = Json::array({X(p[0].get<float>()), Y(p[1].get<float>())});
    }
    shapes.push_back(std::move(s));
  }
  return {{"width", w}, {"height", h}, {"background", "#00000000"}, {"shapes", std::move(shapes)}};
}

}  // namespace nv1::pack::anim
