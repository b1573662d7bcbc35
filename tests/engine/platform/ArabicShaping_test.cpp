// Known answers worked out by hand from the Arabic joining rules and the bidirectional
// algorithm, written as presentation-form code points in display order (left to right).
#include <gtest/gtest.h>

#include "engine/platform/ArabicShaping.h"

namespace nv1 {
namespace {

struct ShapeCase {
  const char* what;
  std::u32string logical;
  std::u32string visual;
};

TEST(ArabicShapingTest, LinesComeOutAsPresentationFormsInDisplayOrder) {
  const ShapeCase cases[] = {
      // seen initial, lam-alef final ligature (no filler left behind), meem isolated.
      {"lam-alef", U"\u0633\u0644\u0627\u0645", U"\uFEE1\uFEFC\uFEB3"},
      // A line that starts with a Latin word still reads right to left: the Latin word ends it.
      {"Latin first", U"Boss \u0639\u062F\u0648", U"\uFEED\uFEAA\uFECB Boss"},
      // Digits stay Western and stand left of the word before them.
      {"number", U"\u0627\u0644\u062D\u064A 3", U"3 \uFEF2\uFEA4\uFEDF\uFE8D"},
      // The mark follows the letter it sits on (beh initial, fatha), teh final before both.
      {"mark", U"\u0628\u064E\u062A", U"\uFE96\uFE91\u064E"},
      // Brackets of a right-to-left run are mirrored, so they still open before the word.
      {"brackets", U"(\u0639\u062F\u0648)", U"(\uFEED\uFEAA\uFECB)"},
      // A private-use character is moved by the reordering and nothing else.
      {"private use", U"\u0639\u062F\u062F \uE000", U"\uE000 \uFEA9\uFEAA\uFECB"},
      // A byte-order mark is dropped like the ligature's filler; Latin text alone keeps its order.
      {"Latin only", U"\uFEFFLevel 5", U"Level 5"},
      {"empty", U"", U""},
  };
  for (const ShapeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ArabicShaping::ShapeLine(c.logical), c.visual);
  }
  // UTF-8 in, UTF-8 out.
  EXPECT_EQ(ArabicShaping::ShapeLine(std::string("\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85")),
            "\xEF\xBB\xA1\xEF\xBB\xBC\xEF\xBA\xB3");
}

TEST(ArabicShapingTest, NonSpacingMarksAreTheCombiningOnes) {
  for (char32_t mark : {U'\u064B', U'\u064E', U'\u0651', U'\u0652', U'\u0670', U'\u0301'}) EXPECT_TRUE(ArabicShaping::IsNonSpacingMark(mark)) << unsigned(mark);
  for (char32_t other : {U'\u0628', U'\u0640', U'a', U' ', U'3', U'\uFE91', U'\uE000'}) EXPECT_FALSE(ArabicShaping::IsNonSpacingMark(other)) << unsigned(other);
}

}  // namespace
}  // namespace nv1
