#pragma once
// Names the interface shares with the online services: the pay events of the event bus, the
// failure reason that means "the player has already been told", and the pay-server reply keys.
#include <string>
#include <string_view>

namespace nv1::game {

class QxUIDefine {
 public:
  static constexpr std::string_view EVENT_PAY_SUCCESS = "EVENT_PAY_SUCCESS";
  static constexpr std::string_view EVENT_PAY_FAILED = "EVENT_PAY_FAILED";
  static constexpr std::string_view PAY_FAILED_ALREADY_NOTIFIED = "AlreadyNotified";

  static inline const std::string KEY_ERROR_CODE = "errCode";
  static inline const std::string KEY_ERROR_MSG = "errMsg";
  static inline const std::string KEY_DATA_DIC = "dataDic";
};

}  // namespace nv1::game
