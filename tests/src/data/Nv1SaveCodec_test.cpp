/*
 * Tests the codec that turns save text into an encrypted, authenticated container and reads it
 * back, and that also accepts older saves of plain JSON. As the tests lay it out, a container is a
 * 7-byte magic, a version byte at 7, a 16-byte vector at 8, a big-endian ciphertext length at 24,
 * the ciphertext from 28 and a 32-byte tag at the end. The codec holds its keys in static state,
 * so they must be set before a container is encoded or decoded, and a test that changes them
 * affects what runs after it. Damaged files are made either by altering an encoded one or by
 * sealing a chosen ciphertext under a valid tag.
 */
#include "src/data/Nv1SaveCodec.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Endian.h"
#include "engine/platform/TestBytes.h"
#include "src/data/DataTestKeys.h"

namespace nv1::game {
namespace {

using nv1::testing::Hex;
using testing::MessageOf;

// Test values only (the bytes 64..95 and 96..127): the game's keys come from settings.
const Nv1SaveKeys kTestKeys = {"QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl8=",
                               "YGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn8="};
// A second valid pair that shares no key with kTestKeys. It writes a container that the test keys
// must reject, and lends a well-formed key to the cases where the other key is the bad one.
const Nv1SaveKeys kOtherKeys = {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=",
                                "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8="};

// Sets the static keys anew for each test and clears them afterwards, so a test may reset or
// replace them without changing the next one's result.
class Nv1SaveCodecTest : public ::testing::Test {
 protected:
  void SetUp() override { Nv1SaveCodec::SetKeys(kTestKeys); }
  void TearDown() override { Nv1SaveCodec::ResetForTests(); }

  // The result of one TryDecode call. The legacy flag tells plain JSON from a container, and error
  // stays empty on success.
  struct Decoded {
    bool ok;
    std::string json;
    bool legacy;
    std::string error;
  };
  static Decoded Decode(ByteSpan bytes) {
    Decoded d{};
    // Outputs must be cleared by the codec, whatever they held.
    d.json = "stale";
    // Starting from true makes a later EXPECT_FALSE on the flag prove that the codec wrote it.
    // ContainersNeedKeysButPlainJsonDoesNot starts from false for the opposite proof.
    d.legacy = true;
    d.error = "stale";
    d.ok = Nv1SaveCodec::TryDecode(bytes, d.json, d.legacy, d.error);
    return d;
  }

  // A container around any ciphertext, tagged with the test key, so the checks after the tag
  // can be reached.
  static ByteBuffer Seal(ByteSpan ciphertext, uint8_t version = 1) {
    ByteBuffer c(Nv1SaveCodec::SaveMagic.begin(), Nv1SaveCodec::SaveMagic.end());
    c.push_back(version);
    // Magic and version fill bytes 0..7, so this adds the 16 vector bytes 8..23. They must equal
    // the vector EncryptWithTestKey uses, or the first block would decrypt to other text. The next
    // resize only makes room for the four length bytes.
    c.resize(24, 0xA5);
    c.resize(28);
    StoreInt32BigEndian(c, 24, static_cast<int32_t>(ciphertext.size()));
    c.insert(c.end(), ciphertext.begin(), ciphertext.end());
    ByteBuffer key = Base64::DecodeStrict(kTestKeys.authenticationKeyBase64);
    // Computed before the tag is appended, because it covers all that stands before it: header,
    // vector, length and ciphertext.
    auto tag = Nv1SaveCodec::ComputeAuthenticationTag(c, static_cast<int>(c.size()), key);
    c.insert(c.end(), tag.begin(), tag.end());
    return c;
  }
  // With AesPadding::None the plaintext must be whole blocks. Sixteen zero bytes encrypted that
  // way end in 0, which is no PKCS#7 count (1..16), so the sealed file passes the tag check and
  // fails at the padding.
  static ByteBuffer EncryptWithTestKey(ByteSpan plain, AesPadding padding = AesPadding::Pkcs7) {
    ByteBuffer key = Base64::DecodeStrict(kTestKeys.encryptionKeyBase64);
    return Aes::EncryptCbc(key, ByteBuffer(16, 0xA5), plain, padding);
  }
};

// Written by an independent implementation of the layout (vector 0x10..0x1F, the test keys).
TEST_F(Nv1SaveCodecTest, ReadsAContainerWrittenByAnotherImplementation) {
  // Fixed bytes pin the layout down: a round trip alone would still pass if encoding and decoding
  // changed together. The length field 0x20 gives 32 bytes of ciphertext for 25 bytes of JSON, and
  // 28 + 32 + 32 makes a file of 92 bytes.
  const ByteBuffer known = Hex(
      "4e56315341564501101112131415161718191a1b1c1d1e1f00000020b66a61608b13bd8f062388fdb49af1e0"
      "dab08dac1ac5143a7f366713879d09598d2088987e60df074b70df7b9949e8a83316d05b7d365e71155346da"
      "a2850a53");
  Decoded d = Decode(known);
  ASSERT_TRUE(d.ok) << d.error;
  EXPECT_EQ(d.json, "{\"money\":100,\"名\":\"中\"}");
  EXPECT_FALSE(d.legacy);
  EXPECT_EQ(d.error, "");
}

TEST_F(Nv1SaveCodecTest, RoundTripsTextsWithAFreshVectorEachTime) {
  // fileLength is 60 bytes of header and tag plus the padded text. Two bytes pad to 16, giving 76;
  // 16 bytes pad to 32, giving 92.
  struct Case { std::string json; size_t fileLength; };
  const Case cases[] = {
      {"{}", 76},                                 // one block of ciphertext
      {"{\"a\":\"01234567\"}", 92},               // 16 bytes: padding adds a whole block
      {"{\"名前\":\"مرحبا\",\"e\":\"\"}", 92},  // 30 bytes: characters count by their UTF-8 bytes
      {"  {\"kept\":\"as written\"}\n", 92},  // white space survives the trip
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    ByteBuffer a = Nv1SaveCodec::Encode(c.json);
    ByteBuffer b = Nv1SaveCodec::Encode(c.json);
    EXPECT_EQ(a.size(), c.fileLength);
    EXPECT_TRUE(Nv1SaveCodec::HasSaveMagic(a));
    EXPECT_EQ(a[7], 1);
    EXPECT_EQ(LoadInt32BigEndian(a, 24), static_cast<int32_t>(c.fileLength - 60));
    // Vector, ciphertext and tag all differ between two encodings of one text.
    EXPECT_NE(ByteBuffer(a.begin() + 8, a.begin() + 24), ByteBuffer(b.begin() + 8, b.begin() + 24));
    EXPECT_NE(ByteBuffer(a.begin() + 28, a.end() - 32), ByteBuffer(b.begin() + 28, b.end() - 32));
    EXPECT_NE(ByteBuffer(a.end() - 32, a.end()), ByteBuffer(b.end() - 32, b.end()));
    for (const ByteBuffer& encoded : {a, b}) {
      Decoded d = Decode(encoded);
      ASSERT_TRUE(d.ok) << d.error;
      EXPECT_EQ(d.json, c.json);
      EXPECT_FALSE(d.legacy);
    }
  }
}

// Each check of the container, in its order: a file that fails one check passes all before it.
TEST_F(Nv1SaveCodecTest, DamagedContainersFailAtTheirCheckWithItsMessage) {
  const ByteBuffer good = Nv1SaveCodec::Encode("{\"money\":1}");  // 16 bytes of ciphertext, 76 in all
  ASSERT_EQ(good.size(), 76u);
  // Each change is made to a fresh copy of the good file, so damage never adds up from case to
  // case.
  auto with = [&](auto change) {
    ByteBuffer c = good;
    change(c);
    return c;
  };
  // Writes the length field alone. 0 and 17 are not a positive multiple of 16, and 0x80000000 is
  // negative as a signed 32-bit number. 0x7FFFFFF0 is a multiple of 16, so it gets as far as the
  // comparison with the file size, where adding the other 60 bytes in signed 32-bit arithmetic
  // would overflow.
  auto setLength = [](uint32_t n) { return [=](ByteBuffer& c) { StoreUInt32BigEndian(c, 24, n); }; };
  // One flipped bit is enough to break the tag. Offsets 8 and 23 are the ends of the vector, 30
  // lies in the ciphertext (28..43) and 75 is the last tag byte.
  auto flip = [](size_t offset) { return [=](ByteBuffer& c) { c[offset] ^= 0x01; }; };
  const std::string tooShort = "认证存档长度不足。";
  const std::string badLength = "认证存档中的密文长度无效。";
  const std::string mismatch = "认证存档的声明长度与文件长度不一致。";
  const std::string forged = "存档认证失败，文件可能已损坏或被修改。";
  struct Case { const char* what; ByteBuffer bytes; std::string message; };
  const Case cases[] = {
      {"empty file", {}, "存档文件为空。"},
      {"magic alone", ToByteBuffer("NV1SAVE"), tooShort},
      {"75 bytes", ByteBuffer(good.begin(), good.end() - 1), tooShort},
      {"version 2", with([](ByteBuffer& c) { c[7] = 2; }), "不支持的存档格式版本：2。"},
      {"version 0", with([](ByteBuffer& c) { c[7] = 0; }), "不支持的存档格式版本：0。"},
      {"version 255", with([](ByteBuffer& c) { c[7] = 255; }), "不支持的存档格式版本：255。"},
      {"length 0", with(setLength(0)), badLength},
      {"length 17", with(setLength(17)), badLength},
      {"negative length", with(setLength(0x80000000u)), badLength},
      {"length 32 in a 76-byte file", with(setLength(32)), mismatch},
      {"largest length", with(setLength(0x7FFFFFF0u)), mismatch},
      {"one byte appended", with([](ByteBuffer& c) { c.push_back(0); }), mismatch},
      {"vector changed", with(flip(8)), forged},
      {"last vector byte changed", with(flip(23)), forged},
      {"ciphertext changed", with(flip(30)), forged},
      {"tag changed", with(flip(75)), forged},
      {"written under other keys",
       [] {
         // Runs while the case array is being built. The test keys must be put back before the
         // loop below decodes, or the files made with them would be rejected as forged.
         Nv1SaveCodec::SetKeys(kOtherKeys);
         ByteBuffer c = Nv1SaveCodec::Encode("{}");
         Nv1SaveCodec::SetKeys(kTestKeys);
         return c;
       }(),
       forged},
      {"ciphertext with a broken padding", Seal(EncryptWithTestKey(ByteBuffer(16, 0), AesPadding::None)),
       "认证存档解密失败：AES padding is invalid."},
      {"plaintext not UTF-8", Seal(EncryptWithTestKey(Hex("7b 22 ff 22 7d"))),
       "认证存档 UTF-8 解码失败：Invalid UTF-8 byte sequence at offset 2."},
      {"plaintext an array", Seal(EncryptWithTestKey(ToByteBuffer("[1,2]"))), "认证存档解密后不是 JSON 对象。"},
      {"plaintext empty", Seal(EncryptWithTestKey({})), "认证存档解密后不是 JSON 对象。"},
      // A container is never retried as plain text, even when its body would read as JSON.
      {"magic before plain JSON", ToByteBuffer("NV1SAVE{\"money\":1}"), tooShort},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = Decode(c.bytes);
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.error, c.message);
    EXPECT_EQ(d.json, "");
    EXPECT_FALSE(d.legacy);
  }
  // The sealed helper itself makes files the codec accepts.
  Decoded sealed = Decode(Seal(EncryptWithTestKey(ToByteBuffer("{}"))));
  EXPECT_TRUE(sealed.ok) << sealed.error;
}

TEST_F(Nv1SaveCodecTest, PlainJsonIsReadAndReportedAsLegacy) {
  // result is the text expected back: leading space and byte-order marks are dropped, while what
  // follows the object, such as a final newline, is kept.
  struct Case { const char* what; std::string bytes; bool ok; std::string result; };
  const std::string notJson = "文件既不是 Nv1 认证存档，也不是旧版 JSON 对象。";
  const Case cases[] = {
      {"object", "{\"money\":5}", true, "{\"money\":5}"},
      {"byte-order mark and newline first", "\xEF\xBB\xBF\n{\"money\":5}\n", true, "{\"money\":5}\n"},
      {"every leading space kind", " \t\r\n\xEF\xBB\xBF {}", true, "{}"},
      {"only the first character is looked at", "{ not json at all", true, "{ not json at all"},
      {"array", "[1,2,3]", false, ""},
      {"text", "hello", false, ""},
      {"white space only", " \r\n", false, ""},
      {"no-break space is not trimmed", "\xC2\xA0{}", false, ""},
      {"magic too short to count", "NV1SAV", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Decoded d = Decode(AsBytes(c.bytes));
    EXPECT_EQ(d.ok, c.ok);
    EXPECT_EQ(d.json, c.result);
    EXPECT_EQ(d.legacy, c.ok);
    EXPECT_EQ(d.error, c.ok ? "" : notJson);
  }
  // Byte C3 opens a two-byte sequence, but 28 cannot continue it, so the error names offset 2,
  // where the sequence starts. The leading brace is why the file is reported as a bad legacy save
  // and not as an unknown one.
  Decoded bad = Decode(Hex("7b 22 c3 28 22 7d"));
  EXPECT_FALSE(bad.ok);
  EXPECT_EQ(bad.error, "旧版存档 UTF-8 解码失败：Invalid UTF-8 byte sequence at offset 2.");
}

TEST_F(Nv1SaveCodecTest, KeysAreCheckedWhenSetAndNeverQuoted) {
  const std::string good = kOtherKeys.encryptionKeyBase64;
  // setting is a piece the message must contain: the name of the rejected key, or the words for
  // "must differ" when both are equal. The asterisk and leading-space keys have the 44 characters
  // of a proper one, so their length does not give them away.
  struct Case { const char* what; Nv1SaveKeys keys; const char* setting; };
  const Case cases[] = {
      {"empty encryption key", {"", good}, "EncryptionKeyBase64"},
      {"16-byte encryption key", {"AAECAwQFBgcICQoLDA0ODw==", good}, "EncryptionKeyBase64"},
      {"not Base64", {std::string(43, '*') + "=", good}, "EncryptionKeyBase64"},
      {"white space inside", {" " + good.substr(1), good}, "EncryptionKeyBase64"},
      {"48-byte authentication key", {good, std::string(64, 'A')}, "AuthenticationKeyBase64"},
      {"one key for both", {good, good}, "必须不同"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message = MessageOf<ArgumentError>([&] { Nv1SaveCodec::SetKeys(c.keys); });
    EXPECT_NE(message.find(c.setting), std::string::npos) << message;
    // Searching for an empty string finds it at position 0, so the check below would fail for the
    // empty key.
    if (!c.keys.encryptionKeyBase64.empty()) {
      EXPECT_EQ(message.find(c.keys.encryptionKeyBase64), std::string::npos);
    }
    // The keys set before stay in use.
    Decoded d = Decode(Nv1SaveCodec::Encode("{}"));
    EXPECT_TRUE(d.ok) << d.error;
  }
}

TEST_F(Nv1SaveCodecTest, ContainersNeedKeysButPlainJsonDoesNot) {
  // Encoded before the reset, since Encode throws without keys. Whole, this container makes
  // TryDecode throw; cut to 75 bytes it fails the length check first and returns false with a
  // message.
  ByteBuffer container = Nv1SaveCodec::Encode("{}");
  Nv1SaveCodec::ResetForTests();
  EXPECT_FALSE(Nv1SaveCodec::HasKeys());
  EXPECT_THROW(Nv1SaveCodec::Encode("{}"), InvalidOperationError);
  std::string json, error;
  bool legacy = false;
  EXPECT_THROW(Nv1SaveCodec::TryDecode(container, json, legacy, error), InvalidOperationError);
  // Checks that need no key still answer.
  EXPECT_FALSE(Nv1SaveCodec::TryDecode(ByteBuffer(container.begin(), container.end() - 1), json, legacy, error));
  EXPECT_EQ(error, "认证存档长度不足。");
  EXPECT_TRUE(Nv1SaveCodec::TryDecode(AsBytes("{}"), json, legacy, error));
  EXPECT_TRUE(legacy);
}

// In the first text C3 is followed by a quote instead of a continuation byte; in the second, ED A0
// 80 would stand for U+D800, which UTF-8 forbids. Encode throws for both, so no container is
// written that decoding would later refuse.
TEST_F(Nv1SaveCodecTest, TextThatIsNotUtf8IsNotEncoded) {
  EXPECT_THROW(Nv1SaveCodec::Encode("{\"a\":\"\xC3\"}"), FormatError);
  EXPECT_THROW(Nv1SaveCodec::Encode("{\"a\":\"\xED\xA0\x80\"}"), FormatError);  // a surrogate
}

TEST_F(Nv1SaveCodecTest, FixedTimeEqualsComparesExactlyTheTail) {
  const ByteBuffer file = Hex("00 01 02 03 04 05");
  // The tag must equal everything from offset to the end of the file, in length as well as
  // content. Of the six bytes, offset 4 leaves two and can match; offset 3 leaves three and
  // cannot. Offsets outside the file, -1 and 7, give false instead of an error.
  struct Case { int offset; ByteBuffer tag; bool equal; };
  const Case cases[] = {
      {4, Hex("04 05"), true},     {0, file, true},          {4, Hex("04 06"), false},
      {4, Hex("05 05"), false},    {3, Hex("04 05"), false},  // tail longer than the tag
      {5, Hex("04 05"), false},    {6, Hex("04 05"), false},  {7, Hex("04 05"), false},
      {-1, Hex("04 05"), false},   {6, {}, false},  // no tag never matches
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.offset);
    EXPECT_EQ(Nv1SaveCodec::FixedTimeEquals(file, c.offset, c.tag), c.equal);
  }
}

// Spaces, tabs, line breaks and repeated byte-order marks are skipped, but a vertical tab is not.
// A lone opening brace is enough, so true does not mean that the text is valid JSON.
TEST_F(Nv1SaveCodecTest, LooksLikeJsonObjectLooksOnlyPastLeadingSpace) {
  struct Case { std::string text; bool object; };
  const Case cases[] = {
      {"", false},         {"{", true},    {"\xEF\xBB\xBF\xEF\xBB\xBF{", true}, {" \t\r\n{", true},
      {"\v{", false},      {"[{}]", false}, {"x{", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Nv1SaveCodec::LooksLikeJsonObject(c.text), c.object);
  }
}

}  // namespace
}  // namespace nv1::game
