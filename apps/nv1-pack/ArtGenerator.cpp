/*
 * Turns JSON recipes into image pixels, PNG bytes and WAV bytes. DrawImage settles a whole-pixel
 * size, then expands, scales and parses the shapes and paints them in list order, later ones over
 * earlier ones. ImportSettings takes its scale from the same function as DrawImage, which keeps an
 * image's size in units in step with its pixels. SynthesizeWav turns tracks into notes, adds all
 * notes into one float buffer and clamps it only when writing. Bad recipes throw a PackError that
 * starts with the `where` text passed down.
 */
#include "apps/nv1-pack/ArtGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/ui/ImageText.h"

#include <zlib.h>

#include <cstdlib>

namespace {

// The images' data is deflated by zlib at its best level: generated art is flat colour and
// long runs, which zlib packs far tighter than the writer's own deflate, and fewer bytes to
// inflate is a faster start-up.
unsigned char* DeflateBest(unsigned char* data, int length, int* outLength, int /*quality*/) {
  // The bound is zlib's worst case for this length, so data that does not shrink still fits.
  // compress2 reads `size` as the room available and leaves the bytes used in it.
  uLongf size = compressBound(uLong(length));
  // Allocated with malloc because the image writer releases the buffer itself, by default with
  // free.
  auto* out = static_cast<unsigned char*>(std::malloc(size));
  if (out == nullptr) return nullptr;
  if (compress2(out, &size, data, uLong(length), Z_BEST_COMPRESSION) != Z_OK) {
    std::free(out);
    return nullptr;
  }
  *outLength = int(size);
  return out;
}

}  // namespace

// This must stand before the include below: the writer's implementation tests the macro as it is
// compiled and uses its own compressor when it is not defined.
#define STBIW_ZLIB_COMPRESS DeflateBest
#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#if defined(__clang__)
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wunused-function"
#pragma clang diagnostic ignored "-Wmissing-field-initializers"
#elif defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#endif
#include <stb/stb_image_write.h>
#if defined(__clang__)
#pragma clang diagnostic pop
#elif defined(__GNUC__)
#pragma GCC diagnostic pop
#endif

namespace nv1::pack {

namespace {

using Json = nlohmann::ordered_json;

struct P {
  float x, y;
};

// The fallback serves only a missing key. A key with a value of the wrong type throws, so a
// mistyped number is never replaced in silence.
float Number(const Json& object, const char* key, const std::string& where, float fallback, bool required = false) {
  auto it = object.find(key);
  if (it == object.end()) {
    if (required) throw PackError(where + ": \"" + key + "\" is missing");
    return fallback;
  }
  if (!it->is_number()) throw PackError(where + ": \"" + key + "\" must be a number");
  return it->get<float>();
}

std::vector<P> Points(const Json& shape, const std::string& where) {
  auto it = shape.find("points");
  if (it == shape.end() || !it->is_array() || it->size() < 2)
    throw PackError(where + ": \"points\" must list at least two [x, y] pairs");
  std::vector<P> points;
  for (const Json& p : *it) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
      throw PackError(where + ": a point must be [x, y]");
    points.push_back({p[0].get<float>(), p[1].get<float>()});
  }
  return points;
}

// Projects the point onto the segment and clamps the result to its ends. For (5, 3) and the
// segment (0, 0) to (4, 0), t = 20 / 16 becomes 1 and the distance is that to the end, about 3.16.
// A segment of zero length uses t = 0, its single point.
float SegmentDistance(P p, P a, P b) {
  const float dx = b.x - a.x, dy = b.y - a.y;
  const float len2 = dx * dx + dy * dy;
  float t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
  t = std::clamp(t, 0.0f, 1.0f);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

enum class Kind { Rect, Ellipse, Polygon, Line, Text };

// A drawable shape: signed distance to its edge (negative inside).
struct Shape {
  std::string kind;
  Kind k = Kind::Rect;  // the kind, tested per sample
  // Only the values of the shape's own kind are read in: x to radius for a rect, cx to ry for an
  // ellipse, width for a line. The others keep these defaults.
  float x = 0, y = 0, w = 0, h = 0, radius = 0, cx = 0, cy = 0, rx = 0, ry = 0, width = 1;
  std::vector<P> points;
  Rgba fill, outline;
  bool hasFill = false, hasOutline = false;
  float outlineWidth = 0;
  float minX = 0, minY = 0, maxX = 0, maxY = 0;  // pixels outside cannot be touched
  std::shared_ptr<TextLayers> text;               // a text shape's coverage, drawn as it stands

  // To be called once the geometry is set, since DrawImage skips pixels outside these bounds
  // without asking for a distance. A text's bounds take in both the glyphs and their shifted
  // shadow: at x 10 with a shadow shift of -2 they start at 8.
  void ComputeBounds() {
    if (text) {
      minX = float(std::min(text->x, text->x + text->shadowDx));
      minY = float(std::min(text->y, text->y + text->shadowDy));
      maxX = float(std::max(text->x, text->x + text->shadowDx) + text->width);
      maxY = float(std::max(text->y, text->y + text->shadowDy) + text->height);
    } else if (k == Kind::Rect) { minX = x; minY = y; maxX = x + w; maxY = y + h; }
    else if (k == Kind::Ellipse) { minX = cx - rx; minY = cy - ry; maxX = cx + rx; maxY = cy + ry; }
    else {
      // Points has made sure that the list is not empty.
      minX = maxX = points[0].x;
      minY = maxY = points[0].y;
      for (const P& p : points) {
        minX = std::min(minX, p.x); maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y); maxY = std::max(maxY, p.y);
      }
      // Distance reaches only half the width beyond the points, so a full width on each side
      // cannot cut the line off.
      if (k == Kind::Line) { minX -= width; minY -= width; maxX += width; maxY += width; }
    }
  }

  float Distance(P p) const {
    if (k == Kind::Rect) {
      // The corner radius is held to half the shorter side: 8 on a 20 x 10 rect becomes 5, which
      // rounds its short ends fully.
      const float hx = w / 2, hy = h / 2, r = std::min(radius, std::min(hx, hy));
      const float qx = std::abs(p.x - (x + hx)) - (hx - r), qy = std::abs(p.y - (y + hy)) - (hy - r);
      // The first term measures outside the inner box, the second inside it. With no radius, the
      // centre of a 20 x 10 rect has qx -10 and qy -5 and gives -5, the way to the nearest side.
      return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
    }
    if (k == Kind::Ellipse) {
      const float nx = (p.x - cx) / rx, ny = (p.y - cy) / ry;
      // Exact for a circle and an estimate for other ellipses, though the sign is right for both.
      // It counts in the shorter radius: with radii 20 and 10 the centre gives -10.
      return (std::sqrt(nx * nx + ny * ny) - 1) * std::min(rx, ry);
    }
    if (k == Kind::Line) {
      float d = 1e9f;
      // The nearest segment wins, so overlapping segments count once and the line's ends and
      // joints come out round.
      for (size_t i = 1; i < points.size(); ++i) d = std::min(d, SegmentDistance(p, points[i - 1], points[i]));
      return d - width / 2;
    }
    // polygon: distance to the nearest edge, inside by the even-odd rule
    float d = 1e9f;
    bool inside = false;
    // j trails i and starts at the last point, so the edge that closes the polygon is included.
    for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
      const P a = points[i], b = points[j];
      d = std::min(d, SegmentDistance(p, a, b));
      // An edge counts when exactly one of its ends lies above the point's height, so a corner
      // shared by two edges is not counted twice. A level edge fails this first test, which keeps
      // the division from meeting zero.
      if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
    }
    return inside ? -d : d;
  }
};

// Expects a single shape with its repeats expanded and its lengths scaled. The image's width and
// height matter only to text. Text and lines return early because they take their colours
// differently; the other kinds share the fill and outline reading at the end, and one with neither
// draws nothing.
Shape ParseShape(const Json& item, const std::string& where, const ArtLanguage* language, int width, int height) {
  if (!item.is_object()) throw PackError(where + ": not an object");
  Shape s;
  auto kind = item.find("shape");
  if (kind == item.end() || !kind->is_string()) throw PackError(where + ": \"shape\" is missing");
  s.kind = kind->get<std::string>();
  if (s.kind == "text") {
    s.k = Kind::Text;
    s.text = std::make_shared<TextLayers>(ImageText::Draw(item, language, width, height, where));
    s.ComputeBounds();
    return s;
  }
  if (s.kind == "rect") {
    s.k = Kind::Rect;
    s.x = Number(item, "x", where, 0, true);
    s.y = Number(item, "y", where, 0, true);
    s.w = Number(item, "w", where, 0, true);
    s.h = Number(item, "h", where, 0, true);
    s.radius = Number(item, "radius", where, 0);
    // ComputeBounds and Distance rely on sizes above zero; for the ellipse below, the radii are
    // divisors.
    if (s.w <= 0 || s.h <= 0) throw PackError(where + ": a rect needs a positive size");
  } else if (s.kind == "ellipse") {
    s.k = Kind::Ellipse;
    s.cx = Number(item, "cx", where, 0, true);
    s.cy = Number(item, "cy", where, 0, true);
    s.rx = Number(item, "rx", where, 0, true);
    // A missing "ry" copies "rx", so a circle needs only one radius.
    s.ry = Number(item, "ry", where, s.rx);
    if (s.rx <= 0 || s.ry <= 0) throw PackError(where + ": an ellipse needs positive radii");
  } else if (s.kind == "polygon") {
    s.k = Kind::Polygon;
    s.points = Points(item, where);
    if (s.points.size() < 3) throw PackError(where + ": a polygon needs three points");
  } else if (s.kind == "line") {
    s.k = Kind::Line;
    s.points = Points(item, where);
    s.width = Number(item, "width", where, 1);
    s.fill = ArtGenerator::ParseColor(item.value("color", Json("#000000")), where);
    s.hasFill = true;
    s.ComputeBounds();
    return s;
  } else {
    throw PackError(where + ": unknown shape \"" + s.kind + "\"");
  }
  if (item.contains("fill")) {
    s.fill = ArtGenerator::ParseColor(item["fill"], where);
    s.hasFill = true;
  }
  if (item.contains("outline")) {
    s.outline = ArtGenerator::ParseColor(item["outline"], where);
    s.hasOutline = true;
    s.outlineWidth = Number(item, "outlineWidth", where, 1);
  }
  s.ComputeBounds();
  return s;
}

// Source-over blending with colours not multiplied by their alpha, hence the division by the
// resulting alpha. An opaque colour at coverage 0.5 over an opaque one mixes half and half; over
// full transparency it keeps its own colour at alpha 0.5.
void Over(Rgba& dst, const Rgba& src, float coverage) {
  const float a = src.a * coverage;
  const float outA = a + dst.a * (1 - a);
  // Both sides are fully transparent here, and the division below would be by zero.
  if (outA <= 0) {
    dst = {};
    return;
  }
  dst.r = (src.r * a + dst.r * dst.a * (1 - a)) / outA;
  dst.g = (src.g * a + dst.g * dst.a * (1 - a)) / outA;
  dst.b = (src.b * a + dst.b * dst.a * (1 - a)) / outA;
  dst.a = outA;
}

uint8_t ToByte(float v) { return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A shape with "repeat" stands for copies moved by a step: { "count": 9, "step": [0, -7] }, the
// first moved by "from" when given, or a list of such for a grid (each copy of the first repeated
// by the second, and so on).
void MoveShape(Json& shape, float dx, float dy) {
  // Only numbers already present are moved. Missing or mistyped ones stay as they are, so
  // ParseShape can still report them.
  auto move = [&](const char* key, float by) {
    if (auto it = shape.find(key); it != shape.end() && it->is_number()) *it = it->get<float>() + by;
  };
  move("x", dx); move("cx", dx); move("y", dy); move("cy", dy);
  if (auto it = shape.find("points"); it != shape.end() && it->is_array())
    for (Json& p : *it)
      if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number()) p = {p[0].get<float>() + dx, p[1].get<float>() + dy};
}

// The order of the copies is also their painting order. A count of 3 by [10, 0] followed by 2 by
// [0, 5] gives six copies at (0, 0), (0, 5), (10, 0), (10, 5), (20, 0) and (20, 5).
void ExpandRepeats(const Json& shape, const std::string& where, std::vector<Json>& out) {
  auto repeat = shape.is_object() ? shape.find("repeat") : shape.end();
  // A value that is not an object passes through unchanged, and ParseShape rejects it with its
  // place in the recipe.
  if (!shape.is_object() || repeat == shape.end()) {
    out.push_back(shape);
    return;
  }
  const Json steps = repeat->is_array() ? *repeat : Json::array({*repeat});
  std::vector<Json> copies{shape};
  copies.front().erase("repeat");
  for (const Json& step : steps) {
    if (!step.is_object() || !step.contains("count") || !step["count"].is_number_unsigned() || !step.contains("step") ||
        !step["step"].is_array() || step["step"].size() != 2 || !step["step"][0].is_number() || !step["step"][1].is_number())
      throw PackError(where + ": \"repeat\" must be {\"count\": n, \"step\": [dx, dy]} or a list of them");
    // A count of 0 is allowed and leaves no copies, so the shape is not drawn.
    const int count = step["count"].get<int>();
    const float dx = step["step"][0].get<float>(), dy = step["step"][1].get<float>();
    float ox = 0, oy = 0;
    if (auto from = step.find("from"); from != step.end()) {
      if (!from->is_array() || from->size() != 2 || !(*from)[0].is_number() || !(*from)[1].is_number())
        throw PackError(where + ": a repeat's \"from\" must be [dx, dy]");
      ox = (*from)[0].get<float>();
      oy = (*from)[1].get<float>();
    }
    std::vector<Json> next;
    for (const Json& copy : copies)
      for (int i = 0; i < count; ++i) {
        Json moved = copy;
        // Each offset is worked out from i, not added up from copy to copy, so rounding errors do
        // not build up along a long row.
        MoveShape(moved, ox + dx * float(i), oy + dy * float(i));
        next.push_back(std::move(moved));
      }
    copies = std::move(next);
  }
  out.insert(out.end(), copies.begin(), copies.end());
}

// A recipe's "scale" draws its image at that many pixels per recipe pixel: every length of a
// shape grows by it (a text's size, outline and shadow too), so the picture is the same, only
// finer.
void ScaleShape(Json& shape, float scale) {
  // Runs after ExpandRepeats, when the steps are already part of the positions; otherwise the
  // copies would grow while their spacing stayed the same.
  if (!shape.is_object() || scale == 1) return;
  const bool text = shape.value("shape", std::string()) == "text";
  for (const char* key : {"x", "y", "w", "h", "radius", "cx", "cy", "rx", "ry", "width", "outlineWidth"})
    if (auto it = shape.find(key); it != shape.end() && it->is_number()) *it = it->get<float>() * scale;
  if (text) {
    // A fitted text's floor is its design floor drawn finer, less 10%: glyph widths do not grow
    // exactly with the size (hinting rounds them, and sizes are whole pixels), so a text that
    // fits its box at the design floor may need a pixel or two below the floor's multiple.
    const float size = shape.value("size", 28.0f);
    const float floor = shape.value("minSize", std::ceil(size * ImageText::kFitFloor));
    // Text sizes are whole pixels. At scale 2 a "size" of 28 becomes 56, and a "minSize" of 18
    // becomes 32, from 36 x 0.9 = 32.4 rounded down. The floor does not go below 4.
    shape["size"] = int(std::lround(size * scale));
    shape["minSize"] = std::max(4, int(std::floor(floor * scale * (scale > 1 ? 0.9f : 1.0f))));
  }
  if (auto it = shape.find("shadowOffset"); text && it != shape.end() && it->is_array())
    for (Json& d : *it)
      if (d.is_number()) d = int(std::lround(d.get<float>() * scale));
  if (auto it = shape.find("points"); it != shape.end() && it->is_array())
    for (Json& p : *it)
      if (p.is_array() && p.size() == 2 && p[0].is_number() && p[1].is_number())
        p = {p[0].get<float>() * scale, p[1].get<float>() * scale};
}

float ScaleOf(const Json& recipe, const std::string& where) {
  const float scale = Number(recipe, "scale", where, 1);
  // Written as a negated range so that a value that is not a number fails too.
  if (!(scale >= 0.25f && scale <= 8)) throw PackError(where + ": \"scale\" must be 0.25 to 8");
  return scale;
}

// The scale an image is drawn at: its recipe's, or up to 4% more where that gives whole pixels
// nearer its shape, so its height in units (pixels over pixels per unit, which the width sets)
// comes out as near the recipe's height as whole pixels allow (a 160 x 64 button at 1.7542 is
// drawn 285 x 114, exactly 160 x 64 units, not 281 x 112, 63.8 units high).
float DrawnScale(const Json& recipe, const std::string& where) {
  const float scale = ScaleOf(recipe, where);
  const float width = Number(recipe, "width", where, 0, true), height = Number(recipe, "height", where, 0, true);
  // An unscaled image keeps its recipe size, and a size below 1 is left for DrawImage to reject.
  if (scale == 1 || width < 1 || height < 1) return scale;
  const int first = int(std::lround(width * scale)), last = int(std::floor(width * scale * 1.04f));
  int best = first;
  // Larger than any possible error, which is at most 0.5, so the first width is taken as the
  // starting choice.
  float bestError = 2;
  for (int w = first; w <= std::max(first, last); ++w) {
    const float h = float(w) * height / width;
    // The small margin keeps the narrower of two equally good widths. For 160 x 64 at 1.7542 the
    // search runs from 281 to 291; 285 and 290 both give whole heights, and 285 stays.
    if (const float error = std::abs(h - std::round(h)); error < bestError - 1e-4f) best = w, bestError = error;
  }
  return float(best) / width;
}


// The frequency of a note name such as "A4", "C#3" or "Eb5" (A4 = 440 Hz); none for other text.
std::optional<float> NoteFrequency(std::string_view name) {
  // Counted from C, where octave numbers step up, so A is 9 and B is 11.
  static constexpr int kSemitone[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (name.size() < 2 || name[0] < 'A' || name[0] > 'G') return std::nullopt;
  int semitone = kSemitone[name[0] - 'A'];
  size_t i = 1;
  if (name[i] == '#') ++semitone, ++i;
  else if (name[i] == 'b') --semitone, ++i;
  // Exactly one octave digit must remain. The length is tested first, so "C#" fails before a
  // character past its end is looked at.
  if (i + 1 != name.size() || name[i] < '0' || name[i] > '8') return std::nullopt;
  // A4 gives 12 x 5 + 9 = 69, the reference note at 440 Hz; C4 gives 60, nine semitones lower,
  // about 261.6 Hz.
  const int midi = 12 * (name[i] - '0' + 1) + semitone;
  return 440.0f * std::pow(2.0f, float(midi - 69) / 12.0f);
}

// The notes a recipe's "tracks" stand for: each track plays its pattern "repeat" times, one
// token per step of "step" seconds. A token is a note name, "." for a rest or "-" to hold the
// note before it one step longer; on a noise track any other token is a hit. "|" only marks
// bars for the reader. A note sounds for "gate" of its steps.
Json ExpandTracks(const Json& recipe, const std::string& where) {
  Json notes = Json::array();
  auto tracks = recipe.find("tracks");
  if (tracks == recipe.end()) return notes;
  if (!tracks->is_array()) throw PackError(where + ": \"tracks\" must be a list");
  for (size_t t = 0; t < tracks->size(); ++t) {
    const Json& track = (*tracks)[t];
    const std::string at = where + " track " + std::to_string(t);
    if (!track.is_object() || !track.contains("pattern") || !track["pattern"].is_string())
      throw PackError(at + ": needs a \"pattern\" text");
    const float step = Number(track, "step", at, 0, true);
    if (step <= 0) throw PackError(at + ": \"step\" must be above 0");
    const float gate = std::clamp(Number(track, "gate", at, 0.9f), 0.05f, 1.0f);
    const int repeat = std::max(1, int(Number(track, "repeat", at, 1)));
    const std::string wave = track.value("wave", std::string("square"));
    std::vector<std::string> tokens;
    std::istringstream words(track["pattern"].get<std::string>());
    for (std::string w; words >> w;)
      if (w != "|") tokens.push_back(w);
    // The time of one pass through the pattern, rests included, which sets where each repeat
    // begins.
    const float length = float(tokens.size()) * step;
    for (int r = 0; r < repeat; ++r) {
      for (size_t k = 0; k < tokens.size(); ++k) {
        const std::string& token = tokens[k];
        // Holds are counted by the note they follow, so here they add nothing. One at the start of
        // a pattern or after a rest is silent.
        if (token == "." || token == "-") continue;
        // A placeholder for noise, whose samples do not depend on a frequency.
        float frequency = 1;
        if (wave != "noise") {
          std::optional<float> f = NoteFrequency(token);
          if (!f) throw PackError(at + ": \"" + token + "\" is not a note, \".\" or \"-\"");
          frequency = *f;
        }
        // With a step of 0.25 and a gate of 0.8, "C4 - - ." holds for 3 steps and sounds for 0.6
        // s. The count stops at the end of the pattern, so a hold does not carry into the next
        // repeat.
        size_t held = 1;
        while (k + held < tokens.size() && tokens[k + held] == "-") ++held;
        // The same form as a note written in "notes", so SynthesizeWav checks and plays both
        // alike.
        notes.push_back({{"at", float(r) * length + float(k) * step}, {"duration", float(held) * step * gate},
                         {"wave", wave}, {"frequency", frequency}, {"volume", Number(track, "volume", at, 0.2f)},
                         {"attack", Number(track, "attack", at, 0.005f)}, {"release", Number(track, "release", at, 0.04f)}});
      }
    }
  }
  return notes;
}

}  // namespace

Rgba ArtGenerator::ParseColor(const Json& value, const std::string& where) {
  if (!value.is_string()) throw PackError(where + ": a colour must be \"#rrggbb\" or \"#rrggbbaa\"");
  const std::string text = value.get<std::string>();
  // The digits are tested before stoi sees them, since it would accept a sign or stop early at a
  // stray character.
  if ((text.size() != 7 && text.size() != 9) || text[0] != '#' ||
      text.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
    throw PackError(where + ": a colour must be \"#rrggbb\" or \"#rrggbbaa\", not \"" + text + "\"");
  auto channel = [&](size_t at) { return float(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
  // Each channel is two digits after the "#": "#ff8000" gives 1, about 0.502 and 0, with alpha 1
  // when no fourth pair is written.
  return {channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
}

std::vector<uint8_t> ArtGenerator::DrawImage(const Json& recipe, const std::string& where, int& width, int& height,
                                             const ArtLanguage* language) {
  const float scale = DrawnScale(recipe, where);
  width = int(std::lround(Number(recipe, "width", where, 0, true) * scale));
  height = int(std::lround(Number(recipe, "height", where, 0, true) * scale));
  // Tested after scaling and before the pixel buffer is allocated, so the limits hold for the size
  // really drawn.
  if (width < 1 || height < 1 || width > 4096 || height > 4096)
    throw PackError(where + ": width and height must be 1 to 4096");
  const Rgba background = recipe.contains("background") ? ParseColor(recipe["background"], where) : Rgba{};
  std::vector<Shape> shapes;
  if (auto it = recipe.find("shapes"); it != recipe.end()) {
    if (!it->is_array()) throw PackError(where + ": \"shapes\" must be a list");
    for (size_t i = 0; i < it->size(); ++i) {
      // All copies of a repeated shape share this label, so an error names the entry in the
      // recipe's list.
      const std::string at = where + " shape " + std::to_string(i);
      std::vector<Json> copies;
      ExpandRepeats((*it)[i], at, copies);
      for (Json& copy : copies) {
        ScaleShape(copy, scale);
        shapes.push_back(ParseShape(copy, at, language, width, height));
      }
    }
  }
  constexpr int kGrid = 4;  // 4 x 4 samples per pixel smooth the edges
  std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
  for (int py = 0; py < height; ++py) {
    for (int px = 0; px < width; ++px) {
      Rgba color = background;
      for (const Shape& shape : shapes) {
        // A pixel covers px to px + 1, so one that only partly overlaps the bounds is still
        // sampled.
        if (px + 1 < shape.minX || px > shape.maxX || py + 1 < shape.minY || py > shape.maxY) continue;
        if (const TextLayers* t = shape.text.get()) {
          // Shadow, outline and fill are painted from the bottom up. Their coverage is ready-made,
          // so text skips the distance sampling below.
          if (float a = TextLayers::At(t->shadow, *t, px, py, t->shadowDx, t->shadowDy); a > 0) Over(color, t->shadowColor, a);
          if (float a = TextLayers::At(t->outline, *t, px, py); a > 0) Over(color, t->outlineColor, a);
          if (float a = TextLayers::At(t->fill, *t, px, py); a > 0) Over(color, t->fillColor, a);
          continue;
        }
        int fillHits = 0, outlineHits = 0;
        for (int sy = 0; sy < kGrid; ++sy) {
          for (int sx = 0; sx < kGrid; ++sx) {
            // Samples sit at the centres of a 4 x 4 grid, at 0.125, 0.375, 0.625 and 0.875 of the
            // pixel.
            const P p{px + (sx + 0.5f) / kGrid, py + (sy + 0.5f) / kGrid};
            const float d = shape.Distance(p);
            if (d > 0) continue;
            // The outline lies inside the edge, so it does not enlarge the shape: a width of 2
            // takes distances from 0 down to just above -2. A sample counts for the outline or the
            // fill, not both, so a shape without a fill keeps its inside open.
            if (shape.hasOutline && d > -shape.outlineWidth) ++outlineHits;
            else ++fillHits;
          }
        }
        constexpr float kSamples = kGrid * kGrid;
        // The share of samples hit is the coverage: 8 of 16 paint at half strength.
        if (shape.hasFill && fillHits) Over(color, shape.fill, fillHits / kSamples);
        if (shape.hasOutline && outlineHits) Over(color, shape.outline, outlineHits / kSamples);
      }
      uint8_t* out = &pixels[(size_t(py) * size_t(width) + size_t(px)) * 4];
      out[0] = ToByte(color.r);
      out[1] = ToByte(color.g);
      out[2] = ToByte(color.b);
      out[3] = ToByte(color.a);
    }
  }
  return pixels;
}

// Gives the scale as written, without the adjustment to whole pixels that DrawnScale makes for one
// image.
float ArtGenerator::FileScale(const Json& doc, const std::string& file) { return ScaleOf(doc, file); }

Json ArtGenerator::ImportSettings(const Json& recipe, const std::string& where) {
  Json import = recipe.contains("import") ? recipe["import"] : Json::object();
  if (!import.is_object()) throw PackError(where + ": \"import\" must be an object");
  // A 160-pixel width drawn at 285 turns 100 pixels per unit into 178.125, and 285 / 178.125 is
  // still 1.6 units.
  const float scale = DrawnScale(recipe, where);
  if (scale == 1) return import;
  // As many units as the unscaled picture: its pixels per unit and slice borders grow with it.
  const float width = Number(recipe, "width", where, 0, true);
  const float ppu = Number(import, "pixelsPerUnit", where, 100);
  import["pixelsPerUnit"] = ppu * float(std::lround(width * scale)) / width;
  // Slice borders are pixel counts, so they are rounded to whole pixels after scaling.
  if (auto it = import.find("border"); it != import.end() && it->is_array())
    for (Json& b : *it)
      if (b.is_number()) b = std::lround(b.get<float>() * scale);
  return import;
}

// Works in place and leaves alpha alone, so the image keeps its outline. White becomes 255 x 0.8 =
// 204.
void ArtGenerator::ToGray(std::vector<uint8_t>& rgba) {
  for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
    // Luma, a little darkened, so a disabled button reads as switched off and not as white.
    const float y = (0.299f * rgba[i] + 0.587f * rgba[i + 1] + 0.114f * rgba[i + 2]) * 0.8f;
    rgba[i] = rgba[i + 1] = rgba[i + 2] = uint8_t(std::lround(std::clamp(y, 0.0f, 255.0f)));
  }
}

std::string ArtGenerator::EncodePng(const std::vector<uint8_t>& rgba, int width, int height) {
  // Rows stored unfiltered: undoing a per-row filter costs the game more at load than the
  // filters save in bytes once zlib packs the flat colours of generated art.
  stbi_write_force_png_filter = 0;
  std::string out;
  // The writer hands its bytes to the callback, which appends them to `out`. The last argument is
  // the length of a row in bytes.
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), size_t(size));
      },
      &out, width, height, 4, rgba.data(), width * 4);
  // The writer does not call back when it fails, for instance when DeflateBest returns null, so an
  // empty string is the sign of failure.
  if (out.empty()) throw PackError("PNG encoding failed");
  return out;
}

std::string ArtGenerator::SynthesizeWav(const Json& recipe, const std::string& where) {
  const int rate = int(Number(recipe, "sampleRate", where, 22050));
  if (rate < 8000 || rate > 96000) throw PackError(where + ": \"sampleRate\" must be 8000 to 96000");
  Json allNotes = ExpandTracks(recipe, where);
  if (auto listed = recipe.find("notes"); listed != recipe.end()) {
    if (!listed->is_array()) throw PackError(where + ": \"notes\" must be a list");
    // Listed notes go before those from tracks, so the number in an error matches the position in
    // the recipe's own list.
    allNotes.insert(allNotes.begin(), listed->begin(), listed->end());
  }
  if (allNotes.empty()) throw PackError(where + ": \"notes\" or \"tracks\" must give at least one note");
  const Json* notesIt = &allNotes;
  // Noise has its own seeded generator: the tool's output must not depend on the game's random state.
  uint32_t noise = uint32_t(Number(recipe, "seed", where, 1)) | 1u;
  std::vector<float> mix;
  for (size_t n = 0; n < notesIt->size(); ++n) {
    const Json& note = (*notesIt)[n];
    const std::string at = where + " note " + std::to_string(n);
    if (!note.is_object()) throw PackError(at + ": not an object");
    const float start = Number(note, "at", at, 0), duration = Number(note, "duration", at, 0, true);
    // The end is limited as well as the start, which bounds the size of the mix.
    if (start < 0 || duration <= 0 || start + duration > 30) throw PackError(at + ": a note must lie within 0 to 30 s");
    const float f0 = Number(note, "frequency", at, 440), f1 = Number(note, "endFrequency", at, f0);
    const float volume = std::clamp(Number(note, "volume", at, 0.5f), 0.0f, 1.0f);
    const float attack = Number(note, "attack", at, 0.005f), release = Number(note, "release", at, 0.02f);
    const std::string wave = note.value("wave", std::string("sine"));
    if (wave != "sine" && wave != "square" && wave != "triangle" && wave != "saw" && wave != "noise")
      throw PackError(at + ": unknown wave \"" + wave + "\"");
    const size_t first = size_t(start * rate), count = size_t(duration * rate);
    // The mix grows to the latest end so far. New samples start at 0, so gaps are silent and
    // overlapping notes add up.
    if (mix.size() < first + count) mix.resize(first + count, 0.0f);
    double phase = 0;
    for (size_t i = 0; i < count; ++i) {
      const float t = float(i) / float(rate);
      const float f = f0 + (f1 - f0) * (t / duration);
      // The phase is summed from sample to sample because the frequency may slide: from 440 to 880
      // it is 660 halfway. Summing keeps the wave unbroken through the slide.
      phase += double(f) / rate;
      const double cycle = phase - std::floor(phase);
      float sample = 0;
      if (wave == "sine") sample = float(std::sin(2 * std::numbers::pi * phase));
      else if (wave == "square") sample = cycle < 0.5 ? 1.0f : -1.0f;
      else if (wave == "triangle") sample = float(4 * std::abs(cycle - 0.5) - 1);
      else if (wave == "saw") sample = float(2 * cycle - 1);
      else {
        // A xorshift step, which would stay at 0 if it ever started there; the `| 1u` on the seed
        // prevents that. The state carries on from note to note, so reordering noise notes changes
        // their samples.
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        sample = float(noise) / 2147483648.0f - 1.0f;
      }
      float envelope = 1;
      if (attack > 0 && t < attack) envelope = t / attack;
      // The lower of the two fades applies, so a note shorter than its attack and release together
      // still ends near 0. With a release of 0.04 s, the level is half at 0.02 s before the end.
      if (release > 0 && duration - t < release) envelope = std::min(envelope, (duration - t) / release);
      mix[first + i] += sample * envelope * volume;
    }
  }
  // Bytes are written low one first, as WAV requires, whatever the byte order of the machine
  // running the tool.
  auto le16 = [](std::string& s, uint16_t v) { s.push_back(char(v & 0xff)); s.push_back(char(v >> 8)); };
  auto le32 = [&](std::string& s, uint32_t v) { le16(s, uint16_t(v & 0xffff)); le16(s, uint16_t(v >> 16)); };
  const uint32_t dataBytes = uint32_t(mix.size() * 2);
  std::string out = "RIFF";
  // The RIFF size leaves out its own first 8 bytes: the header is 44 bytes long, so 36 of them
  // count along with the samples.
  le32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  le32(out, 16);
  le16(out, 1);  // PCM
  le16(out, 1);  // mono
  le32(out, uint32_t(rate));
  // Bytes per second, then bytes per sample frame and bits per sample, which must agree: one
  // channel of 16 bits is 2 bytes.
  le32(out, uint32_t(rate) * 2);
  le16(out, 2);
  le16(out, 16);
  out += "data";
  le32(out, dataBytes);
  // Overlapping notes can sum beyond 1, and without the clamp the conversion to 16 bits would wrap
  // round into loud clicks.
  for (float s : mix) le16(out, uint16_t(int16_t(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f))));
  return out;
}

}  // namespace nv1::pack
