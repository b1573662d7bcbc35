/*
 * Pins down the Base64 encoder and its two decoders from both sides. Text from the encoder must
 * come back unchanged through either decoder, and hand-written text then shows where they part:
 * the tolerant one accepts white space and leftover bits that the strict one refuses, while both
 * reject malformed text. A refusal is a FormatError from the throwing calls and an empty optional
 * from the Try variants.
 */
#include "engine/platform/Base64.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

TEST(Base64Test, EncodesTheRfcVectorsAndDecodesThemBack) {
  struct Case { const char* plain; const char* encoded; };
  // The lengths walk through each padding state. "f" has 8 bits, so its second character carries 2
  // data bits and 4 zero bits, giving "Zg" and two '='; "fo" leaves 2 zero bits and one '='.
  for (Case c : {Case{"", ""}, Case{"f", "Zg=="}, Case{"fo", "Zm8="}, Case{"foo", "Zm9v"},
                 Case{"foob", "Zm9vYg=="}, Case{"fooba", "Zm9vYmE="}, Case{"foobar", "Zm9vYmFy"}}) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(Base64::Encode(AsBytes(c.plain)), c.encoded);
    EXPECT_EQ(Base64::DecodeStrict(c.encoded), ToByteBuffer(c.plain));
    EXPECT_EQ(Base64::DecodeTolerant(c.encoded), ToByteBuffer(c.plain));
  }
}

TEST(Base64Test, EveryByteValueRoundTripsThroughPlusAndSlash) {
  ByteBuffer all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<uint8_t>(i));
  std::string text = Base64::Encode(all);
  // Without these two checks the round trip could pass while never touching the last two
  // characters of the alphabet.
  EXPECT_NE(text.find('+'), std::string::npos);
  EXPECT_NE(text.find('/'), std::string::npos);
  EXPECT_EQ(Base64::DecodeStrict(text), all);
  // The bits 111110 111111 1111(00) are the values 62, 63 and 60, hence '+', '/' and '8', then one
  // '=' for the absent third byte.
  EXPECT_EQ(Base64::Encode(ByteBuffer{0xFB, 0xFF}), "+/8=");
}

TEST(Base64Test, TolerantDecoderSkipsWhiteSpaceThatTheStrictOneRefuses) {
  struct Case { const char* text; const char* plain; };
  for (Case c : {Case{"Zm9v YmFy", "foobar"}, Case{"Zm9v\r\nYmFy\n", "foobar"}, Case{"\tZm9vYmFy", "foobar"},
                 Case{"Zm9vYmE =", "fooba"}, Case{" Z m 9 v Y g = = ", "foob"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Base64::DecodeTolerant(c.text), ToByteBuffer(c.plain));
    EXPECT_THROW(Base64::DecodeStrict(c.text), FormatError);
    EXPECT_FALSE(Base64::TryDecodeStrict(c.text).has_value());
  }
}

TEST(Base64Test, BothDecodersRefuseMalformedText) {
  // Beyond wrong lengths and misplaced '=', the list holds data after padding, the URL-safe
  // characters '-' and '_', and non-ASCII bytes in text whose length is a valid four.
  for (const char* text : {"Zm9", "Zm9vY", "Z===", "====", "=Zm9", "Zm=v", "Zg==Zg==", "Zg===",
                           "Zm9v!mFy", "Zm9v-_Fy", "Zg", "Zm8", "\xC3\xA9\x41\x41"}) {
    SCOPED_TRACE(text);
    EXPECT_THROW(Base64::DecodeStrict(text), FormatError);
    EXPECT_THROW(Base64::DecodeTolerant(text), FormatError);
    EXPECT_FALSE(Base64::TryDecodeTolerant(text).has_value());
  }
}

TEST(Base64Test, OnlyTheStrictDecoderRefusesStrayBitsAfterTheLastByte) {
  // "Zh==" and "Zm9=" carry non-zero bits that no encoder writes.
  struct Case { const char* text; const char* plain; };
  // 'h' is 33, or 100001: the top two bits finish "f" and the low 0001 is left over. The tolerant
  // decoder drops such bits.
  for (Case c : {Case{"Zh==", "f"}, Case{"Zm9=", "fo"}}) {
    SCOPED_TRACE(c.text);
    EXPECT_THROW(Base64::DecodeStrict(c.text), FormatError);
    EXPECT_EQ(Base64::DecodeTolerant(c.text), ToByteBuffer(c.plain));
  }
}

TEST(Base64Test, ErrorMessageNamesTheProblemButNotTheText) {
  try {
    // Nine characters is also a bad length, so this fixes which fault gets reported. The exact
    // comparison shows that no input is echoed.
    Base64::DecodeStrict("c2VjcmV0!");
    FAIL();
  } catch (const FormatError& e) {
    EXPECT_EQ(std::string(e.what()), "The input is not valid Base64: character outside the Base64 alphabet.");
  }
}

}  // namespace
}  // namespace nv1
