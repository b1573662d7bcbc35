#pragma once
// Keys for tests of the table container. Test values only: the game's come from settings.
#include <gtest/gtest.h>

#include <exception>
#include <string>

#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/Nv1SaveCodec.h"

namespace nv1::game::testing {

inline Nv1DataKeys TestDataKeys() {
  // Master keys: the bytes 0..31 and 32..63.
  return {"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", "ICEiIyQlJicoKSorLC0uLzAxMjM0NTY3ODk6Ozw9Pj8=",
          "nv1-test-enc", "nv1-test-auth"};
}

// Save keys for tests: the bytes 64..95 and 96..127.
inline Nv1SaveKeys TestSaveKeys() {
  return {"QEFCQ0RFRkdISUpLTE1OT1BRUlNUVVZXWFlaW1xdXl8=", "YGFiY2RlZmdoaWprbG1ub3BxcnN0dXZ3eHl6e3x9fn8="};
}

// Installs the test keys and restores the table statics afterwards.
class DataKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { Nv1DataCodec::SetKeys(TestDataKeys()); }
  void TearDown() override {
    Nv1DataCodec::ResetForTests();
    Nv1DataFile::ResetForTests();
  }
};

// The message of the exception nested in `e`, or "" when there is none.
inline std::string NestedMessage(const std::exception& e) {
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& inner) {
    return inner.what();
  }
  return "";
}

// Runs `f`, which must throw E; returns the message.
template <typename E, typename F>
std::string MessageOf(F&& f) {
  try {
    f();
  } catch (const E& e) {
    return e.what();
  }
  ADD_FAILURE() << "expected an exception";
  return "";
}

}  // namespace nv1::game::testing
