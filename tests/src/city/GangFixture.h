#pragma once
// The gang screen in the running city: a player back on the map (stage 101 won, item 311101 in
// the first warehouse slot unless the test changes the state), the screen created from its
// template under the city's design layer, initialised with recording callbacks and its background then
// fitted onto the safe viewport, as the city opens it.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/core/SceneObject.h"
#include "src/app/QxUtility.h"
#include "src/city/Nv1GangViewController.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/data/QxItemInfo.h"
#include "src/ui/Nv1MainMenuModalBackgroundLayout.h"
#include "tests/src/city/CityFixture.h"

namespace nv1::game::testing {

class GangFixture : public CityFixture {
 protected:
  // The map of a player who has just won stage 101, with `change` applied to the state after.
  void OpenMapAfterFirstWin(std::function<void(GameData&)> change = nullptr, const std::string& language = "EN") {
    OpenMap(
        [change](GameData& save) {
          Stage(101)->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S;
          if (save.GetItemIndex(GameData::FIRST_ITEM_ID) < 0) save.AutoInsertToItemList(Owned(GameData::FIRST_ITEM_ID));
          if (change) change(save);
        },
        language);
  }
  // The gang screen, initialised; null (with a failed expectation) when it cannot be created.
  Nv1GangViewController* OpenGang(bool expectInitialized = true) {
    std::shared_ptr<Template> prefab = QxUtility::QxLoadUiPrefab("Nv1GangView");
    EXPECT_TRUE(prefab) << "the package lacks Nv1GangView";
    if (!prefab) return nullptr;
    SceneObject* design = city_->MainMenuDesignRoot()->sceneObject();
    SceneObject* screen = QxUtility::QxInstantiateUiPrefab(prefab.get(), design, false);
    auto* layout = screen->GetComponent<Nv1MainMenuModalBackgroundLayout>();
    EXPECT_TRUE(layout && layout->Initialize(city_->MainMenuDesignRoot()));
    auto* gang = screen->GetComponent<Nv1GangViewController>();
    EXPECT_TRUE(gang);
    if (!gang) return nullptr;
    gang_ = gang;
    const bool ok = gang->Initialize([this] { ++closedCount_; },
                                     [this](std::shared_ptr<QxHero> hero) { trainingRequests_.push_back(hero); },
                                     [this] { ++tutorialAdvancedCount_; },
                                     [this](Nv1BankCurrencyType type) { bankRequests_.push_back(type); });
    EXPECT_EQ(ok, expectInitialized);
    if (ok != expectInitialized)
      for (const std::string& message : log_->Messages(LogLevel::Error)) ADD_FAILURE() << message;
    // The city's slide-in fits the background onto the safe viewport once the screen is up.
    if (layout) layout->RefreshLayout();
    StepFrames(1);
    return gang;
  }

  static std::shared_ptr<QxItemInfo> Owned(int itemId, bool identified = true) {
    auto item = QxDataManager::ShareDataManager()->GetItemById(itemId);
    return item ? std::make_shared<QxItemInfo>(item, identified) : nullptr;
  }
  static std::shared_ptr<QxHero> Hero(int charId) { return MainController::GameData()->GetHeroById(charId); }
  static GameData& Save() { return *MainController::GameData(); }

  Ref<Nv1GangViewController> gang_;
  int closedCount_ = 0;
  int tutorialAdvancedCount_ = 0;
  std::vector<std::shared_ptr<QxHero>> trainingRequests_;
  std::vector<Nv1BankCurrencyType> bankRequests_;
};

}  // namespace nv1::game::testing
