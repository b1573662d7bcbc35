#pragma once
// Faults the pay server injects by rule, to show what a client does with a bad server. A rule
// names what it matches (a message type, a listener; both optional) and how often it fires (a
// count, or every time), and what it does:
//
//   {"type": 20001, "listener": "main", "count": 1,
//    "delayMs": 8000,            wait this long before answering (past a client's time-out)
//    "status": 503,              answer with this HTTP status and no body, without handling it
//    "drop": true,               handle it, send the head of the reply and close the connection
//    "body": "not-json",         handle it and send a damaged 200 body: "empty", "not-base64",
//                                "not-gzip", "not-json", "truncated" (half the body) or
//                                "oversized" (2 MiB)
//    "trickleMs": 200,           send the reply one byte every this many milliseconds
//    "override": {"errCode": -3, "errMsg": "...", "dataDic": {"orderId": "x"}}
//                                replace the reply's code and message and set payload members}
//
// The first rule that matches and still has a count left fires; a rule without "count" fires
// every time. Rules and their counts are guarded by the server's lock.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nv1::payserver {

struct FaultRule {
  using Json = nlohmann::ordered_json;

  std::optional<int32_t> type;
  std::optional<std::string> listener;
  int32_t count = -1;  // firings left; -1 for every time
  int32_t delayMs = 0;
  int32_t status = 0;
  bool drop = false;
  std::string body;
  int32_t trickleMs = 0;
  std::optional<Json> override_;

  // Raises InvalidDataError naming the member for a rule it cannot read.
  static FaultRule FromJson(const Json& json);
  Json ToJson() const;
  // A short name of what the rule does, for the request log.
  std::string Describe() const;
};

class PayServerFaults {
 public:
  using Json = nlohmann::ordered_json;

  // A JSON array of rules, or one rule object; all or nothing.
  void Replace(const Json& rules);
  void Add(const Json& rules);
  void Clear() { rules_.clear(); }
  // The rule that fires for this request (its count taken), or none.
  std::optional<FaultRule> Take(int32_t type, const std::string& listener);
  Json ToJson() const;

 private:
  static std::vector<FaultRule> Parse(const Json& rules);
  std::vector<FaultRule> rules_;
};

}  // namespace nv1::payserver
