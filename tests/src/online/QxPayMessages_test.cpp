// The pay-server message catalogue: every request's type, endpoint and payload as the server
// reads it, and every reply's fields and validity rule, the receipt check's -3 case included.
#include <gtest/gtest.h>

#include <cstdlib>

#include "src/app/QxDefine.h"
#include "src/online/QxPayReq_AliPay.h"
#include "src/online/QxPayReq_CheckGoogleIap.h"
#include "src/online/QxPayReq_CheckIosIap.h"
#include "src/online/QxPayReq_ClickBuyIapBtn.h"
#include "src/online/QxPayReq_ExchangeIapSuccess.h"
#include "src/online/QxPayReq_OnlyForLog.h"
#include "src/online/QxPayReq_QueryPayRecord.h"
#include "src/online/QxPayReq_QueryRollback.h"
#include "src/online/QxPayReq_RemoveClickBuyIapBtn.h"
#include "src/online/QxPayReq_WeChat.h"

namespace nv1::game {
namespace {

using Json = QxBaseRequest::Json;

// Points the pay address at a made-up host through the environment, so the expected urls are
// fixed. The requests here are built and encoded but not sent. The variable belongs to the whole
// process, so each test has to remove it again and reset QxDefine.
class QxPayMessagesTest : public ::testing::Test {
 protected:
  // The final 1 overwrites a value already set in the environment, which would otherwise change
  // the expected urls.
  void SetUp() override { setenv("NV1_PAY_SERVER_URL", "http://pay.test:9/", 1); }
  void TearDown() override {
    unsetenv("NV1_PAY_SERVER_URL");
    QxDefine::ResetForTests();
  }
  // Returns by value, while the parsers take a pointer, so callers keep the result in a named
  // variable for as long as the parse runs.
  static Json Reply(const char* text) { return Json::parse(text); }
};

TEST_F(QxPayMessagesTest, EveryRequestCarriesItsTypeAndPayloadToThePayEndpoint) {
  struct Case {
    const char* what;
    // Held by value as the base type, so the type, url and payload under test have to live in
    // QxBaseRequest itself and cannot depend on an override in a message class.
    QxBaseRequest request;
    const char* json;
  };
  Json user = Json::object();
  user["from"] = "bank";
  // 9007199254740993 is 2^53 + 1, the first whole number a double cannot hold; passing through one
  // would turn it into ...992. Absent user data stays in the payload as a null and the key is not
  // dropped. The two bill requests are given counts of 3 and 0, and both send num 1.
  const Case cases[] = {
      {"log line", QxPayReq_OnlyForLog(QxPayReq_OnlyForLog::CreateDataDic("买 1")),
       R"({"type":99,"dataDic":{"log":"买 1"}})"},
      {"announce", QxPayReq_ClickBuyIapBtn(QxPayReq_ClickBuyIapBtn::CreateDataDic("p.1", 201, PAY_TYPE::PAY_TYPE_GOOGLE_STORE, user)),
       R"({"type":20101,"dataDic":{"productId":"p.1","iapIdOrPromotionId":201,"payType":2,"userDataJsonDic":{"from":"bank"}}})"},
      {"announce without user data", QxPayReq_ClickBuyIapBtn(QxPayReq_ClickBuyIapBtn::CreateDataDic("p.1", 9007199254740993LL, PAY_TYPE::PAY_TYPE_GOOGLE_STORE, Json())),
       R"({"type":20101,"dataDic":{"productId":"p.1","iapIdOrPromotionId":9007199254740993,"payType":2,"userDataJsonDic":null}})"},
      {"withdraw", QxPayReq_RemoveClickBuyIapBtn(QxPayReq_RemoveClickBuyIapBtn::CreateDataDic("p.1", 201, PAY_TYPE::PAY_TYPE_GOOGLE_STORE)),
       R"({"type":20102,"dataDic":{"productId":"p.1","iapIdOrPromotionId":201,"payType":2}})"},
      {"receipt check", QxPayReq_CheckGoogleIap(QxPayReq_CheckGoogleIap::CreateDataDic(-1, "c2ln", "{\"orderId\":\"o\"}", "com.x")),
       R"({"type":20001,"dataDic":{"platform":2,"iapId":-1,"dataSignature":"c2ln","purchaseData":"{\"orderId\":\"o\"}","packetName":"com.x"}})"},
      {"report, store", QxPayReq_ExchangeIapSuccess(QxPayReq_ExchangeIapSuccess::CreateDataDic_Google("{}")),
       R"({"type":20002,"dataDic":{"payType":2,"purchaseData":"{}"}})"},
      {"report, App Store", QxPayReq_ExchangeIapSuccess(QxPayReq_ExchangeIapSuccess::CreateDataDic_IOS({"t1", "t2"})),
       R"({"type":20002,"dataDic":{"payType":1,"transactionArray":["t1","t2"]}})"},
      {"report, Samsung", QxPayReq_ExchangeIapSuccess(QxPayReq_ExchangeIapSuccess::CreateDataDic_Samsung("s")),
       R"({"type":20002,"dataDic":{"payType":5,"orderId":"s"}})"},
      {"report, WeChat", QxPayReq_ExchangeIapSuccess(QxPayReq_ExchangeIapSuccess::CreateDataDic_WeChatPay(7)),
       R"({"type":20002,"dataDic":{"payType":4,"billNo":7}})"},
      {"report, AliPay", QxPayReq_ExchangeIapSuccess(QxPayReq_ExchangeIapSuccess::CreateDataDic_AliPay(8)),
       R"({"type":20002,"dataDic":{"payType":3,"billNo":8}})"},
      {"App Store check", QxPayReq_CheckIosIap(QxPayReq_CheckIosIap::CreateDataDic("r", true, 5)),
       R"({"type":20000,"dataDic":{"receipt":"r","isSandBox":true,"iapId":5}})"},
      {"pay records", QxPayReq_QueryPayRecord(QxPayReq_QueryPayRecord::CreateDataDic()), R"({"type":20003,"dataDic":{}})"},
      {"rollback", QxPayReq_QueryRollback(QxPayReq_QueryRollback::CreateDataDic()), R"({"type":20004,"dataDic":{}})"},
      {"AliPay bill, one whatever the count", QxPayReq_AliPayCreateBill(QxPayReq_AliPayCreateBill::CreateDataDic(5, "p", "d", 3)),
       R"({"type":20005,"dataDic":{"payType":3,"iapId":5,"productId":"p","productDesc":"d","num":1}})"},
      {"AliPay signature", QxPayReq_AliPaySyncCheckSign(QxPayReq_AliPaySyncCheckSign::CreateDataDic("9000", "r", "m")),
       R"({"type":20006,"dataDic":{"resultStatus":"9000","result":"r","memo":"m"}})"},
      {"AliPay result", QxPayReq_AliPayQueryPayResult(QxPayReq_AliPayQueryPayResult::CreateDataDic(4)),
       R"({"type":20007,"dataDic":{"billNo":4}})"},
      {"WeChat bill, one whatever the count", QxPayReq_WeChatCreateBill(QxPayReq_WeChatCreateBill::CreateDataDic(5, "p", "d", 0)),
       R"({"type":20008,"dataDic":{"payType":4,"iapId":5,"productId":"p","productDesc":"d","num":1}})"},
      {"WeChat query", QxPayReq_WeChatQueryBill(QxPayReq_WeChatQueryBill::CreateDataDic(4, "pp")),
       R"({"type":20009,"dataDic":{"billNo":4,"prepayId":"pp"}})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QxBaseRequest request = c.request;
    // Comparing text makes key order and the spelling of numbers part of the contract, not just
    // the values.
    EXPECT_EQ(request.DebugEncode(), c.json);
    EXPECT_EQ(request.url, "http://pay.test:9/py3_nv1_vireo_check_iap");
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.timeout, 7000);
  }
}

// Code 0 needs an order, a product and a count other than 0. Code -3, for a purchase credited
// before, needs just the order, so a count of 0 passes. With other codes the payload is not read,
// which is why the 1003 row expects an empty orderId and a num of 0 although the reply carries
// both. The unreadable count "many" also ends as 0 and so fails the check for code 0.
TEST_F(QxPayMessagesTest, AReceiptCheckIsValidByItsCodesRule) {
  struct Case {
    const char* what;
    const char* reply;
    bool valid;
    const char* orderId;
    int num;
  };
  const Case cases[] = {
      {"verified", R"({"errCode":0,"errMsg":"ok","dataDic":{"billNo":3,"orderId":"o","productId":"p","iapId":201,"num":1}})", true, "o", 1},
      {"verified with no count", R"({"errCode":0,"errMsg":"ok","dataDic":{"orderId":"o","productId":"p","iapId":201}})", false, "o", 0},
      {"verified with no product", R"({"errCode":0,"errMsg":"ok","dataDic":{"orderId":"o","iapId":201,"num":1}})", false, "o", 1},
      {"credited before, with an order", R"({"errCode":-3,"errMsg":"seen","dataDic":{"orderId":"o","num":0}})", true, "o", 0},
      {"credited before, no order", R"({"errCode":-3,"errMsg":"seen","dataDic":{"num":1}})", false, "", 1},
      {"another code keeps the defaults", R"({"errCode":1003,"errMsg":"bad","dataDic":{"orderId":"o","productId":"p","iapId":201,"num":1}})", false, "", 0},
      {"no code", R"({"dataDic":{"orderId":"o"}})", false, "", 0},
      {"an unreadable count", R"({"errCode":0,"errMsg":"ok","dataDic":{"orderId":"o","productId":"p","iapId":201,"num":"many"}})", false, "o", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Json reply = Reply(c.reply);
    auto parsed = QxPayRes_CheckGoogleIap::ParseByJsonData(&reply);
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->IsValid(), c.valid);
    EXPECT_EQ(parsed->orderId, c.orderId);
    EXPECT_EQ(parsed->num, c.num);
    // The flag follows the code alone: the row credited before without an order is invalid and
    // still reports true.
    EXPECT_EQ(parsed->IsServerAlreadyExchange(), parsed->errCode == -3);
  }
  EXPECT_EQ(QxPayRes_CheckGoogleIap::ParseByJsonData(nullptr), nullptr);
}

TEST_F(QxPayMessagesTest, TheServersAnnouncementsAreHandedOutOnceInOrder) {
  // One object may announce several products. The first gives A 5 and B 6, the second A 7 from
  // text, the third C with an unreadable id, and the bare string is skipped, which makes four
  // entries.
  Json reply = Reply(R"({"errCode":0,"errMsg":"ok","dataDic":{"orderId":"o","productId":"A","iapId":1,"num":1,
      "serverRefIapIdArray":[{"A":5,"B":6},{"A":"7"},{"C":"x"},"not an object"]}})");
  auto parsed = QxPayRes_CheckGoogleIap::ParseByJsonData(&reply);
  ASSERT_EQ(parsed->serverClickIapInfoList.size(), 4u);
  EXPECT_EQ(parsed->serverClickIapInfoList[1].productId, "B");
  EXPECT_EQ(parsed->serverClickIapInfoList[1].refIapId, 6);
  EXPECT_EQ(parsed->serverClickIapInfoList[3].refIapId, -1) << "an unreadable id";
  // Each call returns the first entry for the product that is not yet masked and then masks it, so
  // the two A entries come out as 5 and 7 and the third call finds none left and gives -1.
  EXPECT_EQ(parsed->GetServerRefIapIdAndMaskAsMatched("A"), 5);
  EXPECT_EQ(parsed->GetServerRefIapIdAndMaskAsMatched("A"), 7);
  EXPECT_EQ(parsed->GetServerRefIapIdAndMaskAsMatched("A"), -1);
  // B still yields its id because the calls for A masked A's entries and no others.
  EXPECT_EQ(parsed->GetServerRefIapId("B")->refIapId, 6);
}

TEST_F(QxPayMessagesTest, EveryOtherReplyReadsItsFieldsAndKeepsItsRule) {
  struct Case {
    const char* what;
    // Hides the reply class from the table, so one loop can run rows for five different classes.
    std::function<bool(const Json&)> valid;
    const char* reply;
    bool expected;
  };
  // These lambdas dereference the parse result without testing it, so every row in the table must
  // be an object and not JSON null.
  auto announce = [](const Json& j) { return QxPayRes_ClickBuyIapBtn::ParseByJsonData(&j)->IsValid(); };
  auto report = [](const Json& j) { return QxPayRes_ExchangeIapSuccess::ParseByJsonData(&j)->IsValid(); };
  auto aliBill = [](const Json& j) { return QxPayRes_AliPayCreateBill::ParseByJsonData(&j)->IsValid(); };
  auto aliPaid = [](const Json& j) { return QxPayRes_AliPayQueryPayResult::ParseByJsonData(&j)->IsValid(); };
  auto apple = [](const Json& j) { return QxPayRes_CheckIosIap::ParseByJsonData(&j)->IsValid(); };
  // The rules differ in small ways. An announcement or a new AliPay bill may have id 0, but a paid
  // AliPay bill may not, while its amount may be 0. A report needs nothing beyond its code. An App
  // Store reply stays valid with one entry that lacks a product id, and its list of credited
  // transactions may be empty but has to be present.
  const Case cases[] = {
      {"announce, id 0", announce, R"({"errCode":0,"dataDic":{"iapIdOrPromotionId":0,"productId":"p"}})", true},
      {"announce, id -1", announce, R"({"errCode":0,"dataDic":{"iapIdOrPromotionId":-1,"productId":"p"}})", false},
      {"announce, no product", announce, R"({"errCode":0,"dataDic":{"iapIdOrPromotionId":3}})", false},
      {"report", report, R"({"errCode":0})", true},
      {"report refused", report, R"({"errCode":1006})", false},
      {"AliPay bill", aliBill, R"({"errCode":0,"dataDic":{"billNo":0,"orderInfo":"i","sign":"s"}})", true},
      {"AliPay bill, no sign", aliBill, R"({"errCode":0,"dataDic":{"billNo":0,"orderInfo":"i"}})", false},
      {"AliPay paid", aliPaid, R"({"errCode":0,"dataDic":{"billNo":1,"productId":"p","iapId":1,"num":1,"realPaymentAmount":0}})", true},
      {"AliPay paid, bill 0", aliPaid, R"({"errCode":0,"dataDic":{"billNo":0,"productId":"p","iapId":1,"num":1}})", false},
      {"App Store, one entry", apple,
       R"({"errCode":0,"dataDic":{"receiptDic":{"in_app":[{"product_id":"p"},{"product_id":""}]},"alreadyExchangeArray":[]}})", true},
      {"App Store, no list of credited ones", apple, R"({"errCode":0,"dataDic":{"receiptDic":{"in_app":[{"product_id":"p"}]}}})", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.valid(Reply(c.reply)), c.expected);
  }

  // The id is 2^53 + 1 again, this time on the way in: it must be read as a 64-bit integer and not
  // through a double.
  Json wechat = Reply(R"({"errCode":0,"dataDic":{"billNo":9,"productId":"p","num":2,"amount":1.5,"iapId":9007199254740993,"orderId":"o"}})");
  auto query = QxPayRes_WeChatQueryBill::ParseByJsonData(&wechat);
  EXPECT_EQ(query->iapId, 9007199254740993LL);
  EXPECT_FLOAT_EQ(query->amount, 1.5f);

  // This reply has its array at the top level, with no errCode or dataDic around it. The entry
  // with an empty order id and the one with a count of 0 are dropped, leaving one of three. The
  // parser returns a list and not a pointer, so a null input gives an empty list.
  Json records = Reply(R"({"resultArray":[{"orderId":"o","productId":"p","num":1},{"orderId":"","productId":"p","num":1},{"orderId":"o2","productId":"p","num":0}]})");
  EXPECT_EQ(QxPayReq_QueryPayRecord::ParseByJsonData(&records).size(), 1u);
  EXPECT_TRUE(QxPayReq_QueryPayRecord::ParseByJsonData(nullptr).empty());

  Json rollback = Reply(R"({"errCode":0,"dataDic":{"resultArray":[{"billNo":4,"productId":"p","iapId":1,"payType":2},{"billNo":5,"productId":"p","iapId":1,"payType":0}]}})");
  auto bills = QxPayRes_QueryRollback::ParseByJsonData(&rollback);
  // Bill 5 has payType 0 and is left out of the report, and the bill that remains is reduced to
  // its number and payType.
  EXPECT_EQ(bills->ToDataDicForReportServer().dump(), R"({"rollbackArray":[{"billNo":4,"payType":2}]})");

  Json apps = Reply(R"({"errCode":0,"dataDic":{"receiptDic":{"in_app":[{"product_id":"p","transaction_id":"t","quantity":2}]},
      "alreadyExchangeArray":["t0","t0",7],"serverRefIapIdArray":[{"p":3}]}})");
  auto apple2 = QxPayRes_CheckIosIap::ParseByJsonData(&apps);
  // The repeated "t0" is kept once, and the number 7 is turned into text.
  EXPECT_EQ(apple2->alreadyExchangeList, (std::vector<std::string>{"t0", "7"}));
  EXPECT_EQ(apple2->appleInAppInfoList[0]->quantity, 2);
  EXPECT_EQ(apple2->GetServerRefIapIdAndMaskAsMatched("p"), 3);
  // The caller supplies the id, 201 here; the transaction id from the receipt takes the place of
  // the bill number.
  QxPayRecord record = apple2->appleInAppInfoList[0]->ToPayRecord(201);
  EXPECT_EQ(record.billNo, "t");
  EXPECT_EQ(record.payType, PAY_TYPE::PAY_TYPE_APPLE_STORE);
}

}  // namespace
}  // namespace nv1::game
