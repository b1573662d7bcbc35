// The HP bar's red layer trails the shown fraction at 0.6 a second of engine frame time.
#include "src/battle/QxHPBar.h"

#include <gtest/gtest.h>

#include "engine/core/Time.h"

namespace nv1::game {
namespace {

TEST(QxHPBarTest, TheRedTrailFallsFromOneToAHalfInAboutFiveSixthsOfASecond) {
  Time::ResetForTests();
  Time::BeginFrame(1.0 / 60);
  QxHPBar bar;
  bar.targetPercent = 0.5f;
  int frames = 0;
  while (bar.currentPercent != bar.targetPercent && frames < 1000) {
    bar.DoLogic();
    ++frames;
  }
  EXPECT_NEAR(frames / 60.0, 0.833, 0.025);  // 50 frames, one more for the rounding of 0.01 steps
  EXPECT_EQ(bar.currentPercent, 0.5f);  // never past the target
  bar.targetPercent = 0.8f;              // a heal: the trail rises back the same way
  bar.DoLogic();
  EXPECT_NEAR(bar.currentPercent, 0.51f, 1e-5);
  Time::ResetForTests();
}

}  // namespace
}  // namespace nv1::game
