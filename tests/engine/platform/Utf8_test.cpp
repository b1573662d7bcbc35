/*
 * Feeds byte sequences to the UTF-8 codec and checks that its calls agree on what is valid.
 * Well-formed text must come through the strict and the lenient decoder byte for byte. Ill-formed
 * text must make the strict calls throw FormatError, while the lenient one puts U+FFFD in its
 * place. Each test builds its own input, so they share no state and can run in any order.
 */
#include "engine/platform/Utf8.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/platform/TestBytes.h"

namespace nv1 {
namespace {

using testing::B;

TEST(Utf8Test, WellFormedTextPassesBothDecodersUnchanged) {
  // "a\0b" needs its length given, or the string would end at the NUL. EF BB BF is a byte order
  // mark, which must be kept. F4 8F BF BF is U+10FFFF, the last code point, and the final sample
  // holds U+D7FF and U+E000, the neighbours of the surrogate range.
  for (std::string text : {std::string(""), std::string("plain ascii"), std::string("\xE4\xBD\xA0\xE5\xA5\xBD"),
                           std::string("\xD8\xB9\xD8\xB1\xD8\xA8\xD9\x8A"), std::string("\xF0\x9F\x98\x80"),
                           std::string("\xEF\xBB\xBF{}"), std::string("a\0b", 3),
                           std::string("\xF4\x8F\xBF\xBF"), std::string("\xED\x9F\xBF\xEE\x80\x80")}) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(Utf8::IsValid(text));
    EXPECT_EQ(Utf8::DecodeStrict(AsBytes(text)), text);
    EXPECT_EQ(Utf8::DecodeLenient(AsBytes(text)), text);
    EXPECT_EQ(Utf8::EncodeStrict(text), ToByteBuffer(text));
  }
}

// Each maximal ill-formed subsequence becomes one U+FFFD.
TEST(Utf8Test, LenientDecoderReplacesEachIllFormedSubsequence) {
  const std::string R = "\xEF\xBF\xBD";
  // firstBad is where the bad sequence starts, not where it is noticed: 'x', E4, BD gives 1, the
  // lead byte.
  struct Case { const char* what; ByteBuffer bytes; std::string expected; size_t firstBad; };
  for (const Case& c : {
           Case{"stray continuation", B({'a', 0x80, 'b'}), "a" + R + "b", 1},
           Case{"overlong two-byte", B({0xC0, 0xAF}), R + R, 0},
           Case{"overlong three-byte", B({0xE0, 0x80, 0xAF}), R + R + R, 0},
           Case{"surrogate", B({0xED, 0xA0, 0x80}), R + R + R, 0},
           Case{"above U+10FFFF", B({0xF4, 0x90, 0x80, 0x80}), R + R + R + R, 0},
           Case{"F5 lead byte", B({0xF5, 0x80}), R + R, 0},
           Case{"truncated at end", B({'x', 0xE4, 0xBD}), "x" + R, 1},
           Case{"truncated before ascii", B({0xE4, 0xBD, 'y'}), R + "y", 0},
           Case{"truncated four-byte", B({0xF0, 0x9F, 0x98, 'z'}), R + "z", 0},
           Case{"lone lead before good char", B({0xC3, 0xE4, 0xBD, 0xA0}), R + "\xE4\xBD\xA0", 0},
       }) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(Utf8::IsValid(c.bytes));
    EXPECT_EQ(Utf8::FindInvalid(c.bytes), c.firstBad);
    EXPECT_EQ(Utf8::DecodeLenient(c.bytes), c.expected);
    EXPECT_THROW(Utf8::DecodeStrict(c.bytes), FormatError);
    EXPECT_THROW(Utf8::EncodeStrict(ToByteString(c.bytes)), FormatError);
  }
}

TEST(Utf8Test, StrictErrorNamesTheOffset) {
  try {
    Utf8::DecodeStrict(B({'o', 'k', 0xFF}));
    FAIL();
  } catch (const FormatError& e) {
    EXPECT_EQ(std::string(e.what()), "Invalid UTF-8 byte sequence at offset 2.");
  }
}

TEST(Utf8Test, CodePointsRoundTripAndBadValuesBecomeReplacements) {
  // One character of each encoded length, from one byte to four.
  std::string text = "A\xC3\xA9\xE4\xBD\xA0\xF0\x9F\x98\x80";
  std::u32string cps = Utf8::ToCodePoints(text);
  EXPECT_EQ(cps, (std::u32string{U'A', U'\u00E9', U'\u4F60', U'\U0001F600'}));
  EXPECT_EQ(Utf8::FromCodePoints(cps), text);
  EXPECT_EQ(Utf8::ToCodePoints("a\xFF"), (std::u32string{U'a', Utf8::kReplacementCharacter}));
  // A surrogate and a value past U+10FFFF have no UTF-8 form, so each gives one EF BF BD.
  EXPECT_EQ(Utf8::FromCodePoints(std::u32string{char32_t(0xD800), char32_t(0x110000)}), "\xEF\xBF\xBD\xEF\xBF\xBD");
}

}  // namespace
}  // namespace nv1
