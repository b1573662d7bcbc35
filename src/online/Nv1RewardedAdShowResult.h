#pragma once
// How showing a rewarded advert ended, with a developer-facing description the caller logs.
#include <cstdint>
#include <string>

namespace nv1::game {

enum class Nv1RewardedAdShowStatus : int32_t { Completed = 0, Cancelled = 1, Unavailable = 2, Failed = 3 };

class Nv1RewardedAdShowResult {
 public:
  Nv1RewardedAdShowResult(Nv1RewardedAdShowStatus status, std::string message)
      : status_(status), message_(std::move(message)) {}
  Nv1RewardedAdShowStatus Status() const { return status_; }
  const std::string& Message() const { return message_; }

 private:
  Nv1RewardedAdShowStatus status_;
  std::string message_;
};

}  // namespace nv1::game
