#pragma once
// The bank in the running city: a player on the map with the whole crossing bar, the bank opened
// through the city's own route with a scripted purchase service, its slide-in played out.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/city/Nv1BankProductItemView.h"
#include "src/city/Nv1BankViewController.h"
#include "src/data/GameData.h"
#include "src/data/TUTORIAL_RECORD.h"
#include "tests/src/city/CityFixture.h"
#include "tests/src/city/ScriptedIapService.h"

namespace nv1::game::testing {

class BankFixture : public CityFixture {
 protected:
  void OpenMapWithBank(std::function<void(GameData&)> change = nullptr, const std::string& language = "EN") {
    OpenMap(
        [change](GameData& save) {
          Stage(101)->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S;
          save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
          save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
          if (change) change(save);
        },
        language);
    iap_ = std::make_shared<ScriptedIapService>();
    city_->SetIapService(iap_);
  }
  // The bank opened by the city on that tab; null (with a failed expectation) when it is not.
  Nv1BankViewController* OpenBank(Nv1BankCurrencyType tab = Nv1BankCurrencyType::Money) {
    city_->ShowBankView(tab);
    auto* bank = dynamic_cast<Nv1BankViewController*>(city_->ActiveBankView());
    EXPECT_TRUE(bank) << "the city opened no bank";
    if (!bank) {
      for (const std::string& message : log_->Messages(LogLevel::Error)) ADD_FAILURE() << message;
      return nullptr;
    }
    bank_ = bank;
    StepFrames(40);  // the slide-in
    return bank;
  }

  // A fresh run (for one case of a table): the map of that player, then the bank on that tab.
  Nv1BankViewController* ReopenBank(std::function<void(GameData&)> change = nullptr,
                                    Nv1BankCurrencyType tab = Nv1BankCurrencyType::Money,
                                    const std::string& language = "EN") {
    TearDown();
    SetUp();
    OpenMapWithBank(std::move(change), language);
    return OpenBank(tab);
  }

  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (const auto& row : bank_->ActiveProductItems())
      if (row) names.push_back(row->sceneObject()->name());
    return names;
  }
  Nv1BankProductItemView* Row(int iapId) const {
    for (const auto& row : bank_->ActiveProductItems())
      if (row && row->ProductDetails() && row->ProductDetails()->IapInfo()->id == iapId) return row.get();
    return nullptr;
  }
  void TapRow(int iapId) {
    Nv1BankProductItemView* row = Row(iapId);
    ASSERT_TRUE(row) << "no row " << iapId;
    Tap(PixelCentreOf(row->buyButton->rectTransform()));
  }
  void TapButton(const Ref<Button>& button) { Tap(PixelCentreOf(button->rectTransform())); }
  bool DialogShown() const { return bank_ && bank_->dialogView->IsVisible(); }
  std::string DialogMessage() const { return bank_->dialogView->messageText->text(); }
  static GameData& Save() { return *MainController::GameData(); }

  std::shared_ptr<ScriptedIapService> iap_;
  Ref<Nv1BankViewController> bank_;
};

}  // namespace nv1::game::testing
