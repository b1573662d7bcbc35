#include "src/city/Nv1GangViewController.h"

#include <gtest/gtest.h>

#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangRoleView.h"
#include "src/city/Nv1GangWarehouseView.h"
#include "support/GoldenImage.h"
#include "tests/src/city/GangFixture.h"

namespace nv1::game {
namespace {

class GangScreenTest : public testing::GangFixture {};

TEST_F(GangScreenTest, TheScreenLooksAsDrawnInEnglishAndArabic) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    TearDown();
    SetUp();
    OpenMapAfterFirstWin(nullptr, language);
    Nv1GangViewController* gang = OpenGang();
    ASSERT_TRUE(gang);
    StepFrames(40);
    const std::filesystem::path png = data_.path() / "gang.png";
    Screenshot(png);
    nv1::testing::ExpectMatchesGolden(png.string(), std::string("city/gang_") + language + ".png");
  }
}

}  // namespace
}  // namespace nv1::game
