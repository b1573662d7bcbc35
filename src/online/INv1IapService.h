#pragma once
// The purchase service the bank screen buys through. The city hands it to the bank when the
// bank opens and refuses to open the bank without one; its operations come with the bank.
namespace nv1::game {

class INv1IapService {
 public:
  virtual ~INv1IapService() = default;
};

}  // namespace nv1::game
