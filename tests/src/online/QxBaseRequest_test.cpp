/*
 * Checks how a request becomes a body and how a reply becomes text again. Encode writes compact
 * JSON, then applies gzip, AES and Base64, each with its own switch; Decode undoes them in reverse
 * order and raises when a stage fails. The helpers play the server's side with the engine's own
 * primitives, so a mistake made alike in Encode and Decode is not hidden by a round trip. Both
 * sides depend on the default key that the fixture installs, except where a request carries its
 * own.
 */
#include "src/online/QxBaseRequest.h"

#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/platform/Aes.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Deflate.h"
#include "engine/platform/Inflate.h"
#include "engine/platform/TestBytes.h"
#include "src/online/OnlineTestKeys.h"
#include "src/online/QxZipHelper.h"

namespace nv1::game {
namespace {

using Json = QxBaseRequest::Json;
using testing::kMessageKey;

class QxBaseRequestTest : public testing::MessageKeyTest {
 protected:
  // A request the way the message classes make theirs.
  static QxBaseRequest Request(int typ, std::optional<Json> payload) {
    QxBaseRequest request(std::move(payload));
    request.typ = typ;
    request.url = "http://127.0.0.1/py3_nv1_vireo_check_iap";
    return request;
  }
  // A reply body as the pay server writes one: Base64(AES(gzip(json))).
  static std::string ServerBody(std::string_view json, std::string_view key = kMessageKey) {
    return Base64::Encode(Aes::EncryptEcb(AsBytes(key), Deflate::CompressGzip(AsBytes(json))));
  }
  // What the pay server reads out of a request body.
  static std::string ServerRead(std::string_view body) {
    ByteBuffer gz = Aes::DecryptEcb(AsBytes(kMessageKey), Base64::DecodeStrict(body));
    // The limit of 1 MiB (1 << 20) bounds only this helper's reading; it is far above the small
    // bodies passed to it.
    return ToByteString(Inflate::Gzip(gz, 1 << 20));
  }
};

TEST_F(QxBaseRequestTest, StartsWithTheDefaultsEveryMessageKeeps) {
  QxBaseRequest r(std::nullopt, true);
  EXPECT_EQ(r.typ, 0);
  EXPECT_EQ(r.url, "");
  // The outer object exists from the start, but the payload is absent and not empty; the two are
  // encoded differently.
  EXPECT_EQ(r.requestDataDic, Json::object());
  EXPECT_FALSE(r.dataDic.has_value());
  EXPECT_FALSE(r.originResponseData.has_value());
  EXPECT_FALSE(r.decodeResponseData.has_value());
  EXPECT_FALSE(r.jsonData.has_value());
  EXPECT_EQ(r.contentType, "application/x-www-form-urlencoded");
  EXPECT_EQ(r.timeout, 7000);
  EXPECT_EQ(r.method, "POST");
  EXPECT_TRUE(r.isZip);
  EXPECT_TRUE(r.isEncrypt);
  EXPECT_TRUE(r.isBase64);
  EXPECT_EQ(r.aesKey, "");
  EXPECT_FALSE(r.isShowLog);
  // A payload has to be a JSON object; an array is refused on construction, before it could be
  // encoded.
  EXPECT_THROW((void)QxBaseRequest(Json::array()), ArgumentError);
}

TEST_F(QxBaseRequestTest, TheOuterObjectIsCompactWithTypeBeforeThePayload) {
  Json nested = Json::object();
  // "z" is put in before "a" so that a JSON type which sorts its members would fail the
  // comparison.
  nested["z"] = 1;
  nested["a"] = Json::array({true, nullptr, 2.5, "x"});
  Json full = Json::object();
  full["log"] = "付款 \"ok\"";
  // This is 2^53 + 1, which a double cannot hold; an id that passed through one would come out
  // ending in 992.
  full["iapId"] = 9007199254740993LL;
  full["isTest"] = false;
  full["list"] = Json::array({1, 2});
  full["nested"] = nested;
  struct Case { const char* what; std::optional<Json> payload; std::string json; };
  const Case cases[] = {
      {"no payload", std::nullopt, "{\"type\":99}"},
      {"empty payload", Json::object(), "{\"type\":99,\"dataDic\":{}}"},
      {"members keep their order and kinds", full,
       "{\"type\":99,\"dataDic\":{\"log\":\"付款 \\\"ok\\\"\",\"iapId\":9007199254740993,\"isTest\":false,"
       "\"list\":[1,2],\"nested\":{\"z\":1,\"a\":[true,null,2.5,\"x\"]}}}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxBaseRequest r = Request(99, c.payload);
    EXPECT_EQ(r.DebugEncode(), c.json);
    // Encoding again rewrites the same two members in place.
    r.typ = 20001;
    std::string again = c.json;
    // In {"type":99 the number begins at index 8 and is 2 characters long, so this swaps only the
    // type and leaves the member order to be checked.
    again.replace(8, 2, "20001");
    EXPECT_EQ(r.DebugEncode(), again);
    EXPECT_EQ(ServerRead(r.Encode()), again);
  }
}

TEST_F(QxBaseRequestTest, ReadsAReplyWrittenByAnotherImplementation) {
  // Base64(AES-128-ECB(gzip)) written independently; the body holds "+" and "/", which must
  // reach the decoder as they are.
  const std::string body =
      "o8bFva4UdsPblZD9KP+/9aZGqebr6kAzPTnRuXPnwZ7ag1NaduTRA6iCn5SoMUkYCWbAMF6Y6ZagxwKE5UedN1D8dNGyH6sU6xiY1fZsgmI=";
  QxBaseRequest r = Request(20001, Json::object());
  EXPECT_EQ(r.Decode(body), "{\"errCode\":0,\"errMsg\":\"好\",\"dataDic\":{\"orderId\":\"A+/B\"}}");
  // Line breaks a server or proxy wraps the text with are skipped.
  std::string wrapped = body.substr(0, 40) + "\r\n" + body.substr(40);
  // The break falls after 40 characters, inside the Base64 text, so it cannot pass as mere
  // trailing space.
  EXPECT_EQ(r.Decode(wrapped), r.Decode(body));
}

TEST_F(QxBaseRequestTest, EveryCombinationOfStagesRoundTrips) {
  // The three bits of the counter are the three switches: 5, for instance, is zip and Base64
  // without encryption. Values 1, 2 and 3 are skipped below, so 0, 4, 5, 6 and 7 are run.
  for (int flags = 0; flags < 8; ++flags) {
    SCOPED_TRACE(flags);
    QxBaseRequest r = Request(99, Json{{"log", "字 text"}});
    r.isZip = flags & 1;
    r.isEncrypt = flags & 2;
    r.isBase64 = flags & 4;
    if (!r.isBase64 && (r.isZip || r.isEncrypt)) continue;  // binary bodies do not survive text
    EXPECT_EQ(r.Decode(r.Encode()), "{\"type\":99,\"dataDic\":{\"log\":\"字 text\"}}");
  }
  QxBaseRequest plain = Request(99, std::nullopt);
  plain.isZip = plain.isEncrypt = false;
  EXPECT_EQ(plain.Encode(), Base64::Encode(AsBytes("{\"type\":99}")));
}

// Every reply the envelope cannot turn back into text raises; nothing half-decoded escapes.
TEST_F(QxBaseRequestTest, UnreadableRepliesRaise) {
  const std::string valid = ServerBody("{\"errCode\":0}");
  std::string flipped = Base64::Encode([&] {
    ByteBuffer b = Base64::DecodeStrict(valid);
    // Counted from the end, byte 20 lies in the last block but one. ECB decrypts each 16-byte
    // block by itself, so the padding in the last block still checks and it is the gzip stage that
    // has to notice the damage.
    b[b.size() - 20] ^= 0x40;  // garbles one block of the gzip data
    return b;
  }());
  struct Case { const char* what; std::string body; };
  const Case cases[] = {
      {"empty body", ""},
      {"not Base64", "not*base64"},
      {"under another key", ServerBody("{\"errCode\":0}", "another16charkey")},
      {"not whole blocks", Base64::Encode(ByteBuffer(15, 7))},
      {"encrypted but not gzip", Base64::Encode(Aes::EncryptEcb(AsBytes(kMessageKey), AsBytes("{\"errCode\":0}")))},
      {"damaged gzip", flipped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxBaseRequest r = Request(20001, Json::object());
    // The stages raise different kinds of error, so only the common base is expected here.
    EXPECT_THROW(r.Decode(c.body), Error);
  }
  QxBaseRequest unzipped = Request(20001, Json::object());
  // With unzipping off, no later stage could reject the garbage; the wrong key has to be noticed
  // by the decryption itself.
  unzipped.isZip = false;
  EXPECT_THROW(unzipped.Decode(ServerBody("{}", "another16charkey")), CryptographicError);
}

TEST_F(QxBaseRequestTest, AReplyThatInflatesPastTheBoundIsRefused) {
  // Exactly the permitted length: it must pass, while one more space, at the end of this test,
  // must not.
  const std::string atBound(QxZipHelper::MaximumDecompressedLength, ' ');
  QxBaseRequest r = Request(20001, Json::object());
  EXPECT_EQ(r.Decode(ServerBody(atBound)).size(), atBound.size());
  // Some 64 KiB that would inflate to 64 MiB.
  const std::string bomb =
      Base64::Encode(Aes::EncryptEcb(AsBytes(kMessageKey), Deflate::CompressGzip(ByteBuffer(64u << 20, 0), 9)));
  // Shows that the body itself is small, under 128 KiB, so the refusal is due to the inflated size
  // and not to the length of what arrived.
  ASSERT_LT(bomb.size(), 128u << 10);
  EXPECT_THROW(r.Decode(bomb), DecompressedSizeLimitError);
  EXPECT_THROW(r.Decode(ServerBody(atBound + " ")), DecompressedSizeLimitError);
}

TEST_F(QxBaseRequestTest, AKeyThatCannotEncryptFailsBeforeAnythingIsSent) {
  QxBaseRequest own = Request(99, std::nullopt);
  // AES takes keys of 16, 24 or 32 bytes; with 15, Encode raises and yields no body that could be
  // sent.
  own.aesKey = "fifteen-chars!!";
  EXPECT_THROW(own.Encode(), CryptographicError);
  // A request's own key of another valid length picks that variant.
  own.aesKey = "a-twenty-four-byte-key!!";
  std::string body = own.Encode();
  EXPECT_EQ(own.Decode(body), "{\"type\":99}");
  QxBaseRequest byDefault = Request(99, std::nullopt);
  // The body was made under the request's own key, so a request using the default key cannot read
  // it.
  EXPECT_THROW(byDefault.Decode(body), CryptographicError);

  // Without an installed key and without one of its own, a request raises instead of producing an
  // unencrypted body.
  QxAESHelper::ResetForTests();
  EXPECT_THROW(Request(99, std::nullopt).Encode(), CryptographicError);
}

}  // namespace
}  // namespace nv1::game
