/*
 * Places the glyphs of a line with one pen that moves on through the direction runs, the stretches
 * of each run and the glyphs of each stretch. The caller's two callbacks decide which file draws a
 * code point and supply the face that shapes it.
 */
#include "engine/ui/LineShaper.h"

#include <algorithm>
#include <string>

#include "engine/platform/ArabicShaping.h"
#include "engine/platform/FontFace.h"

namespace nv1 {
namespace {

struct Stretch {
  size_t start = 0, length = 0;
  int file = -1;
};

// The stretches of one run, in reading order.
std::vector<Stretch> Stretches(std::u32string_view line, const ArabicShaping::DirectionalRun& run,
                               const LineShaper::FileFor& fileFor) {
  std::vector<Stretch> out;
  for (size_t i = run.start; i < run.start + run.length; ++i) {
    int file = fileFor(line[i]);
    // At the start of a run, or after a character without a file, there is no stretch to join and
    // the mark keeps its own file.
    if (ArabicShaping::StaysWithLetterBefore(line[i]) && !out.empty() && out.back().file >= 0) file = out.back().file;
    if (!out.empty() && out.back().file == file) {
      ++out.back().length;
    } else {
      out.push_back({i, 1, file});
    }
  }
  return out;
}

}  // namespace

ShapedLine LineShaper::Shape(std::u32string_view logicalLine, bool rightToLeftParagraph, const FileFor& fileFor,
                             const FaceOf& faceOf) {
  ShapedLine out;
  if (logicalLine.empty()) return out;
  std::u32string line(logicalLine);
  for (char32_t& c : line)
    if (c == U'\t') c = U' ';
  float pen = 0;
  for (const ArabicShaping::DirectionalRun& run : ArabicShaping::VisualRuns(line, rightToLeftParagraph)) {
    std::vector<Stretch> stretches = Stretches(line, run, fileFor);
    // A right-to-left run shows its last stretch leftmost.
    if (run.rightToLeft) std::reverse(stretches.begin(), stretches.end());
    for (const Stretch& s : stretches) {
      if (s.file < 0) continue;
      // The face gets the whole line, so start and length count from the line's beginning.
      for (const ShapedGlyph& g : faceOf(s.file).Shape(line, s.start, s.length, run.rightToLeft)) {
        // Skipping the glyph also skips its advance, so it leaves no gap.
        if (g.glyph == 0) continue;  // a mark its letter's file lacks
        out.glyphs.push_back({s.file, g.glyph, pen + g.xOffset, g.yOffset});
        pen += g.advance;
      }
    }
  }
  out.width = pen;
  return out;
}

}  // namespace nv1
