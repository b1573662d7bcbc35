// The pay server as a process would meet it: its state kept in a file across restarts (a file it
// cannot read is refused and left as it is), the control listener's JSON, and fault rules that
// match by type and listener and fire their count of times.
#include "apps/nv1-payserver/PayServer.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <fstream>

#include "apps/nv1-payserver/PayServerConfig.h"
#include "engine/core/Errors.h"
#include "support/LocalPayServer.h"
#include "support/TempDirectory.h"

namespace nv1::payserver {
namespace {

using Json = PayServer::Json;

class PayServerTest : public ::testing::Test {
 protected:
  // Servers and clients in these tests all start from the same demo options; only the state file
  // differs, and with no argument none is set.
  static PayServerOptions Options(std::optional<std::filesystem::path> stateFile = std::nullopt) {
    PayServerOptions options = nv1::testing::LocalPayServer::DemoOptions();
    options.stateFile = std::move(stateFile);
    return options;
  }
  // A pay message straight over HTTP; the reply's status and decoded JSON (null when it has none).
  static std::pair<int, Json> Post(PayServer& server, int port, const Json& message) {
    // The envelope takes its key from a fresh set of demo options, not from the server, so it can
    // read replies only while the server was built with that same key.
    PayServerEnvelope envelope(Options().messageKey);
    httplib::Client client(PayServer::kLoopback, port);
    auto result = client.Post(PayServer::kPayPath, envelope.Encode(message), "application/x-www-form-urlencoded");
    // Status 0 stands for no HTTP reply at all, so a failed connection shows up as a mismatch in
    // the caller's status check.
    if (!result) return {0, Json()};
    (void)server;
    // Only a 200 reply with a body is decoded. An injected 503 therefore comes back as its status
    // and a null JSON.
    return {result->status, result->status == 200 && !result->body.empty() ? envelope.Decode(result->body) : Json()};
  }
  static Json LogLine() { return {{"type", 99}, {"dataDic", {{"log", "x"}}}}; }
  static Json Announce(int64_t id) {
    return {{"type", 20101},
            {"dataDic", {{"productId", "lanternside.money.1"}, {"iapIdOrPromotionId", id}, {"payType", 2}, {"userDataJsonDic", Json::object()}}}};
  }
};

TEST_F(PayServerTest, ItsStateOutlivesARestartInItsFile) {
  nv1::testing::TempDirectory dir;
  const auto file = dir.path() / "state.json";
  {
    // The inner scope destroys the first server before the second one opens the same file.
    PayServer server(Options(file));
    server.Start();
    EXPECT_EQ(Post(server, server.mainPort(), Announce(201)).second["errCode"], 0);
    EXPECT_EQ(Post(server, server.fallbackPort(), Announce(202)).second["errCode"], 0);
  }
  // The second server is never started: the constructor alone loads the file, so its state can be
  // checked without any listener.
  PayServer again(Options(file));
  Json state = again.State();
  ASSERT_EQ(state["announcements"].size(), 2u) << "both listeners share one state";
  // Announcements keep their order of arrival: 201 came through the main port and sits at index 0,
  // 202 through the fallback port at index 1.
  EXPECT_EQ(state["announcements"][1]["iapIdOrPromotionId"], 202);
}

TEST_F(PayServerTest, AStateFileItCannotReadStopsTheStartAndIsLeftAsItIs) {
  nv1::testing::TempDirectory dir;
  const auto file = dir.path() / "state.json";
  // The first text is broken JSON. The other three parse, but hold a bill number of 0, an order id
  // that is a number, and an unknown repeatCheck word, so values are checked as well as syntax.
  for (const char* text : {"{not json", R"({"nextBillNo": 0})", R"({"orders": [{"orderId": 5}]})",
                           R"({"repeatCheck": "sometimes"})"}) {
    SCOPED_TRACE(text);
    dir.Write("state.json", text);
    // The refusal comes from the constructor, before Start could open a port.
    EXPECT_THROW(PayServer{Options(file)}, InvalidDataError);
    EXPECT_EQ(nv1::testing::ReadText(file), text);
  }
}

TEST_F(PayServerTest, TheControlListenerSetsFaultsAndStateAndListsRequests) {
  PayServer server(Options());
  server.Start();
  httplib::Client control(PayServer::kLoopback, server.controlPort());
  auto bad = control.Put("/faults", R"([{"type": 99, "colour": "red"}])", "application/json");
  ASSERT_TRUE(bad);
  EXPECT_EQ(bad->status, 400);
  // The error body has to name the unknown key, so that a mistyped rule can be found.
  EXPECT_NE(bad->body.find("colour"), std::string::npos);
  ASSERT_EQ(control.Put("/faults", R"([{"type": 99, "listener": "main", "count": 2, "status": 503}])", "application/json")->status, 200);
  // Neither this message nor the next may use up the rule. If one did, the count of 2 would run
  // out early and the second 503 below would be a 200.
  EXPECT_EQ(Post(server, server.fallbackPort(), LogLine()).first, 200) << "the rule is the main listener's";
  EXPECT_EQ(Post(server, server.mainPort(), Announce(1)).first, 200) << "and for log lines only";
  EXPECT_EQ(Post(server, server.mainPort(), LogLine()).first, 503);
  EXPECT_EQ(Post(server, server.mainPort(), LogLine()).first, 503);
  EXPECT_EQ(Post(server, server.mainPort(), LogLine()).first, 200) << "its count is spent";
  // A rule whose count is spent drops out of the list rather than staying there with a count of
  // zero.
  EXPECT_EQ(Json::parse(control.Get("/faults")->body), Json::array());

  ASSERT_EQ(control.Put("/state", R"({"repeatCheck": "refuse", "nextBillNo": 40})", "application/json")->status, 200);
  EXPECT_EQ(server.State()["nextBillNo"], 40);
  EXPECT_EQ(server.State()["repeatCheck"], "refuse");
  EXPECT_EQ(control.Put("/state", R"({"nextBillNo": -1})", "application/json")->status, 400);

  Json log = Json::parse(control.Get("/requests")->body);
  // The five entries are the five pay messages posted above; the control requests are not among
  // them. Index 2 is the first 503 and index 4 is the log line answered normally once the rule was
  // spent.
  ASSERT_EQ(log.size(), 5u);
  EXPECT_EQ(log[2]["fault"], "status 503");
  EXPECT_FALSE(log[2].contains("reply")) << "a status fault answers before the message is handled";
  EXPECT_EQ(log[4]["reply"]["errCode"], 0);
  EXPECT_EQ(control.Delete("/requests")->status, 200);
  EXPECT_TRUE(server.RequestLog().empty());
}

TEST_F(PayServerTest, ItListensOnTheLoopbackAddressOnly) {
  PayServer server(Options());
  server.Start();
  for (int port : {server.mainPort(), server.fallbackPort(), server.controlPort()}) {
    // Any HTTP reply counts here, whatever its status, since only reachability is tested.
    EXPECT_TRUE(httplib::Client(PayServer::kLoopback, port).Get("/"));
    // Another address of the loopback network reaches a listener on every address, but not one
    // bound to 127.0.0.1 alone.
    httplib::Client other("127.0.0.2", port);
    // One second bounds the wait on systems where this address does not answer at all.
    other.set_connection_timeout(1);
    EXPECT_FALSE(other.Get("/")) << port;
  }
  PayServerOptions taken = Options();
  // The first server is still running and holds this port, so the second has to fail in Start; its
  // constructor binds nothing and does not throw.
  taken.mainPort = server.mainPort();
  PayServer second(taken);
  EXPECT_THROW(second.Start(), IOError) << "a port in use is reported, not shared";
}

TEST(PayServerConfigTest, ThePortsComeFromTheGamesAddressSettings) {
  struct Case {
    const char* url;
    std::optional<int> port;
  };
  // A URL without a port gives no value rather than the HTTP default of 80, and 0 and 70000 fall
  // outside 1 to 65535. In the bracketed IPv6 address the colons inside the brackets must not be
  // taken for the port separator.
  const Case cases[] = {{"http://localhost:18461/", 18461}, {"http://127.0.0.1:9", 9},
                        {"http://[::1]:7/x", 7},            {"http://localhost/", std::nullopt},
                        {"http://h:0/", std::nullopt},      {"http://h:70000/", std::nullopt}};
  for (const Case& c : cases) EXPECT_EQ(PayServerConfig::PortOf(c.url), c.port) << c.url;
}

}  // namespace
}  // namespace nv1::payserver
