#pragma once
// What the pay server remembers: the purchases announced and not yet withdrawn or used, the
// orders it has verified (and whether their credit was reported), the next bill number, and how
// a repeated receipt check is answered. Kept in a JSON file when the server is given one:
// written whole (atomically) after every change, read at start; a file it cannot read stops
// the start and is left as it is.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace nv1::payserver {

// How a receipt check for an order verified before is answered.
enum class RepeatCheck {
  Already,  // errCode -3 with the order's payload once its credit was reported; before, verified again
  Fresh,    // verified again as new, with a new bill number (a server that forgot)
  Refuse,   // an error code without payload
};

struct Announcement {
  std::string productId;
  int64_t iapIdOrPromotionId = -1;
};

struct VerifiedOrder {
  std::string orderId;
  std::string productId;
  int64_t iapId = -1;
  int32_t billNo = 0;
  int32_t num = 1;
  bool reported = false;
};

class PayServerState {
 public:
  using Json = nlohmann::ordered_json;

  std::vector<Announcement> announcements;  // oldest first
  std::vector<VerifiedOrder> orders;        // in the order verified
  int32_t nextBillNo = 1;
  RepeatCheck repeatCheck = RepeatCheck::Already;

  VerifiedOrder* FindOrder(const std::string& orderId);

  Json ToJson() const;
  // Raises InvalidDataError naming what is wrong.
  static PayServerState FromJson(const Json& json);
  static std::optional<RepeatCheck> ParseRepeatCheck(const std::string& text);
  static const char* RepeatCheckName(RepeatCheck mode);

  // Reads the file, or a fresh state when there is none; raises InvalidDataError (naming the
  // file) for one it cannot read.
  static PayServerState Load(const std::filesystem::path& file);
  // Raises IOError naming the file when it cannot be replaced.
  void Save(const std::filesystem::path& file) const;
};

}  // namespace nv1::payserver
