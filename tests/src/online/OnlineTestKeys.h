#pragma once
// The message key for tests of the pay-server envelope: the demo value the package ships, so
// the known-answer bodies below match what a local pay server reads.
#include <gtest/gtest.h>

#include <string>

#include "src/online/QxAESHelper.h"

namespace nv1::game::testing {

inline const std::string kMessageKey = "wexlomarbidquent";

// Installs the message key and forgets it afterwards.
class MessageKeyTest : public ::testing::Test {
 protected:
  void SetUp() override { QxAESHelper::SetKey(kMessageKey); }
  void TearDown() override { QxAESHelper::ResetForTests(); }
};

}  // namespace nv1::game::testing
