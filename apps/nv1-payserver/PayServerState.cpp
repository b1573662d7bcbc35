/*
 * Turns the pay server's state into JSON text and back, and keeps it in a file. Save goes through
 * ToJson and replaces the file; Load parses the text and hands it to FromJson, which checks it and
 * builds the state. The text names of RepeatCheck tie the two directions together, so a field or
 * mode added on one side has to be added on the other. Errors met while reading leave as
 * InvalidDataError, with Load adding the file's name.
 */
#include "apps/nv1-payserver/PayServerState.h"

#include <cstring>
#include <fstream>
#include <sstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/Errors.h"
#include "engine/platform/Bytes.h"

namespace nv1::payserver {

std::optional<RepeatCheck> PayServerState::ParseRepeatCheck(const std::string& text) {
  if (text == "already") return RepeatCheck::Already;
  if (text == "fresh") return RepeatCheck::Fresh;
  if (text == "refuse") return RepeatCheck::Refuse;
  return std::nullopt;
}

// The inverse of ParseRepeatCheck: a name returned here that the parser doesn't accept would make
// a saved state fail to load.
const char* PayServerState::RepeatCheckName(RepeatCheck mode) {
  switch (mode) {
    case RepeatCheck::Already: return "already";
    case RepeatCheck::Fresh: return "fresh";
    case RepeatCheck::Refuse: return "refuse";
  }
  return "already";
}

// The pointer goes into the `orders` vector, so adding or removing orders can leave it dangling;
// use it before changing the list. Null means no order has this id.
VerifiedOrder* PayServerState::FindOrder(const std::string& orderId) {
  for (VerifiedOrder& o : orders)
    if (o.orderId == orderId) return &o;
  return nullptr;
}

PayServerState::Json PayServerState::ToJson() const {
  Json j = Json::object();
  j["nextBillNo"] = nextBillNo;
  j["repeatCheck"] = RepeatCheckName(repeatCheck);
  j["announcements"] = Json::array();
  for (const Announcement& a : announcements)
    j["announcements"].push_back({{"productId", a.productId}, {"iapIdOrPromotionId", a.iapIdOrPromotionId}});
  j["orders"] = Json::array();
  for (const VerifiedOrder& o : orders)
    j["orders"].push_back({{"orderId", o.orderId},
                           {"productId", o.productId},
                           {"iapId", o.iapId},
                           {"billNo", o.billNo},
                           {"num", o.num},
                           {"reported", o.reported}});
  return j;
}

PayServerState PayServerState::FromJson(const Json& json) {
  try {
    PayServerState s;
    if (!json.is_object()) throw InvalidDataError("the state is not a JSON object");
    // A missing key takes the default, while a value of the wrong type throws the library's
    // exception, rethrown below as InvalidDataError.
    s.nextBillNo = json.value("nextBillNo", 1);
    if (s.nextBillNo < 1) throw InvalidDataError("\"nextBillNo\" must be 1 or more");
    if (auto mode = ParseRepeatCheck(json.value("repeatCheck", std::string("already"))))
      s.repeatCheck = *mode;
    else
      throw InvalidDataError("\"repeatCheck\" is already, fresh or refuse");
    for (const Json& a : json.value("announcements", Json::array()))
      s.announcements.push_back({a.at("productId").get<std::string>(), a.at("iapIdOrPromotionId").get<int64_t>()});
    for (const Json& o : json.value("orders", Json::array())) {
      // The ids and the bill number must be present; `num` and `reported` may be absent and then
      // read as 1 and false.
      VerifiedOrder order{o.at("orderId").get<std::string>(), o.at("productId").get<std::string>(),
                          o.at("iapId").get<int64_t>(),       o.at("billNo").get<int32_t>(),
                          o.value("num", 1),                  o.value("reported", false)};
      if (order.orderId.empty()) throw InvalidDataError("an order has an empty \"orderId\"");
      s.orders.push_back(std::move(order));
    }
    return s;
  } catch (const nlohmann::json::exception& e) {
    throw InvalidDataError(std::string("the state is malformed: ") + e.what());
  }
}

PayServerState PayServerState::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Only a file that doesn't exist gives a fresh state. Starting empty over one that exists but
  // can't be opened would let a later Save replace its contents.
  if (!in) {
    if (!std::filesystem::exists(file)) return PayServerState{};
    throw InvalidDataError("[nv1-payserver] cannot read the state file " + file.string());
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    // FromJson converts the library's exceptions itself, so the first handler sees only text that
    // fails to parse.
    return FromJson(Json::parse(text.str()));
  } catch (const nlohmann::json::exception& e) {
    throw InvalidDataError("[nv1-payserver] the state file " + file.string() + " is not JSON: " + e.what());
  } catch (const InvalidDataError& e) {
    throw InvalidDataError("[nv1-payserver] the state file " + file.string() + ": " + e.what());
  }
}

void PayServerState::Save(const std::filesystem::path& file) const {
  const std::string text = ToJson().dump(2) + "\n";
  if (auto failure = AtomicFile::Replace(file, AsBytes(text)))
    throw IOError("[nv1-payserver] " + failure->step + " " + failure->path + ": " + std::strerror(failure->error));
}

}  // namespace nv1::payserver
