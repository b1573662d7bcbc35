// Known answers worked out by hand from the Arabic joining rules and the bidirectional
// algorithm, written as presentation-form code points in display order (left to right).
#include <gtest/gtest.h>

#include <iterator>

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

TEST(ArabicShapingTest, ALineShapedForDisplayReadsBackAsItWasWritten) {
  // Every case of the table above, and the hard parts of reading back: both lam-alef forms, a
  // hamza ligature, marks, digits inside a right-to-left run, a trailing sign, mirrored brackets.
  const std::u32string cases[] = {
      U"\u0633\u0644\u0627\u0645",
      U"Boss \u0639\u062F\u0648",
      U"\u0627\u0644\u062D\u064A 3",
      U"\u0628\u064E\u062A",
      U"(\u0639\u062F\u0648)",
      U"\u0639\u062F\u062F \uE000",
      U"\u0644\u0627 \u0623\u0644\u0623\u0645",                      // lam-alef isolated, lam-hamza-alef final
      U"\u0628\u0650\u0633\u0652\u0645\u0650 \u0627\u0644\u0644\u0651\u064E\u0647",  // marks, shadda with fatha
      U"\u0639\u062F\u062F 12 \u0648 345",
      U"\u0645\u0631\u062D\u0628\u0627!",
      U"",
  };
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_TRUE(ArabicShaping::ToLogicalLine(ArabicShaping::ShapeLine(cases[i])) == cases[i]) << "case " << i;
  // A bracketed Latin token before a Latin word reads back after it: the two are one
  // left-to-right stretch then, which is shown exactly as the line was.
  const std::u32string token = U"\u0627\u0644\u0645\u0633\u062A\u0648\u0649 [ABC] Level 5.";
  const std::u32string shown = ArabicShaping::ShapeLine(token);
  EXPECT_TRUE(ArabicShaping::ToLogicalLine(shown) == U"\u0627\u0644\u0645\u0633\u062A\u0648\u0649 Level 5 [ABC].");
  EXPECT_TRUE(ArabicShaping::ShapeLine(ArabicShaping::ToLogicalLine(shown)) == shown);
}

TEST(ArabicShapingTest, RunsAreListedAsShown) {
  using Run = ArabicShaping::DirectionalRun;
  auto same = [](const std::vector<Run>& a, const std::vector<Run>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
      if (a[i].start != b[i].start || a[i].length != b[i].length || a[i].rightToLeft != b[i].rightToLeft) return false;
    return true;
  };
  // "abc" + " \u0639\u062F\u0648 " + "def": in a right-to-left paragraph the last Latin word is
  // shown leftmost and the Arabic with its spaces between; in a left-to-right one, as written.
  const std::u32string line = U"abc \u0639\u062F\u0648 def";
  EXPECT_TRUE(same(ArabicShaping::VisualRuns(line, true), {{8, 3, false}, {3, 5, true}, {0, 3, false}}));
  EXPECT_TRUE(same(ArabicShaping::VisualRuns(line, false), {{0, 4, false}, {4, 3, true}, {7, 4, false}}));
  // White space at the end of a right-to-left line stays at its end (left), whatever is before it.
  EXPECT_TRUE(same(ArabicShaping::VisualRuns(U"\u0639 abc ", true), {{5, 1, true}, {2, 3, false}, {0, 2, true}}));
  EXPECT_TRUE(ArabicShaping::VisualRuns(U"", true).empty());
  EXPECT_TRUE(ArabicShaping::StartsRightToLeft(U"12 \u0639 abc", false));
  EXPECT_FALSE(ArabicShaping::StartsRightToLeft(U"abc \u0639", true));
  EXPECT_TRUE(ArabicShaping::StartsRightToLeft(U"12 !", true));
  EXPECT_FALSE(ArabicShaping::StartsRightToLeft(U"12 !", false));
}

}  // namespace
}  // namespace nv1
