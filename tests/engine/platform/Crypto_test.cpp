// AES, HMAC-SHA256, constant-time comparison, wiping and secure random bytes.
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/ConstantTime.h"
#include "engine/platform/EncryptThenAuthenticate.h"
#include "engine/platform/Hmac.h"
#include "engine/platform/SecureRandom.h"
#include "engine/platform/SecureWipe.h"
#include "engine/platform/TestBytes.h"

namespace nv1 {
namespace {

using testing::B;
using testing::Hex;

// One AES block of 16 bytes, the vector length that CBC needs for each key size. It is shared by
// the tests below, as is kBlock, which is also exactly one block and so can be encrypted without
// padding.
const ByteBuffer kIv = Hex("000102030405060708090a0b0c0d0e0f");
const ByteBuffer kBlock = Hex("6bc1bee22e409f96e93d7e117393172a");

// First blocks of the NIST SP 800-38A example vectors.
TEST(AesTest, MatchesPublishedVectorsInEveryModeAndKeySize) {
  // The key size follows from the length of the hex text: 32 digits give 16 bytes. cbc selects the
  // mode, and the vector kIv goes unused for ECB.
  struct Case { const char* what; bool cbc; const char* key; const char* cipher; };
  for (Case c : {Case{"CBC-128", true, "2b7e151628aed2a6abf7158809cf4f3c", "7649abac8119b246cee98e9b12e9197d"},
                 Case{"CBC-256", true, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                      "f58c4c04d6e5f1ba779eabfb5f7bfbd6"},
                 Case{"ECB-128", false, "2b7e151628aed2a6abf7158809cf4f3c", "3ad77bb40d7a3660a89ecaf32466ef97"},
                 Case{"ECB-192", false, "8e73b0f7da0e6452c810f32b809079e562f8ead2522c6b7b",
                      "bd334f1d6e45f25ff712a214571fa5cc"},
                 Case{"ECB-256", false, "603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4",
                      "f3eed1bdb5d2a03c064b5a7e3db181f8"}}) {
    SCOPED_TRACE(c.what);
    ByteBuffer key = Hex(c.key);
    // The published vectors are unpadded. CBC-128 and ECB-128 share key and plaintext, so their
    // results differ only because CBC first mixes in kIv.
    ByteBuffer enc = c.cbc ? Aes::EncryptCbc(key, kIv, kBlock, AesPadding::None)
                           : Aes::EncryptEcb(key, kBlock, AesPadding::None);
    EXPECT_EQ(enc, Hex(c.cipher));
    ByteBuffer dec = c.cbc ? Aes::DecryptCbc(key, kIv, enc, AesPadding::None) : Aes::DecryptEcb(key, enc, AesPadding::None);
    EXPECT_EQ(dec, kBlock);
    // With PKCS #7 the same block gains a whole block of padding whose first block is the vector.
    ByteBuffer padded = c.cbc ? Aes::EncryptCbc(key, kIv, kBlock) : Aes::EncryptEcb(key, kBlock);
    // This has to be an ASSERT: the slice on the next line would run past the end of a shorter
    // buffer.
    ASSERT_EQ(padded.size(), 32u);
    EXPECT_EQ(ByteBuffer(padded.begin(), padded.begin() + 16), Hex(c.cipher));
  }
}

TEST(AesTest, Pkcs7AlwaysAddsPaddingAndRoundTrips) {
  ByteBuffer key(32, 0x42);
  // The lengths sit on both sides of the 16-byte block boundaries, where an error of one in the
  // padding would show.
  for (size_t length : {0, 1, 15, 16, 17, 31, 32, 1000}) {
    SCOPED_TRACE(length);
    ByteBuffer plain(length);
    for (size_t i = 0; i < length; ++i) plain[i] = static_cast<uint8_t>(i * 7);
    ByteBuffer cbc = Aes::EncryptCbc(key, kIv, plain);
    EXPECT_EQ(cbc.size(), Aes::Pkcs7CipherLength(length));
    // Text that already fills its blocks still gains one: 15 bytes give 16, but 16 give (16 / 16 +
    // 1) * 16 = 32. Otherwise the decoder could not tell padding from data.
    EXPECT_EQ(cbc.size(), (length / 16 + 1) * 16);
    EXPECT_EQ(Aes::DecryptCbc(key, kIv, cbc), plain);
    // The first half of the key makes this AES-128, while the CBC call above uses all 32 bytes as
    // AES-256.
    ByteBuffer ecb = Aes::EncryptEcb(ByteSpan(key).first(16), plain);
    EXPECT_EQ(Aes::DecryptEcb(ByteSpan(key).first(16), ecb), plain);
  }
}

TEST(AesTest, BadPaddingAndBrokenCiphertextAreCryptographicErrors) {
  ByteBuffer key(16, 0x11);
  // Raw blocks whose decryption ends in padding that does not check.
  for (const char* lastBytes : {"00", "11", "0203", "ff"}) {
    SCOPED_TRACE(lastBytes);
    // The last byte of PKCS #7 padding is a count from 1 to 16, repeated that many times. 00 is
    // below the range, while 11 (17) and ff (255) are above it. 0203 claims three bytes, but the
    // block then ends in 05 02 03.
    ByteBuffer tail = Hex(lastBytes);
    // Left as it is, this fill would end in valid padding, five bytes of 05, so the refusal comes
    // from the tail copied over it.
    ByteBuffer block(16, 0x05);
    std::copy(tail.begin(), tail.end(), block.end() - static_cast<long>(tail.size()));
    // Encrypting without padding puts the bad ending into the ciphertext. With padding on, a
    // correct block would be appended and decryption would succeed.
    ByteBuffer cbc = Aes::EncryptCbc(key, kIv, block, AesPadding::None);
    EXPECT_THROW(Aes::DecryptCbc(key, kIv, cbc), CryptographicError);
    ByteBuffer ecb = Aes::EncryptEcb(key, block, AesPadding::None);
    EXPECT_THROW(Aes::DecryptEcb(key, ecb), CryptographicError);
  }
  // Padding always yields at least one block, so an empty ciphertext cannot be genuine. The other
  // lengths are not whole blocks.
  EXPECT_THROW(Aes::DecryptCbc(key, kIv, ByteBuffer{}), CryptographicError);
  EXPECT_THROW(Aes::DecryptCbc(key, kIv, ByteBuffer(17)), CryptographicError);
  EXPECT_THROW(Aes::DecryptEcb(key, ByteBuffer(15)), CryptographicError);
  // With padding off, the caller must supply whole blocks.
  EXPECT_THROW(Aes::EncryptCbc(key, kIv, ByteBuffer(15), AesPadding::None), CryptographicError);
}

TEST(AesTest, KeyAndVectorLengthsAreCheckedUpFront) {
  for (size_t keyLength : {0, 15, 17, 31, 33}) {
    SCOPED_TRACE(keyLength);
    EXPECT_THROW(Aes::EncryptEcb(ByteBuffer(keyLength), kBlock), ArgumentError);
    // kBlock has a valid ciphertext length, which leaves the key as the faulty argument. The error
    // type matters: callers can tell misuse (ArgumentError) from data that fails to decrypt
    // (CryptographicError).
    EXPECT_THROW(Aes::DecryptCbc(ByteBuffer(keyLength), kIv, kBlock), ArgumentError);
  }
  // The vector must be 16 bytes for a 32-byte key as well as for a 16-byte one; it does not grow
  // with the key.
  EXPECT_THROW(Aes::EncryptCbc(ByteBuffer(16), ByteBuffer(15), kBlock), ArgumentError);
  EXPECT_THROW(Aes::DecryptCbc(ByteBuffer(32), ByteBuffer{}, kBlock), ArgumentError);
}

// RFC 4231 test cases 1, 2 and 6 (a key longer than the hash's block).
TEST(HmacSha256Test, MatchesPublishedVectorsWholeAndInPieces) {
  struct Case { ByteBuffer key; std::string data; const char* tag; };
  for (const Case& c : {Case{ByteBuffer(20, 0x0b), "Hi There", "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7"},
                        Case{ToByteBuffer("Jefe"), "what do ya want for nothing?",
                             "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843"},
                        Case{ByteBuffer(131, 0xaa), "Test Using Larger Than Block-Size Key - Hash Key First",
                             "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54"}}) {
    SCOPED_TRACE(c.data);
    HmacSha256::Tag whole = HmacSha256::Compute(c.key, AsBytes(c.data));
    EXPECT_EQ(ByteBuffer(whole.begin(), whole.end()), Hex(c.tag));
    HmacSha256 pieces(c.key);
    // Splitting after three bytes, with an empty piece between, must not change the tag: only the
    // joined bytes count.
    pieces.Update(AsBytes(c.data).first(3));
    pieces.Update(ByteSpan{});
    pieces.Update(AsBytes(c.data).subspan(3));
    EXPECT_EQ(pieces.Final(), whole);
    // Final spends the object. Until Restart is called, both Final and Update throw, so a second
    // message cannot slip into a finished tag.
    EXPECT_THROW(pieces.Final(), InvalidOperationError);
    EXPECT_THROW(pieces.Update(AsBytes("x")), InvalidOperationError);
    // Restarted, spent or half fed, the same key gives the same tag again.
    pieces.Restart();
    // With no Update after Restart the tag is that of the empty message, which shows that the key
    // survived and the old data did not.
    EXPECT_EQ(pieces.Final(), HmacSha256::Compute(c.key, ByteSpan{}));
    pieces.Restart();
    // This message is never finished. The Restart that follows must discard it, or the tag below
    // would cover both messages.
    pieces.Update(AsBytes("some other message"));
    pieces.Restart();
    pieces.Update(AsBytes(c.data));
    EXPECT_EQ(pieces.Final(), whole);
  }
  // An empty key is a valid HMAC key, distinct from any other.
  EXPECT_NE(HmacSha256::Compute(ByteSpan{}, AsBytes("x")), HmacSha256::Compute(B({0}), AsBytes("y")));
}

TEST(ConstantTimeTest, EqualsOnlyForSameLengthAndSameBytes) {
  struct Case { ByteBuffer a, b; bool equal; };
  // The unequal pairs differ in the first byte, in the last byte, in length with a shared prefix,
  // and in the top bit alone. Two empty buffers are equal.
  for (const Case& c : {Case{{}, {}, true}, Case{B({1, 2, 3}), B({1, 2, 3}), true}, Case{B({0, 2, 3}), B({1, 2, 3}), false},
                        Case{B({1, 2, 3}), B({1, 2, 4}), false}, Case{B({1, 2}), B({1, 2, 3}), false},
                        Case{B({0x80}), B({0x00}), false}}) {
    EXPECT_EQ(ConstantTime::Equals(c.a, c.b), c.equal);
  }
}

TEST(SecureWipeTest, ZeroesInPlaceAlsoWhenTheScopeEndsByAnException) {
  // Both objects are declared outside the try block, so they outlive their guards and can be
  // inspected afterwards.
  ByteBuffer secret = B({1, 2, 3, 4});
  std::string text = "key";
  try {
    ScopedWipe<ByteBuffer> guard(secret);
    ScopedWipe<std::string> textGuard(text);
    // Unwinding destroys both guards before the handler runs. The wipe overwrites the contents and
    // keeps the size: four zero bytes and three NULs remain.
    throw std::runtime_error("fail");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(secret, ByteBuffer(4, 0));
  EXPECT_EQ(text, std::string(3, '\0'));
}

TEST(SecureRandomTest, FillsTheWholeBufferWithFreshBytes) {
  ByteBuffer a = SecureRandom::Bytes(32);
  ByteBuffer b = SecureRandom::Bytes(32);
  ASSERT_EQ(a.size(), 32u);
  // Two independent 32-byte draws match with a chance of 1 in 2^256, so a failure here means that
  // the bytes are not random.
  EXPECT_NE(a, b);
  EXPECT_NE(a, ByteBuffer(32, 0));
  EXPECT_TRUE(SecureRandom::Bytes(0).empty());
}

// The accepted key encodes the bytes 0 to 31 in order, 44 characters with one '='. The 31-byte
// case is also 44 characters long, so the length of the text is not enough and the decoded size
// must be checked too.
TEST(EncryptThenAuthenticateTest, KeysAreStrictBase64OfExactly32Bytes) {
  struct Case {
    const char* text;
    bool accepted;
  } const cases[] = {
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", true},
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8", false},       // 43 characters
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8= ", false},     // 45, a trailing space
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh9=", false},      // non-zero padding bits
      {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHg==", false},      // 31 bytes
      {"", false},
  };
  for (const Case& c : cases) {
    const auto key = EncryptThenAuthenticate::DecodeKey(c.text);
    EXPECT_EQ(key.has_value(), c.accepted) << c.text;
    // A refused key is an empty optional and must not be dereferenced. The last byte, 0x1f, shows
    // that all 32 arrived in order.
    if (key) EXPECT_EQ((*key)[31], 0x1f);
  }
}

TEST(EncryptThenAuthenticateTest, TheTagMustBeExactlyTheBytesThatEndTheContainer) {
  const ByteBuffer container = Hex("6865616465723a626f64793a54414721");
  const ByteBuffer tag = Hex("54414721");
  // The container is 16 bytes and the tag 4, so 12 is the one offset where the tag both matches
  // and ends the container.
  EXPECT_TRUE(EncryptThenAuthenticate::TrailingTagEquals(container, 12, tag));
  EXPECT_FALSE(EncryptThenAuthenticate::TrailingTagEquals(container, 12, Hex("5441473f")));
  // 11 + 4 = 15 would leave one byte that the tag does not close off.
  EXPECT_FALSE(EncryptThenAuthenticate::TrailingTagEquals(container, 11, tag)) << "bytes after the tag";
  EXPECT_FALSE(EncryptThenAuthenticate::TrailingTagEquals(container, 13, tag)) << "the tag runs past the end";
  EXPECT_FALSE(EncryptThenAuthenticate::TrailingTagEquals(container, -1, tag));
  // 16 + 0 = 16 does reach the end, so the position check alone would accept this; an empty tag
  // needs its own refusal.
  EXPECT_FALSE(EncryptThenAuthenticate::TrailingTagEquals(container, 16, {})) << "an empty tag never matches";

  ByteBuffer field(6);
  // The offset is signed, unlike in the Endian helpers, so negative values need a check of their
  // own. The write covers bytes 2 to 5 and leaves the first two at zero.
  EncryptThenAuthenticate::WriteInt32BigEndian(field, 2, -2);
  EXPECT_EQ(field, Hex("0000fffffffe"));
  EXPECT_EQ(EncryptThenAuthenticate::ReadInt32BigEndian(field, 2), -2);
  // Bytes 3 to 6 would be needed, but the last index is 5.
  EXPECT_THROW(EncryptThenAuthenticate::ReadInt32BigEndian(field, 3), ArgumentOutOfRangeError);
  EXPECT_THROW(EncryptThenAuthenticate::WriteInt32BigEndian(field, -1, 0), ArgumentOutOfRangeError);
}

}  // namespace
}  // namespace nv1
