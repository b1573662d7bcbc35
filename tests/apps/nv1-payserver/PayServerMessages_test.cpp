// What the pay server answers to each message of the purchase flow: the receipt check's rules
// in the order it applies them, the three answers to a receipt checked again, announcements
// used once, and reports only for verified orders.
#include "apps/nv1-payserver/PayServerMessages.h"

#include <gtest/gtest.h>

namespace nv1::payserver {
namespace {

using Json = PayServerMessages::Json;

constexpr const char* kPackage = "com.copperkettle.lanternside";
constexpr const char* kReceiptKey = "receipt-key";

// `Handle` gets the state as an argument, so the tests can read what a message left behind and
// also set it directly. Both members are new for each test.
class PayServerMessagesTest : public ::testing::Test {
 protected:
  // The catalogue maps each product to its id. Products not listed here must be refused.
  PayServerMessages messages{{kReceiptKey, kPackage, {{"lanternside.money.1", 201}, {"lanternside.cp.1", 211}}}};
  PayServerState state;

  // The same arguments give the same bytes, so calling `Receipt()` twice stands for one receipt
  // sent twice. The signature covers this exact string, so a receipt must not be parsed and
  // written again before it is sent.
  static std::string Receipt(const std::string& orderId = "GPA.1", const std::string& product = "lanternside.money.1",
                             const std::string& package = kPackage) {
    Json r = Json::object();
    r["orderId"] = orderId;
    r["packageName"] = package;
    r["productId"] = product;
    r["purchaseTime"] = 1700000000000LL;
    r["purchaseState"] = 0;
    r["quantity"] = 1;
    return r.dump();
  }
  // An empty signature means "sign it correctly", so this helper cannot build a request without
  // one; the case that needs that writes its JSON by hand. The `iapId` of -1 is in no catalogue
  // entry, which shows later that the server does not take the client's id.
  static Json Check(const std::string& receipt, std::string signature = "", std::string packetName = kPackage,
                    int platform = 2) {
    if (signature.empty()) signature = PayServerMessages::Sign(kReceiptKey, receipt);
    return {{"type", 20001},
            {"dataDic",
             {{"platform", platform}, {"iapId", -1}, {"dataSignature", signature}, {"purchaseData", receipt},
              {"packetName", packetName}}}};
  }
  // A fixed clock, so that the times in the replies can be compared exactly.
  Json Send(const Json& request) { return messages.Handle(request, state, 1700000000); }
  Json Announce(const std::string& product, int64_t id) {
    return Send({{"type", 20101},
                 {"dataDic", {{"productId", product}, {"iapIdOrPromotionId", id}, {"payType", 2}, {"userDataJsonDic", Json::object()}}}});
  }
};

TEST_F(PayServerMessagesTest, AReceiptCheckPassesOnlyWithEveryRuleMet) {
  struct Case {
    const char* what;
    Json request;
    int errCode;
  };
  // The receipt of the one case that passes. The others that send a well-formed receipt through
  // `Check` use their own order ids, so none of them can be answered as a repeat of this one.
  const std::string good = Receipt();
  // Each refused case breaks one rule and leaves the rest right. The package is tested twice for
  // this reason: once wrong in the request beside a good receipt, and once wrong inside a
  // correctly signed receipt.
  const Case cases[] = {
      {"signed, known product, right package", Check(good), 0},
      {"another platform", Check(Receipt("o2"), "", kPackage, 1), PayServerMessages::ErrMalformed},
      {"another package name sent", Check(Receipt("o3"), "", "com.other"), PayServerMessages::ErrWrongPackage},
      {"a signature over other bytes", Check(Receipt("o4"), PayServerMessages::Sign(kReceiptKey, good)),
       PayServerMessages::ErrBadSignature},
      {"a signature under another key", Check(Receipt("o5"), PayServerMessages::Sign("other", Receipt("o5"))),
       PayServerMessages::ErrBadSignature},
      {"a signature that is not Base64", Check(Receipt("o6"), "***"), PayServerMessages::ErrBadSignature},
      {"a signed receipt of another package", Check(Receipt("o7", "lanternside.money.1", "com.other")),
       PayServerMessages::ErrWrongPackage},
      {"a signed receipt of an unknown product", Check(Receipt("o8", "lanternside.money.999")),
       PayServerMessages::ErrUnknownProduct},
      {"a signed receipt that is not JSON", Check("not json"), PayServerMessages::ErrMalformed},
      {"no signature", Json{{"type", 20001}, {"dataDic", {{"platform", 2}, {"iapId", 1}, {"purchaseData", good}, {"packetName", kPackage}}}},
       PayServerMessages::ErrMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Send(c.request)["errCode"], c.errCode);
  }
  // ASSERT because the next lines read element 0.
  ASSERT_EQ(state.orders.size(), 1u) << "only the passed check is kept";
  EXPECT_EQ(state.orders[0].orderId, "GPA.1");
  EXPECT_EQ(state.orders[0].iapId, 201) << "the catalogue's id, not the client's";
}

TEST_F(PayServerMessagesTest, AReceiptCheckedAgainIsAnsweredAsChosen) {
  Json first = Send(Check(Receipt()));
  ASSERT_EQ(first["errCode"], 0);
  EXPECT_EQ(first["dataDic"]["billNo"], 1);
  struct Case {
    RepeatCheck mode;
    bool reported;  // the game has reported the credit
    int errCode;
    bool payload;
    int billNo;
  };
  // The rows run in turn on the same order, so their sequence matters: Fresh hands out a new
  // `billNo`, 2, and has to follow the Already rows, which still expect the first one.
  const Case cases[] = {
      {RepeatCheck::Already, false, 0, true, 1},
      {RepeatCheck::Already, true, PayServerMessages::ErrAlreadyCredited, true, 1},
      {RepeatCheck::Refuse, true, PayServerMessages::ErrRepeatedReceipt, false, 0},
      {RepeatCheck::Fresh, true, 0, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(PayServerState::RepeatCheckName(c.mode)) + (c.reported ? " reported" : ""));
    state.repeatCheck = c.mode;
    // Sets the flag directly instead of sending a report, so that each row starts from a known
    // state whatever the row before it did.
    state.orders[0].reported = c.reported;
    Json again = Send(Check(Receipt()));
    EXPECT_EQ(again["errCode"], c.errCode);
    EXPECT_EQ(again["dataDic"].contains("orderId"), c.payload);
    if (c.payload) EXPECT_EQ(again["dataDic"]["billNo"], c.billNo);
  }
  // Even Fresh, which answers like a first check, must not add a second order for the same
  // receipt.
  EXPECT_EQ(state.orders.size(), 1u);
}

TEST_F(PayServerMessagesTest, AnnouncementsAreListedWithACheckAndUsedOnce) {
  EXPECT_EQ(Announce("lanternside.money.1", 201)["dataDic"],
            Json::parse(R"({"iapIdOrPromotionId":201,"serverTime":1700000000,"productId":"lanternside.money.1"})"));
  Announce("lanternside.cp.1", 211);
  // The same product with another id, which is accepted although the catalogue says 201. Three
  // announcements are now waiting: 201, 211 and 7.
  Announce("lanternside.money.1", 7);
  EXPECT_EQ(Announce("lanternside.unknown", 1)["errCode"], PayServerMessages::ErrUnknownProduct);
  // Withdraws the announcement of cp.1. The count of one at the end depends on it, as the check
  // below uses up just one of money.1.
  EXPECT_EQ(Send({{"type", 20102}, {"dataDic", {{"productId", "lanternside.cp.1"}, {"iapIdOrPromotionId", 211}, {"payType", 2}}}})["errCode"], 0);
  Json checked = Send(Check(Receipt()));
  // The reply lists both announcements of the product, oldest first, including the one that this
  // same check uses up.
  EXPECT_EQ(checked["dataDic"]["serverRefIapIdArray"],
            Json::parse(R"([{"lanternside.money.1":201},{"lanternside.money.1":7}])"));
  ASSERT_EQ(state.announcements.size(), 1u) << "the oldest of the product is used";
  EXPECT_EQ(state.announcements[0].iapIdOrPromotionId, 7);
}

TEST_F(PayServerMessagesTest, ReportsLogLinesHeartbeatsAndUnknownTypes) {
  const std::string receipt = Receipt();
  Json report = {{"type", 20002}, {"dataDic", {{"payType", 2}, {"purchaseData", receipt}}}};
  // The same report is sent again after the check and then accepted, so the refusal here is due to
  // the missing order and not to the report's form.
  EXPECT_EQ(Send(report)["errCode"], PayServerMessages::ErrUnknownOrder) << "nothing verified yet";
  Send(Check(receipt));
  EXPECT_EQ(Send(report)["errCode"], 0);
  // This flag is what makes a repeated check in the Already mode answer `ErrAlreadyCredited`.
  EXPECT_TRUE(state.orders[0].reported);
  EXPECT_EQ(Send({{"type", 99}, {"dataDic", {{"log", "line"}}}})["errCode"], 0);
  EXPECT_EQ(Send({{"type", 99}, {"dataDic", Json::object()}})["errCode"], PayServerMessages::ErrMalformed);
  Json beat = Send({{"type", 1006}, {"dataDic", Json::object()}});
  EXPECT_EQ(beat["dataDic"]["time"], 1700000000);
  // The fixed clock again, written as text in UTC; a conversion to local time would fail on
  // machines in other zones.
  EXPECT_EQ(beat["dataDic"]["strTime"], "2023-11-14 22:13:20");
  // This request has no "dataDic" either, yet the answer is about the type, so an unknown type is
  // reported ahead of the missing data.
  EXPECT_EQ(Send({{"type", 20003}})["errCode"], PayServerMessages::ErrUnknownType);
  EXPECT_EQ(Send({{"dataDic", Json::object()}})["errCode"], PayServerMessages::ErrMalformed);
}

}  // namespace
}  // namespace nv1::payserver
