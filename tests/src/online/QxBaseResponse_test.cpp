/*
 * Pins down how a server reply becomes a response object. The error code and message are read from
 * the JSON by two static parsers that tolerate odd input, and the code then decides whether the
 * payload is handed to the derived class. OrderResponse stands in for such a class and counts its
 * payload reads, so a skipped payload can be told from one that was read and found empty. The
 * tables feed literal JSON to each parser alone first, then to the full path through
 * ParseByJsonData.
 */
#include "src/online/QxBaseResponse.h"

#include <gtest/gtest.h>

namespace nv1::game {
namespace {

using Json = QxBaseResponse::Json;

// A response class as the message catalogue writes them: one payload field and a rule.
class OrderResponse : public QxBaseResponse {
 public:
  using QxBaseResponse::QxBaseResponse;
  bool IsValid() const override { return errCode == 0 && !orderId.empty(); }
  void InitFromJson(const Json& dataDic) override {
    ++payloadReads;
    orderId = dataDic.value("orderId", "");
  }
  // The class is named explicitly because a static method of the base cannot tell which derived
  // class it was called through.
  static std::unique_ptr<OrderResponse> ParseByJsonData(const Json* json) { return ParseByJsonDataAs<OrderResponse>(json); }

  std::string orderId;
  int payloadReads = 0;
};

Json Parse(std::string_view text) { return Json::parse(text); }

// -10001 means there was no errCode to read, which covers a null or non-object root, and -1 means
// one was there but does not convert to an int. Text may carry spaces, thousands separators or
// parentheses for a negative, so "(5)" gives -5. 2.0 passes because it has no fraction, while
// 2147483648 is one past the largest 32-bit int and gives -1.
TEST(QxBaseResponseTest, ErrCodeIsReadLenientlyWithItsOwnCodesForMissingAndUnreadable) {
  struct Case { const char* json; int code; };
  const Case cases[] = {
      {"null", -10001},
      {"{}", -10001},
      {"[0]", -10001},
      {"{\"errcode\":0}", -10001},  // names are matched exactly
      {"{\"errCode\":0}", 0},
      {"{\"errCode\":-3}", -3},
      {"{\"errCode\":\"12\"}", 12},
      {"{\"errCode\":\" 7 \"}", 7},
      {"{\"errCode\":\"1,000\"}", 1000},
      {"{\"errCode\":\"(5)\"}", -5},
      {"{\"errCode\":2.0}", 2},
      {"{\"errCode\":\"abc\"}", -1},
      {"{\"errCode\":null}", -1},
      {"{\"errCode\":\"\"}", -1},
      {"{\"errCode\":1.5}", -1},
      {"{\"errCode\":2147483648}", -1},
      {"{\"errCode\":true}", -1},
      {"{\"errCode\":{}}", -1},
  };
  EXPECT_EQ(QxBaseResponse::ParseErrCode(nullptr), -10001);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Json json = Parse(c.json);
    EXPECT_EQ(QxBaseResponse::ParseErrCode(&json), c.code);
  }
}

// C0 stands for no JSON at all, C1 for an object without errMsg, and C2 for an errMsg that is null
// or empty. A single space is not empty and is kept, and the number 404 becomes its text.
TEST(QxBaseResponseTest, ErrMsgTellsWhichPartWasMissing) {
  struct Case { const char* json; std::string message; };
  const Case cases[] = {
      {"null", "Unknown Error[C0]!"},
      {"{}", "Unknown Error[C1]!"},
      {"{\"errCode\":0,\"errMsg\":null}", "Unknown Error[C2]!"},
      {"{\"errCode\":0,\"errMsg\":\"\"}", "Unknown Error[C2]!"},
      {"{\"errMsg\":\"订单已处理\"}", "订单已处理"},
      {"{\"errMsg\":\" \"}", " "},
      {"{\"errMsg\":404}", "404"},
  };
  EXPECT_EQ(QxBaseResponse::ParseErrMsg(nullptr), "Unknown Error[C0]!");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Json json = Parse(c.json);
    EXPECT_EQ(QxBaseResponse::ParseErrMsg(&json), c.message);
  }
}

// The read needs both a code of 0 and a dataDic; the message plays no part, as the second row
// shows. With code 0 and no dataDic the object still exists, but its empty orderId makes IsValid
// false.
TEST(QxBaseResponseTest, ThePayloadIsReadOnlyForASuccessfulReply) {
  struct Case { const char* json; int code; std::string message; bool read; };
  const Case cases[] = {
      {"{\"errCode\":0,\"errMsg\":\"ok\",\"dataDic\":{\"orderId\":\"A1\"}}", 0, "ok", true},
      {"{\"errCode\":\"0\",\"errMsg\":\"\",\"dataDic\":{\"orderId\":\"A1\"}}", 0, "Unknown Error[C2]!", true},
      {"{\"errCode\":0,\"errMsg\":\"ok\"}", 0, "ok", false},
      {"{\"errCode\":7,\"errMsg\":\"no\",\"dataDic\":{\"orderId\":\"A1\"}}", 7, "no", false},
      {"{\"errCode\":-3,\"errMsg\":\"again\",\"dataDic\":{\"orderId\":\"A1\"}}", -3, "again", false},
      {"{\"errMsg\":\"x\",\"dataDic\":{\"orderId\":\"A1\"}}", -10001, "x", false},
      {"{\"errCode\":\"abc\",\"dataDic\":{\"orderId\":\"A1\"}}", -1, "Unknown Error[C1]!", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    Json json = Parse(c.json);
    std::unique_ptr<OrderResponse> r = OrderResponse::ParseByJsonData(&json);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->errCode, c.code);
    EXPECT_EQ(r->errMsg, c.message);
    EXPECT_EQ(r->payloadReads, c.read ? 1 : 0);
    EXPECT_EQ(r->orderId, c.read ? "A1" : "");
    EXPECT_EQ(r->IsValid(), c.read);
  }
  // No JSON gives a null pointer here, although ParseErrCode turns the same input into -10001, so
  // the result has to be tested before use.
  Json none;  // JSON null
  EXPECT_EQ(OrderResponse::ParseByJsonData(nullptr), nullptr);
  EXPECT_EQ(OrderResponse::ParseByJsonData(&none), nullptr);

  // A class that also reads the payload of an order credited before (-3) says so.
  Json again = Parse("{\"errCode\":-3,\"dataDic\":{\"orderId\":\"A1\"}}");
  // The second argument lists the codes that let the payload through. It does not change validity:
  // OrderResponse still asks for errCode 0.
  auto r = QxBaseResponse::ParseByJsonDataAs<OrderResponse>(&again, {0, -3});
  EXPECT_EQ(r->orderId, "A1");
  // The base itself is never valid.
  EXPECT_FALSE(QxBaseResponse(0, "ok").IsValid());
}

}  // namespace
}  // namespace nv1::game
