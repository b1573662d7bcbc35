#pragma once
// A drawing in a node's own space (x right, y up, units = pixels), turned into an image recipe
// of the art generator: the image just holds the shapes, and its centre, which becomes the
// sprite's pivot, is reported as the anchor in the same space.
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace nv1::pack::anim {

struct Pt {
  float x = 0, y = 0;
};

class Sketch {
 public:
  // Colours are "#rrggbb" or "#rrggbbaa"; an empty outline draws none.
  void Rect(float x0, float y0, float x1, float y1, float radius, const std::string& fill, const std::string& outline = {},
            float outlineWidth = 1.5f);
  void Ellipse(float cx, float cy, float rx, float ry, const std::string& fill, const std::string& outline = {},
               float outlineWidth = 1.5f);
  void Polygon(std::vector<Pt> points, const std::string& fill, const std::string& outline = {}, float outlineWidth = 1.5f);
  void Line(std::vector<Pt> points, float width, const std::string& color);
  // Points along an elliptic arc, degrees counter-clockwise from +x.
  static std::vector<Pt> Arc(float cx, float cy, float rx, float ry, float fromDegrees, float toDegrees, int steps = 12);

  bool empty() const { return shapes_.empty(); }
  // A picture whose shapes reach its edges, such as a backdrop fitted to the screen by its
  // bounds: no transparent margin is left round it.
  void Bleed() { pad_ = 0; }
  // The recipe (ArtGenerator::DrawImage) and the anchor of its centre.
  nlohmann::ordered_json Recipe(float& anchorX, float& anchorY) const;

 private:
  void Grow(float x, float y, float pad);
  // Shapes keep node-space coordinates until Recipe moves them into the image.
  nlohmann::ordered_json shapes_ = nlohmann::ordered_json::array();
  float minX_ = 1e9f, minY_ = 1e9f, maxX_ = -1e9f, maxY_ = -1e9f;
  float pad_ = 2;
};

// Colour helpers on "#rrggbb[aa]" texts.
std::string Shade(const std::string& color, float factor);      // darker below 1, lighter above
std::string Mix(const std::string& a, const std::string& b, float t);
std::string WithAlpha(const std::string& color, int alpha);

}  // namespace nv1::pack::anim
