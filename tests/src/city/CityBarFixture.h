#pragma once
// The real city with the stand-in screens registered under the city screens' template names and
// a purchase service for the bank, for the crossing bar's routes, notices and pointers.
#include <functional>
#include <memory>

#include "src/data/QxStreet.h"
#include "src/city/CityFixture.h"
#include "src/city/CityScreenStandIns.h"
#include "src/city/Nv1CrossingMenuView.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "engine/ui/Button.h"

namespace nv1::game::testing {

class CityBarFixture : public CityFixture {
 protected:
  static void PassFirstStage() {
    QxDataManager::ShareDataManager()->GetStreetById(1)->GetStartStage()->bestResult =
        BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A;
  }
  // Past the first stage with the gang and training tutorials learned: the whole bar is enabled.
  static void PassFirstStageAndTutorials(GameData& data) {
    PassFirstStage();
    data.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
    data.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
  }

  // The live map of the player `setUp` makes (none: a new player).
  void OpenCity(std::function<void(GameData&)> setUp) {
    OpenMap(std::move(setUp));
    RegisterAllStandIns();
    iap_ = std::make_shared<StandInIapService>();
    city_->SetIapService(iap_);
  }
  void OpenMapWithBar(std::function<void(GameData&)> more = nullptr) {
    OpenCity([more](GameData& data) {
      PassFirstStageAndTutorials(data);
      if (more) more(data);
    });
  }

  void TapBar(Nv1CrossingMenuButton button) {
    Tap(PixelCentreOf(city_->CrossingMenuView()->ButtonOf(button)->rectTransform()));
  }

  std::shared_ptr<StandInIapService> iap_;
};

}  // namespace nv1::game::testing
