// The envelope against bodies written by the standard command-line tools alone
// (tests/fixtures/online/make-envelope-vectors.sh), read by the pay server and by the game, so
// that neither side is only checked against itself.
#include "apps/nv1-payserver/PayServerEnvelope.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Errors.h"
#include "src/online/QxAESHelper.h"
#include "src/online/QxBaseRequest.h"

namespace nv1::payserver {
namespace {

const std::string kKey = "wexlomarbidquent";

std::string Fixture(const std::string& name) {
  std::ifstream in(std::string(NV1_FIXTURES_DIR) + "/online/" + name, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_FALSE(text.str().empty()) << name;
  return text.str();
}

TEST(PayServerEnvelopeTest, ReadsARequestTheToolsWrote) {
  const std::string body = Fixture("envelope-request.body");
  ASSERT_NE(body.find('+'), std::string::npos);
  ASSERT_NE(body.find('/'), std::string::npos);
  PayServerEnvelope envelope(kKey);
  EXPECT_EQ(envelope.Decode(body), PayServerEnvelope::Json::parse(Fixture("envelope-request.json")));
}

TEST(PayServerEnvelopeTest, TheGameReadsAReplyTheToolsWroteAndTheServerReadsTheGamesRequest) {
  game::QxAESHelper::SetKey(kKey);
  game::QxBaseRequest request(std::nullopt);
  EXPECT_EQ(request.Decode(Fixture("envelope-reply.body")), Fixture("envelope-reply.json"));
  // What the game writes for the tools' request JSON, the server reads back as that JSON.
  const auto json = PayServerEnvelope::Json::parse(Fixture("envelope-request.json"));
  game::QxBaseRequest same(json["dataDic"]);
  same.typ = json["type"];
  EXPECT_EQ(PayServerEnvelope(kKey).Decode(same.Encode()), json);
  game::QxAESHelper::ResetForTests();
}

TEST(PayServerEnvelopeTest, ABodyThatIsNotAnEnvelopeOfAnObjectIsRefused) {
  PayServerEnvelope envelope(kKey);
  PayServerEnvelope other("another16charkey");
  const std::string wrapped = Fixture("envelope-request.body").insert(20, "\n");
  for (const std::string& body : {std::string(), std::string("not base64!"), other.EncodeText("{}"), wrapped,
                                  envelope.EncodeWithoutGzip("{}"), envelope.EncodeText("[1,2]"),
                                  envelope.EncodeText("{\"type\":")}) {
    SCOPED_TRACE(body);
    EXPECT_ANY_THROW(envelope.Decode(body));
  }
  EXPECT_THROW(PayServerEnvelope("short"), ArgumentError);
}

}  // namespace
}  // namespace nv1::payserver
