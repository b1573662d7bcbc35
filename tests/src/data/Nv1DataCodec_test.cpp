/*
 * Checks the codec of the encrypted data container: known bytes decode to a known body, encoded
 * bodies decode back, and altered containers fail with an exact message. A container is a 31-byte
 * header, the ciphertext and a 32-byte tag. The header has the version at offset 6, the 16-byte
 * vector at 7, and the big-endian plaintext and ciphertext lengths at 23 and 27. Keys are derived
 * from the file's relative path and from master keys held statically by the codec, so a test that
 * sets or clears them changes what later calls use.
 */
#include "src/data/Nv1DataCodec.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/Endian.h"
#include "engine/platform/TestBytes.h"
#include "src/data/DataTestKeys.h"

namespace nv1::game {
namespace {

using nv1::testing::Hex;
using testing::MessageOf;
using testing::NestedMessage;
using testing::TestDataKeys;

class Nv1DataCodecTest : public testing::DataKeysTest {
 protected:
  // Recomputes the tag of a container whose header or body a test changed, so that the checks
  // after authentication can be reached.
  static void Retag(ByteBuffer& container, const std::string& path) {
    Nv1DataKeys k = TestDataKeys();
    // The tag uses the authentication key and domain, not the encryption pair, and the key depends
    // on the path: a tag made for another path would not verify.
    auto key = Nv1DataCodec::DeriveFileKey(k.authenticationMasterKeyBase64, k.authenticationKeyDomain, path);
    // The tag ends the container, so its place follows from the size: 79 - 32 = 47 for a container
    // with one cipher block.
    int tagOffset = static_cast<int>(container.size()) - Nv1DataCodec::AuthenticationTagLength;
    auto tag = Nv1DataCodec::ComputeAuthenticationTag(container, tagOffset, path, key);
    std::copy(tag.begin(), tag.end(), container.begin() + tagOffset);
  }
};

// Written by an independent implementation of the format (fixed IV 0xA0..0xAF, test keys).
const ByteBuffer kKnownContainer = Hex(
    "4e563144415401a0a1a2a3a4a5a6a7a8a9aaabacadaeaf0000000c00000010c6"
    "c2b38a81619f3443ac94e280de2cc65d7f4ae417facec793134820e3333477e7"
    "069117f7f093856e1eb8cd7f0d5e1f");

TEST_F(Nv1DataCodecTest, DecodesAContainerWrittenByAnotherImplementation) {
  // The body is 12 bytes, padded to one block of 16, so the container is 31 + 16 + 32 = 79 bytes.
  EXPECT_EQ(Nv1DataCodec::Decode(kKnownContainer, "EN/i.dat.bytes"), Hex("01000000 07000000 03e4bda0"));
  // The same path written with a backslash names the same file.
  EXPECT_EQ(Nv1DataCodec::Decode(kKnownContainer, "EN\\i.dat.bytes"), Hex("01000000 07000000 03e4bda0"));
  Nv1DataKeys k = TestDataKeys();
  auto key = Nv1DataCodec::DeriveFileKey(k.encryptionMasterKeyBase64, k.encryptionKeyDomain, "EN/i.dat.bytes");
  // Pins the derived key itself, so a change in the derivation can be told from a change in the
  // cipher or the layout.
  EXPECT_EQ(ByteBuffer(key.begin(), key.end()), Hex("edc72b20a967f4f4576501be9098213894ff21b4e89824a45a3575f558c986f2"));
}

TEST_F(Nv1DataCodecTest, RoundTripsBodiesOfEverySizeWithAFreshVectorEachTime) {
  struct Case { size_t plain; size_t file; };
  // Padding adds 1 to 16 bytes, so a full block grows by another: 0, 1 and 15 bytes become 16, 16
  // becomes 32 and 1000 becomes 1008. Header and tag add 63, which gives 79, 95 and 1071.
  for (Case c : {Case{0, 79}, Case{1, 79}, Case{15, 79}, Case{16, 95}, Case{1000, 31 + 1008 + 32}}) {
    SCOPED_TRACE(c.plain);
    ByteBuffer body(c.plain);
    for (size_t i = 0; i < body.size(); ++i) body[i] = static_cast<uint8_t>(i * 31 + 7);
    ByteBuffer a = Nv1DataCodec::Encode(body, "Common/iap.dat.bytes");
    ByteBuffer b = Nv1DataCodec::Encode(body, "Common/iap.dat.bytes");
    EXPECT_EQ(a.size(), c.file);
    EXPECT_TRUE(Nv1DataCodec::HasEncryptedContainerHeader(a));
    EXPECT_EQ(a[6], 1);
    EXPECT_EQ(LoadInt32BigEndian(a, 23), static_cast<int32_t>(c.plain));
    // Bytes 7 to 22 are the vector. Two encodings of one body under one path must differ here, or
    // equal bodies would give equal ciphertexts.
    EXPECT_NE(ByteBuffer(a.begin() + 7, a.begin() + 23), ByteBuffer(b.begin() + 7, b.begin() + 23));
    EXPECT_EQ(Nv1DataCodec::Decode(a, "Common/iap.dat.bytes"), body);
    EXPECT_EQ(Nv1DataCodec::Decode(b, "Common/iap.dat.bytes"), body);
  }
}

// Each check of the decoder, in its order: a container that fails one check passes all before it.
TEST_F(Nv1DataCodecTest, DamagedContainersFailAtTheirCheckWithItsMessage) {
  const std::string path = "EN/i.dat.bytes";
  const ByteBuffer good = Nv1DataCodec::Encode(Hex("01000000 07000000"), path);  // 31 + 16 + 32 bytes
  // Each case changes its own copy of `good`, so no damage carries over to the next.
  auto with = [&](auto change) {
    ByteBuffer c = good;
    change(c);
    return c;
  };
  // The returned lambda captures by value because it runs after setInt has returned, when
  // references to its parameters would dangle.
  auto setInt = [](int offset, uint32_t value) {
    return [=](ByteBuffer& c) { StoreUInt32BigEndian(c, static_cast<size_t>(offset), value); };
  };
  struct Case { const char* what; ByteBuffer bytes; std::string message; };
  const std::string p = "path=EN/i.dat.bytes";
  // The ciphertext limit is the 67108864-byte plaintext limit plus one padding block, 67108880.
  // That value passes its own check and fails only on the total, 31 + 67108880 + 32 = 67108943;
  // the next multiple of 16, 67108896, is refused at once. 17 fails because it is no whole number
  // of blocks.
  const Case cases[] = {
      {"no magic", with([](ByteBuffer& c) { c[0] = 'X'; }), "[Nv1Data] 正式数据表缺少加密容器头，" + p},
      {"empty", ByteBuffer{}, "[Nv1Data] 正式数据表缺少加密容器头，" + p},
      {"78 bytes", with([](ByteBuffer& c) { c.pop_back(); }), "[Nv1Data] 加密数据表长度不足，" + p + ", length=78"},
      {"version 2 before lengths", with([](ByteBuffer& c) { c[6] = 2; StoreUInt32BigEndian(c, 27, 0); }),
       "[Nv1Data] 加密数据表版本不支持，" + p + ", actual=2, expected=1"},
      {"plaintext length -1", with(setInt(23, 0xFFFFFFFF)), "[Nv1Data] 加密数据表明文长度非法，" + p + ", length=-1"},
      {"plaintext length 64 MiB + 1", with(setInt(23, 67108865)), "[Nv1Data] 加密数据表明文长度非法，" + p + ", length=67108865"},
      {"ciphertext length 0", with(setInt(27, 0)), "[Nv1Data] 加密数据表密文长度非法，" + p + ", length=0"},
      {"ciphertext length 17", with(setInt(27, 17)), "[Nv1Data] 加密数据表密文长度非法，" + p + ", length=17"},
      {"ciphertext length 67108896", with(setInt(27, 67108896)),
       "[Nv1Data] 加密数据表密文长度非法，" + p + ", length=67108896"},
      {"ciphertext length -16", with(setInt(27, 0xFFFFFFF0)), "[Nv1Data] 加密数据表密文长度非法，" + p + ", length=-16"},
      {"ciphertext length 67108880 passes its check", with(setInt(27, 67108880)),
       "[Nv1Data] 加密数据表声明长度与文件长度不一致，" + p + ", actual=79, expected=67108943"},
      {"one byte appended", with([](ByteBuffer& c) { c.push_back(0); }),
       "[Nv1Data] 加密数据表声明长度与文件长度不一致，" + p + ", actual=80, expected=79"},
      {"bit flipped in vector", with([](ByteBuffer& c) { c[10] ^= 0x01; }),
       "[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，" + p},
      {"bit flipped in length", with([](ByteBuffer& c) { c[26] ^= 0x01; }),
       "[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，" + p},
      {"bit flipped in ciphertext", with([](ByteBuffer& c) { c[40] ^= 0x80; }),
       "[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，" + p},
      {"bit flipped in tag", with([](ByteBuffer& c) { c.back() ^= 0x01; }),
       "[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，" + p},
      {"declared plaintext one short", with([&](ByteBuffer& c) { StoreUInt32BigEndian(c, 23, 7); Retag(c, path); }),
       "[Nv1Data] 加密数据表解密长度不一致，" + p + ", actual=8, expected=7"},
  };
  // The order shows where one container could fail twice: the version case also zeroes the
  // ciphertext length, yet the version is reported. Flipping bit 0 of byte 26 turns length 8 into
  // 9, still a legal value, so only the tag catches it. The last case is tagged again, so it gets
  // through authentication and decryption and fails when the 8 decrypted bytes meet the declared
  // 7.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { Nv1DataCodec::Decode(c.bytes, path); }), c.message);
  }
}

TEST_F(Nv1DataCodecTest, AFileVerifiesOnlyUnderThePathItWasWrittenFor) {
  ByteBuffer en = Nv1DataCodec::Encode(Hex("00000000"), "EN/i.dat.bytes");
  // The paths differ from the real one in the folder or in the file name; either is enough to make
  // the tag fail.
  for (const char* other : {"FR/i.dat.bytes", "EN/role.dat.bytes", "Common/i.dat.bytes"}) {
    SCOPED_TRACE(other);
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { Nv1DataCodec::Decode(en, other); }),
              std::string("[Nv1Data] 加密数据表认证失败，文件可能损坏、被修改或放错路径，path=") + other);
  }
  // Other keys: the same file fails too, also after it was read under the first keys.
  EXPECT_NO_THROW(Nv1DataCodec::Decode(en, "EN/i.dat.bytes"));
  Nv1DataKeys other = TestDataKeys();
  // The master keys stay the same. Changing the domain label alone gives another file key, so the
  // decode that has just succeeded must now fail, which also rules out a key remembered from the
  // first set.
  other.authenticationKeyDomain = "another-label";
  Nv1DataCodec::SetKeys(other);
  EXPECT_THROW(Nv1DataCodec::Decode(en, "EN/i.dat.bytes"), InvalidDataError);
}

TEST_F(Nv1DataCodecTest, BadPaddingUnderAValidTagIsADecryptionFailureWithTheCipherErrorInside) {
  const std::string path = "Common/iap.dat.bytes";
  Nv1DataKeys k = TestDataKeys();
  auto key = Nv1DataCodec::DeriveFileKey(k.encryptionMasterKeyBase64, k.encryptionKeyDomain, path);
  ByteBuffer iv(16, 0x33);
  // Encrypts sixteen zero bytes without padding. On decryption the last byte is taken as the
  // padding length, and 0 is outside the valid range of 1 to 16.
  ByteBuffer cipher = Aes::EncryptCbc(key, iv, ByteBuffer(16, 0x00), AesPadding::None);  // padding byte 0
  // An empty body encodes to exactly one cipher block, so the vector and the block made above fit
  // over it and the header's lengths stay right.
  ByteBuffer c = Nv1DataCodec::Encode(ByteBuffer(), path);
  std::copy(iv.begin(), iv.end(), c.begin() + 7);
  std::copy(cipher.begin(), cipher.end(), c.begin() + 31);
  // Without a new tag the decoder would stop at authentication and never reach the padding.
  Retag(c, path);
  try {
    Nv1DataCodec::Decode(c, path);
    FAIL();
  } catch (const InvalidDataError& e) {
    EXPECT_STREQ(e.what(), "[Nv1Data] 加密数据表解密失败，path=Common/iap.dat.bytes");
    EXPECT_EQ(NestedMessage(e), "AES padding is invalid.");
  }
}

TEST_F(Nv1DataCodecTest, PathsAreNormalisedOrRejected) {
  struct Ok { const char* in; const char* out; };
  // Two dots inside a name are allowed, as in a..b, while the list below refuses a segment that
  // starts with them, even ..hidden.
  for (Ok c : {Ok{"Common\\iap.dat.bytes", "Common/iap.dat.bytes"}, Ok{"EN/role.dat.bytes", "EN/role.dat.bytes"},
               Ok{"a..b/c", "a..b/c"}}) {
    EXPECT_EQ(Nv1DataCodec::NormalizeRelativePath(c.in), c.out);
  }
  for (const char* bad : {"/EN/i.dat.bytes", "\\EN\\i.dat.bytes", "C:EN/i.dat.bytes", "../i.dat.bytes", "EN/../i",
                          "EN/..", "..", "EN\\..\\Common\\i", "EN/..hidden"}) {
    SCOPED_TRACE(bad);
    // The message quotes the path as the caller gave it, with backslashes not yet converted.
    EXPECT_EQ(MessageOf<InvalidDataError>([&] { Nv1DataCodec::NormalizeRelativePath(bad); }),
              std::string("[Nv1Data] 数据表相对路径非法，path=") + bad);
  }
  // The last string is U+3000, a space outside ASCII, so testing for ASCII blanks alone would not
  // be enough. A blank path is an ArgumentError, unlike the InvalidDataError for a malformed one.
  for (const char* empty : {"", "   ", "\t\n", "\xE3\x80\x80"}) {
    SCOPED_TRACE(empty);
    EXPECT_EQ(MessageOf<ArgumentError>([&] { Nv1DataCodec::NormalizeRelativePath(empty); }),
              "[Nv1Data] 数据表相对路径不能为空。");
    EXPECT_THROW(Nv1DataCodec::Decode(kKnownContainer, empty), ArgumentError);
    EXPECT_THROW(Nv1DataCodec::Encode(ByteBuffer(), empty), ArgumentError);
  }
  EXPECT_THROW(Nv1DataCodec::Decode(kKnownContainer, "../EN/i.dat.bytes"), InvalidDataError);
}

TEST_F(Nv1DataCodecTest, EncoderRefusesBodiesOverTheLimit) {
  // One byte over the limit of 64 MiB, which is 67108864.
  ByteBuffer big(static_cast<size_t>(Nv1DataCodec::MaximumPlaintextLength) + 1);
  EXPECT_EQ(MessageOf<InvalidDataError>([&] { Nv1DataCodec::Encode(big, "Common\\x.dat.bytes"); }),
            "[Nv1Data] 数据表明文超过允许上限，path=Common\\x.dat.bytes, length=67108865, max=67108864");
}

TEST_F(Nv1DataCodecTest, FixedTimeEqualsComparesOnlyATagThatEndsTheBuffer) {
  // With 40 bytes and a 32-byte tag, 8 is the only offset at which the tag ends the buffer. All
  // bytes are equal, so the refusals at 7 and 9 can come only from the position, not from the
  // contents.
  ByteBuffer buffer(40, 0x5A);
  ByteBuffer tag(32, 0x5A);
  EXPECT_TRUE(Nv1DataCodec::FixedTimeEquals(buffer, 8, tag));
  EXPECT_FALSE(Nv1DataCodec::FixedTimeEquals(buffer, 7, tag));
  EXPECT_FALSE(Nv1DataCodec::FixedTimeEquals(buffer, 9, tag));
  EXPECT_FALSE(Nv1DataCodec::FixedTimeEquals(buffer, -1, tag));
  EXPECT_FALSE(Nv1DataCodec::FixedTimeEquals(buffer, 8, ByteBuffer(31, 0x5A)));
  EXPECT_FALSE(Nv1DataCodec::FixedTimeEquals(buffer, 8, ByteBuffer{}));
  // Only the last byte differs now, so a comparison that stopped early would wrongly succeed.
  tag[31] ^= 1;
  EXPECT_FALSE(Nv1DataCodec::FixedTimeEquals(buffer, 8, tag));
}

TEST_F(Nv1DataCodecTest, KeySettingsAreValidatedWithoutEchoingThem) {
  struct Case { const char* what; Nv1DataKeys keys; const char* setting; };
  Nv1DataKeys base = TestDataKeys();
  auto change = [&](auto f) {
    Nv1DataKeys k = base;
    f(k);
    return k;
  };
  // Each case breaks one setting and names the one the error must mention. A 32-byte key takes 44
  // Base64 characters, so 43 are too few; the 32-character text is valid Base64 but gives only 24
  // bytes. For equal domains the authentication setting is the one reported.
  const Case cases[] = {
      {"43 characters", change([](Nv1DataKeys& k) { k.encryptionMasterKeyBase64.pop_back(); }), "EncryptionMasterKeyBase64"},
      {"white space", change([](Nv1DataKeys& k) { k.authenticationMasterKeyBase64[10] = ' '; }),
       "AuthenticationMasterKeyBase64"},
      {"24 bytes", change([](Nv1DataKeys& k) { k.encryptionMasterKeyBase64 = "AAECAwQFBgcICQoLDA0ODxAREhMUFRYX"; }),
       "EncryptionMasterKeyBase64"},
      {"empty domain", change([](Nv1DataKeys& k) { k.encryptionKeyDomain.clear(); }), "EncryptionKeyDomain"},
      {"non-ASCII domain", change([](Nv1DataKeys& k) { k.authenticationKeyDomain = "\xE5\x9F\x9F"; }),
       "AuthenticationKeyDomain"},
      {"same domains", change([](Nv1DataKeys& k) { k.authenticationKeyDomain = k.encryptionKeyDomain; }),
       "AuthenticationKeyDomain"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string message = MessageOf<ArgumentError>([&] { Nv1DataCodec::SetKeys(c.keys); });
    EXPECT_NE(message.find(c.setting), std::string::npos) << message;
    // The key text in the 24-byte case begins with these characters, so a message that quoted it
    // would be caught.
    EXPECT_EQ(message.find("AAEC"), std::string::npos);
    EXPECT_EQ(message.find("ICEi"), std::string::npos);
    // The previous keys stay in force.
    EXPECT_EQ(Nv1DataCodec::Decode(kKnownContainer, "EN/i.dat.bytes").size(), 12u);
  }
}

TEST_F(Nv1DataCodecTest, WithoutKeysNothingIsDecodedOrEncoded) {
  Nv1DataCodec::ResetForTests();
  EXPECT_FALSE(Nv1DataCodec::HasKeys());
  // This container decodes when the test keys are set, so the missing keys are the only cause, and
  // the error is InvalidOperationError, not one about the data.
  EXPECT_THROW(Nv1DataCodec::Decode(kKnownContainer, "EN/i.dat.bytes"), InvalidOperationError);
  EXPECT_THROW(Nv1DataCodec::Encode(ByteBuffer(), "EN/i.dat.bytes"), InvalidOperationError);
  // Checks that need no key still come first.
  EXPECT_THROW(Nv1DataCodec::Decode(ByteBuffer(78, 0), "EN/i.dat.bytes"), InvalidDataError);
}

}  // namespace
}  // namespace nv1::game
