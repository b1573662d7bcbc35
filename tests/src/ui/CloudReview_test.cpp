/*
 * Checks how Initialize turns two stored settings into the static flags that decide whether a
 * review prompt may appear in this run. Each case clears the store, writes its answers, resets the
 * statics and initializes again, in that order. The last prompt time is compared with the start of
 * the fixture clock's current day.
 */
#include "src/ui/CloudReview.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/core/StoredSettings.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

class CloudReviewTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    // The start of the day depends on the time zone. UTC puts it at exactly 1704067200, the number
    // the cases are built around.
    setenv("TZ", "UTC", 1);
    StoredSettings::ResetForTests();
    StoredSettings::Open(data_.path().string());
    CloudReview::ResetForTests();
  }
  void TearDown() override {
    unsetenv("TZ");
    StoredSettings::ResetForTests();
    CloudReview::ResetForTests();
    EngineFixture::TearDown();
  }
  testing::TempDirectory data_;
};

// The fixture's clock starts at 2024-01-01 00:00:00 UTC (1704067200).
TEST_F(CloudReviewTest, TheStoredAnswersDecideWhetherThisRunMayAsk) {
  struct Case {
    const char* name;
    std::optional<int> canRate;
    std::optional<std::string> lastRateTime;
    bool expectCanRate;
    double expectLastRateTime;
    bool expectUsedUp;
  };
  // A prompt at or after midnight uses up the run's chance, even one in the future: 1704067199.5
  // is half a second early and gives false, 1704067200 gives true. Text that is no number reads as
  // 0.
  const Case cases[] = {
      {"nothing stored", std::nullopt, std::nullopt, false, 0, false},
      {"allowed, never prompted", 3, std::nullopt, true, 0, false},
      {"prompted late yesterday", 1, "1704067199.5", true, 1704067199.5, false},
      {"prompted later today", 1, "1704100000", true, 1704100000, true},
      {"prompted at the day's start", 0, "1704067200", false, 1704067200, true},
      {"prompted in the future", 1, " 1.8e9 ", true, 1.8e9, true},
      {"far beyond the calendar", 1, "1e300", true, 1e300, true},
      {"far before the calendar", 1, "-1e300", true, -1e300, false},
      {"zero", 1, "0", true, 0, false},
      {"not a number", 1, "soon", true, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Rows without a value test a missing key, so nothing from the row before may remain.
    StoredSettings::DeleteAll();
    if (c.canRate) StoredSettings::SetInt("is_can_rate", *c.canRate);
    if (c.lastRateTime) StoredSettings::SetString("last_rate_time", *c.lastRateTime);
    CloudReview::ResetForTests();
    CloudReview::Initialize();
    EXPECT_TRUE(CloudReview::isInitialized);
    EXPECT_EQ(CloudReview::isCanRate, c.expectCanRate);
    EXPECT_DOUBLE_EQ(CloudReview::lastRateTime, c.expectLastRateTime);
    EXPECT_EQ(CloudReview::isRateRemindThisTime, c.expectUsedUp);
  }
}

}  // namespace
}  // namespace nv1::game
