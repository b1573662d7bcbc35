/*
 * Reads fault rules from JSON, writes them back and picks the one that fires for a request. Parse
 * checks a whole batch before the list changes, and Take walks the list in order, so earlier rules
 * have priority. There is no lock here; PayServer calls in with mutex_ held. The effect of a rule
 * is carried out by HandlePay, which gets a copy of it.
 */
#include "apps/nv1-payserver/PayServerFaults.h"

#include <set>

#include "engine/core/Errors.h"

namespace nv1::payserver {

namespace {

// HandlePay must have a branch for each of these names; one without a branch would be accepted
// here and send an undamaged body.
const std::set<std::string> kBodies{"empty", "not-base64", "not-gzip", "not-json", "truncated", "oversized"};

int32_t Int(const FaultRule::Json& json, const char* key, int32_t low, int32_t high) {
  const auto& v = json.at(key);
  // The range is checked on the 64-bit value, before the narrowing below could change it.
  if (!v.is_number_integer() || v.get<int64_t>() < low || v.get<int64_t>() > high)
    throw InvalidDataError(std::string("fault rule: \"") + key + "\" must be an integer from " + std::to_string(low) +
                           " to " + std::to_string(high));
  return v.get<int32_t>();
}

}  // namespace

FaultRule FaultRule::FromJson(const Json& json) {
  if (!json.is_object()) throw InvalidDataError("fault rule: each rule is a JSON object");
  FaultRule r;
  for (const auto& [key, value] : json.items()) {
    if (key == "type") {
      r.type = Int(json, "type", INT32_MIN, INT32_MAX);
    } else if (key == "listener") {
      if (!value.is_string() || (value != "main" && value != "fallback"))
        throw InvalidDataError("fault rule: \"listener\" is \"main\" or \"fallback\"");
      r.listener = value.get<std::string>();
    } else if (key == "count") {
      // -1 cannot be written in a rule: leaving count out is how a rule fires every time.
      r.count = Int(json, "count", 1, INT32_MAX);
    } else if (key == "delayMs") {
      r.delayMs = Int(json, "delayMs", 0, 600000);
    } else if (key == "status") {
      r.status = Int(json, "status", 100, 599);
    } else if (key == "drop") {
      if (!value.is_boolean()) throw InvalidDataError("fault rule: \"drop\" is true or false");
      r.drop = value.get<bool>();
    } else if (key == "body") {
      if (!value.is_string() || !kBodies.contains(value.get<std::string>()))
        throw InvalidDataError(
            "fault rule: \"body\" is one of empty, not-base64, not-gzip, not-json, truncated, oversized");
      r.body = value.get<std::string>();
    } else if (key == "trickleMs") {
      r.trickleMs = Int(json, "trickleMs", 1, 60000);
    } else if (key == "override") {
      if (!value.is_object()) throw InvalidDataError("fault rule: \"override\" is a JSON object");
      // Override walks dataDic member by member, so it must be an object. The contains test comes
      // first because a const object must not be indexed by an absent name.
      if (value.contains("dataDic") && !value["dataDic"].is_object())
        throw InvalidDataError("fault rule: \"override\".\"dataDic\" is a JSON object");
      r.override_ = value;
    } else {
      throw InvalidDataError("fault rule: unknown member \"" + key + "\"");
    }
  }
  return r;
}

FaultRule::Json FaultRule::ToJson() const {
  Json j = Json::object();
  if (type) j["type"] = *type;
  if (listener) j["listener"] = *listener;
  // Fields at their defaults are left out, so FromJson can read the result again; it would refuse
  // a count of -1.
  if (count >= 0) j["count"] = count;
  if (delayMs) j["delayMs"] = delayMs;
  if (status) j["status"] = status;
  if (drop) j["drop"] = true;
  if (!body.empty()) j["body"] = body;
  if (trickleMs) j["trickleMs"] = trickleMs;
  if (override_) j["override"] = *override_;
  return j;
}

std::string FaultRule::Describe() const {
  std::string d;
  auto add = [&d](const std::string& part) { d += (d.empty() ? "" : "+") + part; };
  if (delayMs) add("delay " + std::to_string(delayMs) + " ms");
  if (status) add("status " + std::to_string(status));
  if (drop) add("drop");
  if (!body.empty()) add("body " + body);
  if (trickleMs) add("trickle " + std::to_string(trickleMs) + " ms");
  if (override_) add("override");
  // A rule with no effect still fires and uses its count: with count 2 ahead of a status rule, it
  // lets two requests through first.
  return d.empty() ? "none" : d;
}

std::vector<FaultRule> PayServerFaults::Parse(const Json& rules) {
  std::vector<FaultRule> parsed;
  if (rules.is_array()) {
    for (const Json& r : rules) parsed.push_back(FaultRule::FromJson(r));
  } else {
    parsed.push_back(FaultRule::FromJson(rules));
  }
  return parsed;
}

void PayServerFaults::Replace(const Json& rules) { rules_ = Parse(rules); }

void PayServerFaults::Add(const Json& rules) {
  for (FaultRule& r : Parse(rules)) rules_.push_back(std::move(r));
}

std::optional<FaultRule> PayServerFaults::Take(int32_t type, const std::string& listener) {
  for (auto it = rules_.begin(); it != rules_.end(); ++it) {
    if (it->type && *it->type != type) continue;
    if (it->listener && *it->listener != listener) continue;
    FaultRule fired = *it;
    // erase invalidates the iterator, so the copy is made before. A count of 2 goes to 1, then to
    // 0 and the rule is removed; -1 is left alone.
    if (it->count > 0 && --it->count == 0) rules_.erase(it);
    return fired;
  }
  return std::nullopt;
}

PayServerFaults::Json PayServerFaults::ToJson() const {
  Json j = Json::array();
  for (const FaultRule& r : rules_) j.push_back(r.ToJson());
  return j;
}

}  // namespace nv1::payserver
