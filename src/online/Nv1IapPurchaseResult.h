#pragma once
// The outcome of one purchase and the text for the player (empty when nothing is to be shown).
#include <string>
#include <utility>

namespace nv1::game {

enum class Nv1IapPurchaseStatus { Succeeded = 0, Cancelled = 1, Unavailable = 2, Failed = 3 };

class Nv1IapPurchaseResult {
 public:
  explicit Nv1IapPurchaseResult(Nv1IapPurchaseStatus status, std::string message = {})
      : status_(status), message_(std::move(message)) {}

  Nv1IapPurchaseStatus Status() const { return status_; }
  const std::string& Message() const { return message_; }

 private:
  Nv1IapPurchaseStatus status_;
  std::string message_;
};

}  // namespace nv1::game
