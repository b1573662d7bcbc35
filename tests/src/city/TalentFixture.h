#pragma once
// The talent screen in the running city: a player back on the map after stage 101 (the state as
// the test changes it), the screen created from its template under the city's design layer and
// initialised for a hero with recording callbacks, its background then fitted onto the safe
// viewport as the city's slide-in would.
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "src/city/Nv1TalentPointView.h"
#include "src/city/Nv1TalentViewController.h"
#include "src/data/TUTORIAL_RECORD.h"
#include "src/data/TalentPoint.h"
#include "tests/src/city/GangFixture.h"

namespace nv1::game::testing {

class TalentFixture : public GangFixture {
 protected:
  static constexpr int Barmaid = 3;
  static constexpr int Boxer = 1;

  // The map after the first win, both city tutorials done unless `tutorialsDone` is false, with
  // `cp` combat points and `change` applied last.
  void OpenMapWithCp(int cp, bool tutorialsDone, std::function<void(GameData&)> change = nullptr,
                     const std::string& language = "EN") {
    OpenMapAfterFirstWin(
        [=](GameData& save) {
          if (tutorialsDone) {
            save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
            save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
          }
          save.RestoreCP(cp);
          if (change) change(save);
        },
        language);
  }
  Nv1TalentViewController* OpenTalent(int charId, bool expectInitialized = true) {
    std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab(Nv1TalentViewController::TemplateName);
    EXPECT_TRUE(prefab) << "the package lacks Nv1TalentView";
    if (!prefab) return nullptr;
    SceneObject* screen = QxUtility::QxInstantiateUiPrefab(prefab.get(), city_->MainMenuDesignRoot()->sceneObject(), false);
    auto* layout = screen->GetComponent<Nv1MainMenuModalBackgroundLayout>();
    EXPECT_TRUE(layout && layout->Initialize(city_->MainMenuDesignRoot()));
    auto* talent = screen->GetComponent<Nv1TalentViewController>();
    EXPECT_TRUE(talent);
    if (!talent) return nullptr;
    talent_ = talent;
    const bool ok = talent->Initialize(Hero(charId), [this] { ++talentClosedCount_; },
                                       [this](Nv1BankCurrencyType type) { talentBankRequests_.push_back(type); });
    EXPECT_EQ(ok, expectInitialized);
    if (ok != expectInitialized)
      for (const std::string& message : log_->Messages(LogLevel::Error)) ADD_FAILURE() << message;
    if (layout) layout->RefreshLayout();
    StepFrames(1);
    return talent;
  }

  Nv1TalentPointView* Point(int talentId) const { return talent_ ? talent_->PointView(talentId) : nullptr; }
  Nv1TalentPointState StateOf(int talentId) const {
    Nv1TalentPointView* view = Point(talentId);
    EXPECT_TRUE(view) << "no point " << talentId;
    return view ? view->State() : Nv1TalentPointState::Unopen;
  }
  void TapPoint(int talentId) {
    Nv1TalentPointView* view = Point(talentId);
    ASSERT_TRUE(view) << "no point " << talentId;
    view->pointButton->onClick().Invoke();
  }

  Ref<Nv1TalentViewController> talent_;
  int talentClosedCount_ = 0;
  std::vector<Nv1BankCurrencyType> talentBankRequests_;
};

}  // namespace nv1::game::testing
