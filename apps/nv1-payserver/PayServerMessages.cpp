/*
 * Answers one decoded message by its type, changing the PayServerState passed in. A purchase runs
 * through announcing (20101) or withdrawing (20102), receipt verification (20001), which uses up
 * an announcement and records an order, and the report (20002) that marks the order as credited.
 * Handlers throw Refusal for a bad request, and Handle turns it into an error reply. State is
 * changed after the last check that can refuse, so a refused message leaves it as it was. No lock
 * is taken here, so the caller must guard the state.
 */
#include "apps/nv1-payserver/PayServerMessages.h"

#include <ctime>

#include "engine/platform/Base64.h"
#include "engine/platform/ConstantTime.h"
#include "engine/platform/Hmac.h"

namespace nv1::payserver {

namespace {

using Json = PayServerMessages::Json;

// Thrown inside a handler for a reply that is an error code.
struct Refusal {
  int32_t code;
  std::string message;
};

Json Reply(int32_t code, const std::string& message, Json data = Json::object()) {
  Json j = Json::object();
  j["errCode"] = code;
  j["errMsg"] = message;
  j["dataDic"] = std::move(data);
  return j;
}

// Returns a reference into data, so the caller must keep data alive while using it.
const Json& Member(const Json& data, const char* key) {
  auto it = data.find(key);
  if (it == data.end()) throw Refusal{PayServerMessages::ErrMalformed, std::string("missing \"") + key + "\""};
  return *it;
}

std::string Text(const Json& data, const char* key) {
  const Json& v = Member(data, key);
  if (!v.is_string() || v.get_ref<const std::string&>().empty())
    throw Refusal{PayServerMessages::ErrMalformed, std::string("\"") + key + "\" must be a non-empty string"};
  return v.get<std::string>();
}

int64_t Integer(const Json& data, const char* key) {
  const Json& v = Member(data, key);
  if (!v.is_number_integer())
    throw Refusal{PayServerMessages::ErrMalformed, std::string("\"") + key + "\" must be an integer"};
  return v.get<int64_t>();
}

std::string UtcText(int64_t seconds) {
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm tm{};
  // gmtime_r fills the local tm, so concurrent calls share no buffer; 0 gives "1970-01-01
  // 00:00:00".
  gmtime_r(&t, &tm);
  char buffer[32];
  std::strftime(buffer, sizeof buffer, "%Y-%m-%d %H:%M:%S", &tm);
  return buffer;
}

Json OrderPayload(const VerifiedOrder& o) {
  Json d = Json::object();
  d["billNo"] = o.billNo;
  d["orderId"] = o.orderId;
  d["productId"] = o.productId;
  d["iapId"] = o.iapId;
  d["num"] = o.num;
  return d;
}

}  // namespace

std::string PayServerMessages::Sign(const std::string& receiptKey, const std::string& purchaseData) {
  // The tag covers the exact bytes of purchaseData, so the text must be sent as signed; the same
  // JSON with other spacing does not verify.
  HmacSha256::Tag tag = HmacSha256::Compute(AsBytes(receiptKey), AsBytes(purchaseData));
  return Base64::Encode(ByteSpan(tag.data(), tag.size()));
}

Json PayServerMessages::CheckReceipt(const Json& data, PayServerState& state) const {
  if (Integer(data, "platform") != 2) throw Refusal{ErrMalformed, "\"platform\" must be 2"};
  const int64_t iapId = Integer(data, "iapId");
  const std::string signature = Text(data, "dataSignature");
  const std::string purchaseData = Text(data, "purchaseData");
  if (Text(data, "packetName") != config_.packageName) throw Refusal{ErrWrongPackage, "wrong package name"};
  std::optional<ByteBuffer> sent = Base64::TryDecodeStrict(signature);
  // Computed over the raw text before it is parsed, so no field of the receipt is used until the
  // signature matches.
  HmacSha256::Tag expected = HmacSha256::Compute(AsBytes(config_.receiptKey), AsBytes(purchaseData));
  if (!sent || !ConstantTime::Equals(*sent, ByteSpan(expected.data(), expected.size())))
    throw Refusal{ErrBadSignature, "the receipt's signature does not match"};
  Json receipt = Json::parse(purchaseData, nullptr, false);
  if (receipt.is_discarded() || !receipt.is_object()) throw Refusal{ErrMalformed, "the receipt is not a JSON object"};
  const std::string orderId = Text(receipt, "orderId");
  const std::string productId = Text(receipt, "productId");
  // packetName above lies outside the signed text, so the name inside the receipt is checked as
  // well.
  if (Text(receipt, "packageName") != config_.packageName) throw Refusal{ErrWrongPackage, "wrong package name"};
  auto product = config_.products.find(productId);
  if (product == config_.products.end()) throw Refusal{ErrUnknownProduct, "unknown product " + productId};
  int32_t num = 1;
  if (auto q = receipt.find("quantity"); q != receipt.end()) {
    if (!q->is_number_integer() || q->get<int64_t>() < 1 || q->get<int64_t>() > 1000)
      throw Refusal{ErrMalformed, "\"quantity\" must be an integer from 1 to 1000"};
    num = q->get<int32_t>();
  }

  // The announcements still open, oldest first, each as {product: id}.
  Json refs = Json::array();
  // Gathered before an announcement is used up, so the reply also lists the one this order is
  // about to take.
  for (const Announcement& a : state.announcements) refs.push_back(Json{{a.productId, a.iapIdOrPromotionId}});
  if (VerifiedOrder* known = state.FindOrder(orderId)) {
    switch (state.repeatCheck) {
      case RepeatCheck::Already: {
        // The game reports a credit only once it has saved it: before that report the order is
        // verified again as it was (a game stopped between verification and save credits it then).
        if (known->reported) return Reply(ErrAlreadyCredited, "order already credited", OrderPayload(*known));
        Json payload = OrderPayload(*known);
        payload["serverRefIapIdArray"] = std::move(refs);
        return Reply(0, "ok", std::move(payload));
      }
      case RepeatCheck::Refuse: throw Refusal{ErrRepeatedReceipt, "receipt already verified"};
      // Goes on to the code for a new order, which gives the known id a new bill number and clears
      // its reported mark.
      case RepeatCheck::Fresh: break;
    }
  }
  // The oldest announcement of this product is used up.
  for (auto it = state.announcements.begin(); it != state.announcements.end(); ++it)
    if (it->productId == productId) {
      // erase invalidates the iterator, so the loop must end here. With two announcements of one
      // product, the second stays for the next receipt; with none, the order is accepted all the
      // same.
      state.announcements.erase(it);
      break;
    }
  // The bill number advances only when an order is written; an Already reply repeats the old one.
  VerifiedOrder order{orderId, productId, product->second, state.nextBillNo++, num, false};
  (void)iapId;  // the client's guess; the catalogue's id is the one that counts
  // Under Fresh the id may be known already; overwriting that order avoids a second entry for the
  // same id.
  if (VerifiedOrder* known = state.FindOrder(orderId))
    *known = order;
  else
    state.orders.push_back(order);
  Json payload = OrderPayload(order);
  payload["serverRefIapIdArray"] = std::move(refs);
  return Reply(0, "ok", std::move(payload));
}

Json PayServerMessages::Handle(const Json& request, PayServerState& state, int64_t nowSeconds) const {
  const Json empty = Json::object();
  auto dataIt = request.find("dataDic");
  // A missing or non-object dataDic becomes an empty object, so the handlers report the first
  // member they miss. empty is a named local because data refers to it.
  const Json& data = dataIt != request.end() && dataIt->is_object() ? *dataIt : empty;
  auto typeIt = request.find("type");
  if (typeIt == request.end() || !typeIt->is_number_integer()) return Reply(ErrMalformed, "missing \"type\"");
  const int64_t type = typeIt->get<int64_t>();
  try {
    switch (type) {
      // The log text must be there but changes no state.
      case 99:
        (void)Text(data, "log");
        return Reply(0, "ok");
      case 1006: {
        Json d = Json::object();
        d["opCode"] = 0;
        d["time"] = nowSeconds;
        d["strTime"] = UtcText(nowSeconds);
        d["tip"] = "";
        d["qorCheckSpeedRate"] = 0;
        d["qorHeartbeatInterval"] = 60;
        d["qorMaxHeartbeatFailedNum"] = 5;
        d["qorIsKickOut"] = false;
        d["qorKickOutCount"] = 0;
        return Reply(0, "ok", std::move(d));
      }
      case 20101: {
        const std::string productId = Text(data, "productId");
        const int64_t id = Integer(data, "iapIdOrPromotionId");
        if (Integer(data, "payType") != 2) throw Refusal{ErrMalformed, "\"payType\" must be 2"};
        if (!config_.products.contains(productId)) throw Refusal{ErrUnknownProduct, "unknown product " + productId};
        // Repeats are not merged: announcing a product twice adds two entries, and each can be
        // used up by one receipt.
        state.announcements.push_back({productId, id});
        Json d = Json::object();
        d["iapIdOrPromotionId"] = id;
        d["serverTime"] = nowSeconds;
        d["productId"] = productId;
        return Reply(0, "ok", std::move(d));
      }
      case 20102: {
        const std::string productId = Text(data, "productId");
        const int64_t id = Integer(data, "iapIdOrPromotionId");
        // Both product and id must match, and the oldest such entry goes. Finding none is still
        // answered 0, so a repeated message gets the same reply.
        for (auto it = state.announcements.begin(); it != state.announcements.end(); ++it)
          if (it->productId == productId && it->iapIdOrPromotionId == id) {
            state.announcements.erase(it);
            break;
          }
        return Reply(0, "ok");
      }
      case 20001: return CheckReceipt(data, state);
      case 20002: {
        if (Integer(data, "payType") != 2) throw Refusal{ErrMalformed, "only store purchases (payType 2) are reported"};
        Json receipt = Json::parse(Text(data, "purchaseData"), nullptr, false);
        if (receipt.is_discarded() || !receipt.is_object()) throw Refusal{ErrMalformed, "the receipt is not a JSON object"};
        VerifiedOrder* order = state.FindOrder(Text(receipt, "orderId"));
        if (!order) throw Refusal{ErrUnknownOrder, "no verified order with that id"};
        // From here on a repeated receipt under RepeatCheck::Already is answered with
        // ErrAlreadyCredited instead of 0. Reporting twice changes nothing.
        order->reported = true;
        return Reply(0, "ok");
      }
      default: return Reply(ErrUnknownType, "unknown message type " + std::to_string(type));
    }
  } catch (const Refusal& r) {
    return Reply(r.code, r.message);
  }
}

}  // namespace nv1::payserver
