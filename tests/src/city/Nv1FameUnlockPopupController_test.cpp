#include "src/city/Nv1FameUnlockPopupController.h"

#include <gtest/gtest.h>

#include "engine/ui/Text.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "support/GoldenImage.h"
#include "tests/src/city/FameFixture.h"

namespace nv1::game {
namespace {

class FameUnlockPopupTest : public testing::FameFixture {};

// A title the player state queues: the map shows its popup over the live map with the sound of
// a new title, and a tap anywhere takes it away and out of the queue.
TEST_F(FameUnlockPopupTest, TheNoticeQueueShowsANewTitleUntilItIsTapped) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    OpenMapWithTitles({.opened = {4}}, language, [](GameData& save) {
      save.readyViewQueue.push_back(Nv1ReadyViewRequest::CreateAchievement(Title(4)));
    });
    ASSERT_TRUE(RunUntil([&] { return city_->ActiveFameUnlockPopup() != nullptr; }, 60));
    auto* popup = dynamic_cast<Nv1FameUnlockPopupController*>(city_->ActiveFameUnlockPopup());
    ASSERT_TRUE(popup);
    EXPECT_TRUE(Save().PendingReadyViews().empty());
    if (std::string(language) == "EN") {  // Arabic texts are shaped into presentation forms
      EXPECT_EQ(popup->fameNameText->text(), "Hired Gun");
      EXPECT_EQ(popup->titleText->text(), "Fame title earned!");
      EXPECT_EQ(popup->detailsText->text(), "Wear it in the Fame hall to gain its bonus.");
    }
    EXPECT_EQ(PlaysOf("sound_207"), 1);
    StepFrames(10);
    const std::filesystem::path png = data_.path() / "fame_popup.png";
    Screenshot(png);
    nv1::testing::ExpectMatchesGolden(png.string(), std::string("city/fame_popup_") + language + ".png");

    const int buttonSounds = PlaysOf("sound_901");
    Tap({200, 600});
    EXPECT_EQ(city_->ActiveFameUnlockPopup(), nullptr);
    EXPECT_EQ(PlaysOf("sound_901"), buttonSounds + 1);
    StepFrames(1);
    EXPECT_FALSE(city_->HasMainMenuModal());
    EndRun();
  }
}

}  // namespace
}  // namespace nv1::game
