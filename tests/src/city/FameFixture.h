#pragma once
// The fame screen in the running city: a player back on the map after the first win with the
// gang and training tutorials done, the titles of a test opened (and one worn) in the player
// state, and the screen opened by the city's own route, slid in and live.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/city/Nv1FameItemView.h"
#include "src/city/Nv1FameViewController.h"
#include "src/data/QxAchievement.h"
#include "support/SaveFile.h"
#include "tests/src/city/GangFixture.h"

namespace nv1::game::testing {

class FameFixture : public GangFixture {
 protected:
  struct Titles {
    std::vector<int> opened;
    int worn = 0;
    bool tutorialLearned = true;
  };

  void OpenMapWithTitles(Titles titles, const std::string& language = "EN",
                         std::function<void(GameData&)> change = nullptr) {
    OpenMapAfterFirstWin(
        [titles, change](GameData& save) {
          save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
          save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
          save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME, titles.tutorialLearned);
          for (const auto& title : QxDataManager::ShareDataManager()->achievementArray)
            title->isOpen = std::count(titles.opened.begin(), titles.opened.end(), title->achId) > 0;
          save.currentAchievement = titles.worn ? Title(titles.worn) : nullptr;
          if (change) change(save);
        },
        language);
  }

  // The screen through the crossing bar's route, once its slide-in is over.
  Nv1FameViewController* OpenFame() {
    city_->ShowFameView();
    auto* fame = dynamic_cast<Nv1FameViewController*>(city_->ActiveFameView());
    EXPECT_TRUE(fame) << "the fame screen did not open";
    if (!fame)
      for (const std::string& message : log_->Messages(LogLevel::Error)) ADD_FAILURE() << message;
    StepFrames(40);
    fame_ = Ref<Nv1FameViewController>(fame);
    return fame;
  }

  static std::shared_ptr<QxAchievement> Title(int achId) {
    return QxDataManager::ShareDataManager()->GetAchievemntById(achId);
  }
  Nv1FameItemView* Row(int achId) const { return fame_ ? fame_->FindItemView(Title(achId)) : nullptr; }

  // The save as the next start would read it.
  nlohmann::json SaveOnDisk() {
    std::string error;
    nlohmann::json save = nv1::testing::ReadSaveDocument(data_.path() / "Nv1VireoSave" / "gunsaveslot", error);
    EXPECT_EQ(error, "");
    return save;
  }
  static constexpr int FameTutorialBit = 1 << static_cast<int>(TUTORIAL_RECORD::TUTORIAL_RECORD_FAME);

  Ref<Nv1FameViewController> fame_;
};

}  // namespace nv1::game::testing
