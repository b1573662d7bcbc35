#pragma once
// An entry of the player state's notice queue, which the city screen shows one at a time: a
// message, a newly opened fame title or a refund reward. Entries are told apart by identity.
#include <cstdint>
#include <memory>
#include <string>

namespace nv1::game {

class QxAchievement;

enum class Nv1ReadyViewKind : int32_t { Message = 0, Achievement = 1, RefundReward = 2 };

class Nv1ReadyMessage {
 public:
  std::string title;
  std::string message;

  Nv1ReadyMessage(std::string title_, std::string message_) : title(std::move(title_)), message(std::move(message_)) {}
};

class Nv1ReadyViewRequest {
 public:
  Nv1ReadyViewKind kind = Nv1ReadyViewKind::Message;
  std::shared_ptr<Nv1ReadyMessage> message;      // for Message
  std::shared_ptr<QxAchievement> achievement;    // for Achievement
  int32_t refundPwr = 0;                         // CP, for RefundReward
  int32_t refundMoney = 0;                       // for RefundReward

  static std::shared_ptr<Nv1ReadyViewRequest> CreateMessage(std::shared_ptr<Nv1ReadyMessage> message) {
    auto request = std::make_shared<Nv1ReadyViewRequest>();
    request->kind = Nv1ReadyViewKind::Message;
    request->message = std::move(message);
    return request;
  }
  static std::shared_ptr<Nv1ReadyViewRequest> CreateAchievement(std::shared_ptr<QxAchievement> achievement) {
    auto request = std::make_shared<Nv1ReadyViewRequest>();
    request->kind = Nv1ReadyViewKind::Achievement;
    request->achievement = std::move(achievement);
    return request;
  }
  static std::shared_ptr<Nv1ReadyViewRequest> CreateRefundReward(int32_t ownerPwr, int32_t ownerMoney) {
    auto request = std::make_shared<Nv1ReadyViewRequest>();
    request->kind = Nv1ReadyViewKind::RefundReward;
    request->refundPwr = ownerPwr;
    request->refundMoney = ownerMoney;
    return request;
  }
};

}  // namespace nv1::game
