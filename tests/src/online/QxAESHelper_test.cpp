/*
 * Checks the message cipher against fixed ciphertexts, then its failures, then the rules for the
 * default key. The fixture installs that key before each test and forgets it afterwards, so a test
 * may replace it freely. Failed encryption and decryption show as an empty optional, while a bad
 * default key raises when it is set.
 */
#include "src/online/QxAESHelper.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/platform/TestBytes.h"
#include "src/data/DataTestKeys.h"
#include "src/online/OnlineTestKeys.h"

namespace nv1::game {
namespace {

using nv1::testing::Hex;

class QxAESHelperTest : public testing::MessageKeyTest {};

// Known answers written independently (AES-128-ECB, PKCS #7, the demo key).
TEST_F(QxAESHelperTest, EncryptsAsThePayServerDoes) {
  struct Case { std::string plain; ByteBuffer cipher; };
  // The 5 bytes of "hello" are padded with 11 to one block of 16. The second text already fills a
  // block, so PKCS #7 adds a whole block of padding and the result has 32 bytes.
  const Case cases[] = {
      {"hello", Hex("fe30019547c9f09d3095cf5c05baf5bc")},
      {"0123456789abcdef", Hex("ec4051b2d0f6a1675e5a44c286c2089c5306ca2b8c401689c09558b055166d52")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.plain);
    EXPECT_EQ(QxAESHelper::Encrypt_str(c.plain, ""), c.cipher);
    EXPECT_EQ(QxAESHelper::Encrypt_byte(AsBytes(c.plain), testing::kMessageKey), c.cipher);
    EXPECT_EQ(QxAESHelper::Decrypt_byte(c.cipher, ""), ToByteBuffer(c.plain));
  }
  std::optional<std::string> base64 = QxAESHelper::Encrypt_return_Base64("付款", "");
  ASSERT_TRUE(base64.has_value());
  EXPECT_EQ(QxAESHelper::Decrypt_Base64(*base64, ""), "付款");
}

TEST_F(QxAESHelperTest, FailuresGiveNoneAndNeverRaise) {
  const ByteBuffer good = *QxAESHelper::Encrypt_str("hello", "");
  ByteBuffer badTail = good;
  // "hello" takes a single block, so changing one bit of it garbles the entire decrypted block,
  // padding included.
  badTail.back() ^= 0x01;  // the padding no longer checks
  struct Case { const char* what; ByteBuffer cipher; std::string key; };
  const Case cases[] = {
      {"key of 15 bytes", good, "fifteen-chars!!"},
      {"key of 17 bytes", good, "seventeen-chars!!"},
      {"other key", good, "another16charkey"},
      {"no input", {}, ""},
      {"not whole blocks", ByteBuffer(good.begin(), good.end() - 1), ""},
      {"bad padding tail", badTail, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(QxAESHelper::Decrypt_byte(c.cipher, c.key), std::nullopt);
  }
  EXPECT_EQ(QxAESHelper::Encrypt_byte(AsBytes("x"), "short"), std::nullopt);
  EXPECT_EQ(QxAESHelper::Decrypt_Base64("***", ""), std::nullopt);
  EXPECT_EQ(QxAESHelper::Encrypt_return_Base64("x", "short"), std::nullopt);
}

TEST_F(QxAESHelperTest, TheDefaultKeyIsCheckedWhenSetAndNeverQuoted) {
  struct Case { std::string key; bool ok; };
  const Case cases[] = {
      {"0123456789abcdef", true},
      {"0123456789abcdef01234567", true},
      {"0123456789abcdef0123456789abcdef", true},
      {"", false},
      {"0123456789abcde", false},
      {"0123456789abcdefg", false},
      {"0123456789abcdé", true},          // 15 characters in 16 bytes: the bytes are the key
      {"0123456789abcd\xFF\xFF", false},  // 16 bytes that are not UTF-8
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    // Each case starts from the known key, so that after a refusal the old key can be recognised
    // by its ciphertext.
    QxAESHelper::SetKey(testing::kMessageKey);
    if (c.ok) {
      QxAESHelper::SetKey(c.key);
      // Encrypts under the key passed in and decrypts under the default, which works only if
      // SetKey took over exactly these bytes.
      EXPECT_EQ(QxAESHelper::Decrypt_byte(*QxAESHelper::Encrypt_str("x", c.key), ""), ToByteBuffer("x"));
    } else {
      std::string message = game::testing::MessageOf<ArgumentError>([&] { QxAESHelper::SetKey(c.key); });
      EXPECT_NE(message.find("QxAESHelper.key"), std::string::npos);
      // An empty text is found in every string, so the search would fail for the empty key
      // whatever the message says.
      if (!c.key.empty()) {
        EXPECT_EQ(message.find(c.key), std::string::npos);
      }
      // The key set before stays in use.
      EXPECT_EQ(QxAESHelper::Encrypt_str("hello", ""), Hex("fe30019547c9f09d3095cf5c05baf5bc"));
    }
  }
}

}  // namespace
}  // namespace nv1::game
