#pragma once
// Lays one line of text out as shaped glyphs: the line (in reading order) is split into runs of
// one direction by the bidirectional algorithm, each run into stretches drawn by one file of a
// font's chain, and each stretch is shaped by that file's face; the glyphs come out left to
// right as they are shown, with their pens. A non-spacing mark (or joiner) stays with the file
// of the letter before it, so the font that draws a letter places its marks. Characters that no
// file holds take no room and draw nothing; a tab is shaped as a space.
#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace nv1 {

class FontFace;

struct PlacedGlyph {
  int file = -1;       // index in the chain
  uint32_t glyph = 0;  // index in that file
  float x = 0;         // pen, pixels right of the line's left edge
  float y = 0;         // pixels above the baseline
};

struct ShapedLine {
  std::vector<PlacedGlyph> glyphs;  // left to right; glyphs a file lacks are left out
  float width = 0;                  // pixels: the sum of the advances
};

class LineShaper {
 public:
  // The chain's file that draws a code point (-1: none), and that file's face at the size.
  using FileFor = std::function<int(char32_t)>;
  using FaceOf = std::function<const FontFace&(int file)>;

  static ShapedLine Shape(std::u32string_view logicalLine, bool rightToLeftParagraph, const FileFor& fileFor,
                          const FaceOf& faceOf);
};

}  // namespace nv1
