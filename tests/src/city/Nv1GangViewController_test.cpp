#include "src/city/Nv1GangViewController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/core/RectTransform.h"
#include "engine/ui/Image.h"
#include "src/city/Nv1GangItemSlotView.h"
#include "src/city/Nv1GangRolePropertiesView.h"
#include "src/city/Nv1GangRoleView.h"
#include "src/city/Nv1GangWarehouseView.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "src/app/QxGameLocaleString.h"
#include "src/data/Nv1SaveFileSystem.h"
#include "support/GoldenImage.h"
#include "support/SaveFile.h"
#include "tests/src/city/GangFixture.h"

namespace nv1::game {
namespace {

class GangScreenTest : public testing::GangFixture {
 protected:
  // The gang's first heroes by charId (roster order 1, 3, 2, 4, 5, ...): joined, paid unless a
  // price is given, in the team or not.
  struct HeroSetUp {
    int charId;
    bool inTeam;
    int unpaidPrice = 0;
  };
  void OpenFreeGang(std::vector<HeroSetUp> heroes, int money, bool boughtSlot = false) {
    OpenMapAfterFirstWin([heroes, money, boughtSlot](GameData& save) {
      save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
      save.SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_TRAIN);
      for (auto& hero : save.heroArray) hero->isJoin = hero->isInBattle = false;
      for (const HeroSetUp& h : heroes) {
        auto hero = save.GetHeroById(h.charId);
        hero->isJoin = true;
        hero->isInBattle = h.inTeam;
        hero->isPaid = h.unpaidPrice == 0;
        if (h.unpaidPrice) hero->joinPrice = h.unpaidPrice;
      }
      save.isBuySlot = boughtSlot;
      save.RestoreMoney(money);
    });
    ASSERT_TRUE(OpenGang());
  }
  void ShowHero(int charId) {
    auto& heroes = Save().heroArray;
    for (size_t i = 0; i < heroes.size(); ++i)
      if (heroes[i]->charId == charId) gang_->HandleHeroButtonClicked(heroes[i], nullptr);
    ASSERT_EQ(gang_->CurrentHero()->charId, charId);
  }
  std::string DialogMessage() const { return gang_->dialogView->messageText->text(); }
  bool DialogShown() const { return gang_->dialogView->IsVisible(); }
  void PressYes() { gang_->dialogView->yesButton->onClick().Invoke(); }
  // The screen opened anew, after the first win, in that language.
  Nv1GangViewController* OpenAfreshIn(const char* language) {
    TearDown();
    SetUp();
    OpenMapAfterFirstWin(nullptr, language);
    return OpenGang();
  }
};

TEST_F(GangScreenTest, TheScreenLooksAsDrawnInEnglishAndArabic) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    Nv1GangViewController* gang = OpenAfreshIn(language);
    ASSERT_TRUE(gang);
    StepFrames(40);
    const std::filesystem::path png = data_.path() / "gang.png";
    Screenshot(png);
    nv1::testing::ExpectMatchesGolden(png.string(), std::string("city/gang_") + language + ".png");
  }
}

// The hero's four stat rows (icon, badge, value) stand apart from each other and inside their
// panel, in English and in Arabic (whose critical-hit badge is wider).
TEST_F(GangScreenTest, TheStatRowsStandApartInsideTheirPanel) {
  for (const char* language : {"EN", "AR"}) {
    SCOPED_TRACE(language);
    Nv1GangViewController* gang = OpenAfreshIn(language);
    ASSERT_TRUE(gang);
    StepFrames(2);
    Nv1GangRolePropertiesView* stats = gang->rolePropertiesView.get();
    ASSERT_NE(stats, nullptr);
    auto worldRect = [](const RectTransform* rect) {
      float minX = 1e9f, minY = 1e9f, maxX = -1e9f, maxY = -1e9f;
      for (const Vector3& c : rect->GetWorldCorners())
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x), minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
      return Rect::MinMax(minX, minY, maxX, maxY);
    };
    const Rect panel = worldRect(stats->rectTransform());
    std::vector<std::pair<size_t, Rect>> parts;
    for (size_t row = 0; row < 4; ++row)
      for (const Component* part : {static_cast<const Component*>(stats->propertyIconImages[row].get()),
                                    static_cast<const Component*>(stats->propertyTitleImages[row].get()),
                                    static_cast<const Component*>(stats->propertyValueTexts[row].get())}) {
        const Rect r = worldRect(part->rectTransform());
        EXPECT_TRUE(r.x >= panel.x && r.xMax() <= panel.xMax()) << "row " << row << " leaves the panel";
        for (const auto& [other, o] : parts)
          if (other != row) EXPECT_FALSE(r.Overlaps(o)) << "row " << row << " runs into row " << other;
        parts.emplace_back(row, r);
      }
  }
}

// The join button, case by case: what the dialog says and who is in the team afterwards.
TEST_F(GangScreenTest, TheJoinButtonKeepsTheTeamBetweenOneAndItsPlaces) {
  struct Case {
    const char* name;
    std::vector<HeroSetUp> heroes;
    bool boughtSlot;
    int hero;
    std::function<std::string()> message;  // none: no dialog (read once the game runs in English)
    bool inTeamAfter;
  };
  auto text = [](const char* key) { return [key] { return QxGameLocaleString::GetLocaleString(key); }; };
  const Case cases[] = {
      {"the only member stays", {{1, true}, {3, false}}, false, 1,
       text("GVC_TIP_AT_LEAST_1_DETAILS"), true},
      {"a member leaves", {{1, true}, {3, true}}, false, 3, nullptr, false},
      {"a free place takes a hero", {{1, true}, {3, false}}, false, 3, nullptr, true},
      {"no free place offers the extra place", {{1, true}, {3, true}, {2, true}, {4, false}}, false, 4,
       text("TIP_4_HERO_TO_BATTLE"), false},
      {"the extra place takes a fourth", {{1, true}, {3, true}, {2, true}, {4, false}}, true, 4, nullptr, true},
      {"the fifth hero is told the number of places", {{1, true}, {3, true}, {2, true}, {4, true}, {5, false}}, true, 5,
       [] { return Nv1GangViewController::FormatLocalizedInteger("GVC_TIP_MORE_THAN_3_DETAILS", 4); }, false},
      {"an unpaid hero is asked for the bribe", {{1, true}, {4, false, 800}}, false, 4,
       [] { return Nv1GangViewController::FormatLocalizedText("TIP_BRIBE_DETAILS", "Vesna"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    OpenFreeGang(c.heroes, 0, c.boughtSlot);
    ShowHero(c.hero);
    gang_->HandleJoinButtonClicked();
    EXPECT_EQ(DialogShown(), c.message != nullptr);
    if (c.message) EXPECT_EQ(DialogMessage(), c.message());
    EXPECT_EQ(Hero(c.hero)->isInBattle, c.inTeamAfter);
  }
  EXPECT_EQ(Nv1GangViewController::FormatLocalizedInteger("GVC_TIP_MORE_THAN_3_DETAILS", 4),
            "The battle team holds at most 4 heroes.");
}

// Buying the extra place spends 2499 and is on disk at once, before the player leaves; the hero
// asked about is not put in by it. Without the money the bank is offered instead.
TEST_F(GangScreenTest, TheExtraPlaceIsBoughtAndSavedAtOnce) {
  OpenFreeGang({{1, true}, {3, true}, {2, true}, {4, false}}, 3000);
  ShowHero(4);
  gang_->HandleJoinButtonClicked();
  PressYes();
  EXPECT_TRUE(Save().isBuySlot);
  EXPECT_EQ(Save().money(), 3000 - Nv1GangViewController::ExtraHeroSlotPrice);
  EXPECT_FALSE(Hero(4)->isInBattle);
  std::string json, error;
  bool legacy = false;
  ASSERT_TRUE(nv1::testing::DecodeSaveFile(data_.path() / "Nv1VireoSave" / "gunsaveslot", json, legacy, error)) << error;
  EXPECT_NE(json.find("\"is_buy_slot\":true"), std::string::npos);
  gang_->HandleJoinButtonClicked();
  EXPECT_TRUE(Hero(4)->isInBattle);

  TearDown();
  SetUp();
  OpenFreeGang({{1, true}, {3, true}, {2, true}, {4, false}}, 100);
  ShowHero(4);
  gang_->HandleJoinButtonClicked();
  PressYes();
  EXPECT_FALSE(Save().isBuySlot);
  EXPECT_EQ(Save().money(), 100);
  PressYes();  // the not-enough-money dialog's yes asks for the bank
  EXPECT_EQ(bankRequests_, std::vector<Nv1BankCurrencyType>{Nv1BankCurrencyType::Money});
}

// The screen opens on the first hero even when he is not in the gang; such a hero is neither
// put into the team nor asked for a bribe.
TEST_F(GangScreenTest, AHeroOutsideTheGangIsNotJoinedByTheButton) {
  OpenFreeGang({{3, true}, {2, true}}, 5000);
  ASSERT_EQ(gang_->CurrentHero()->charId, 1);
  gang_->HandleJoinButtonClicked();
  EXPECT_FALSE(Hero(1)->isInBattle);
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(Save().money(), 5000);
}

// Previous on the first gang member wraps to the last one; heroes outside the gang are skipped.
TEST_F(GangScreenTest, PreviousAndNextWrapOverTheGangMembers) {
  OpenFreeGang({{1, true}, {3, false}, {5, false}}, 0);
  ASSERT_EQ(gang_->CurrentHero()->charId, 1);
  gang_->HandlePreviousHeroClicked();
  EXPECT_EQ(gang_->CurrentHero()->charId, 5);
  gang_->HandleNextHeroClicked();
  EXPECT_EQ(gang_->CurrentHero()->charId, 1);
  gang_->HandleNextHeroClicked();
  EXPECT_EQ(gang_->CurrentHero()->charId, 3);
}

// Identification: without the money nothing changes and the bank is offered; with it the item
// is identified, the count rises and the money is spent.
TEST_F(GangScreenTest, IdentificationSpendsItsPriceOrChangesNothing) {
  for (int money : {5, 100}) {
    SCOPED_TRACE(money);
    TearDown();
    SetUp();
    OpenFreeGang({{1, true}}, money);
    auto pipe = Owned(311102, false);  // identification costs 20
    Save().itemList[2] = pipe;
    const int identified = Save().identifyNum;
    gang_->HandleIdentifyButtonClicked(pipe);
    ASSERT_TRUE(DialogShown());
    PressYes();
    const bool paid = money >= pipe->item->identifyPrice;
    EXPECT_EQ(pipe->isIdentify, paid);
    EXPECT_EQ(Save().identifyNum, identified + (paid ? 1 : 0));
    EXPECT_EQ(Save().money(), paid ? money - pipe->item->identifyPrice : money);
    EXPECT_EQ(DialogShown(), !paid);  // the not-enough-money dialog
  }
}

}  // namespace
}  // namespace nv1::game
