// The street map on the real package, from the real start-up: which stages the links open on
// every demo street and on a grid with gaps, the icon each stage shows, the lines and markers
// between them, and a saved street the content does not have.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "src/anim/QxActorFlashGo.h"
#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "src/city/CityFixture.h"
#include "src/city/MainMenuViewController.h"
#include "src/city/QxStageInfo.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "support/GoldenImage.h"

namespace nv1::game {
namespace {

using S = MAINMENU_STATUE;
using L = BATTLE_RESULT_LEVEL;

class StreetMapTest : public testing::CityFixture {
 protected:
  static void Pass(int id, L rank = L::BATTLE_RESULT_LEVEL_A) { Stage(id)->bestResult = rank; }
  static void ClearPasses() {
    for (const auto& [streetId, street] : QxDataManager::ShareDataManager()->streetDic)
      for (const auto& [id, stage] : street->stageDic) stage->bestResult = L::BATTLE_RESULT_LEVEL_NONE;
  }
  // The ids of the open stages of the street shown.
  std::set<int> OpenStages() const {
    std::set<int> open;
    for (int i = 0; i < MainMenuViewController::CELL_COUNT; ++i)
      if (const QxStageInfo* info = city_->StageInfoAt(i); info && info->isOpen) open.insert(info->stage->stageId);
    return open;
  }
  const QxStageInfo* Info(int stageId) const {
    for (int i = 0; i < MainMenuViewController::CELL_COUNT; ++i)
      if (const QxStageInfo* info = city_->StageInfoAt(i); info && info->stage->stageId == stageId) return info;
    return nullptr;
  }
  // Names of the decorations of the street shown, counted.
  std::map<std::string, int> Decorations() const {
    std::map<std::string, int> names;
    for (const Ref<SceneObject>& o : city_->MapDecorations())
      if (o) ++names[o->name()];
    return names;
  }
};

// Passing stages one at a time opens exactly what the links promise, street by street: a link
// to the right opens the stage to the right of a passed one, and the stage to its left when
// the right one is passed first; a link down opens the stage below a passed one, and the one
// above when the lower one is passed; nothing else opens.
TEST_F(StreetMapTest, PassingStagesOpensTheirLinkedNeighboursOnEveryDemoStreet) {
  OpenMap();
  struct Step {
    std::vector<int> passed;
    std::set<int> open;
  };
  const std::map<int, std::vector<Step>> streets = {
      {1, {{{}, {101}}, {{101}, {101, 102}}, {{101, 102}, {101, 102, 103}}, {{101, 102, 103}, {101, 102, 103, 104}},
           {{103}, {101, 102, 104}}}},  // passed alone: 102 has the link to it, 103 the link to 104
      {2, {{{}, {201}}, {{201}, {201, 202}}, {{201, 202}, {201, 202, 203}}, {{201, 202, 203}, {201, 202, 203, 204}},
           {{201, 202, 203, 204}, {201, 202, 203, 204, 205}},
           {{205}, {201, 204}}}},  // the arena passed alone opens the stage below it
      {3, {{{}, {301}}, {{301}, {301, 302}}, {{301, 302}, {301, 302, 303}}, {{301, 302, 303}, {301, 302, 303, 304}}}},
      {4, {{{}, {401}}, {{401, 402}, {401, 402, 403}}, {{401, 402, 403}, {401, 402, 403, 404}}}},
      {5, {{{}, {501}}, {{501, 502, 503}, {501, 502, 503, 504}}, {{501, 502, 503, 504}, {501, 502, 503, 504, 505}}}},
      {6, {{{}, {601}}, {{601}, {601, 602}}, {{601, 602, 603}, {601, 602, 603, 604}}}},
      {7, {{{}, {701}}, {{701}, {701, 702}}, {{701, 702}, {701, 702, 703}}, {{701, 702, 703}, {701, 702, 703, 704}}}},
      {8, {{{}, {801}}, {{801}, {801, 802}}, {{801, 802}, {801, 802, 803}}, {{801, 802, 803}, {801, 802, 803, 804}}}},
  };
  for (const auto& [street, steps] : streets) {
    for (const Step& step : steps) {
      SCOPED_TRACE("street " + std::to_string(street) + ", passed " + std::to_string(step.passed.size()));
      ClearPasses();
      for (int id : step.passed) Pass(id);
      city_->SwitchStreet(street);
      ASSERT_EQ(city_->CurrentStreet()->streetId, street);
      EXPECT_EQ(OpenStages(), step.open);
    }
  }
}

// The icon's suffix shows a passed stage's rank (an arena never shows one), else a closed stage,
// an end stage, an arena and any other stage; its actions come from the templates of that suffix.
TEST_F(StreetMapTest, EachIconShowsTheSuffixOfItsStagesState) {
  OpenMap();
  struct Case {
    const char* what;
    int stageId;
    std::vector<std::pair<int, L>> passes;
    std::string suffix;
  };
  const Case cases[] = {
      {"passed S", 101, {{101, L::BATTLE_RESULT_LEVEL_S}}, "s"},
      {"passed A", 101, {{101, L::BATTLE_RESULT_LEVEL_A}}, "a"},
      {"passed B", 101, {{101, L::BATTLE_RESULT_LEVEL_B}}, "b"},
      {"passed C", 101, {{101, L::BATTLE_RESULT_LEVEL_C}}, "c"},
      {"an unknown rank reads as C", 101, {{101, static_cast<L>(7)}}, "c"},
      {"open, never fought", 101, {}, "1"},
      {"closed", 102, {}, "3"},
      {"a closed end stage", 104, {}, "3"},
      {"an open end stage", 104, {{103, L::BATTLE_RESULT_LEVEL_A}}, "4"},
      {"a passed end stage shows its rank", 104, {{104, L::BATTLE_RESULT_LEVEL_S}}, "s"},
      {"a closed arena", 205, {}, "3"},
      {"an open arena", 205, {{204, L::BATTLE_RESULT_LEVEL_A}}, "5"},
      {"a played arena keeps its icon", 205, {{204, L::BATTLE_RESULT_LEVEL_A}, {205, static_cast<L>(12)}}, "5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ClearPasses();
    for (const auto& [id, rank] : c.passes) Pass(id, rank);
    city_->SwitchStreet(Stage(c.stageId)->streetId);
    const QxStageInfo* info = Info(c.stageId);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->ResolveIconSuffix(), c.suffix);
    ASSERT_NE(info->stayAction, nullptr);
    EXPECT_EQ(info->stayAction->Template()->name(), "mov_ui_mapicon_" + c.suffix + "_stay");
    EXPECT_NE(info->selectAction, nullptr);
    EXPECT_NE(info->confirmAction, nullptr);
    ASSERT_NE(info->flashGo, nullptr);
    EXPECT_EQ(info->flashGo->TopObject()->name(), "stage_" + std::to_string(c.stageId));
  }
}

// A street of the designer's own with gaps: the search skips empty cells to the next stage of
// the row or column and stops at the grid's edge; a stage outside the grid is left off, and a
// later stage on a taken cell replaces the earlier one.
TEST_F(StreetMapTest, OnAGappedGridTheNeighbourSearchSkipsEmptyCellsAndStopsAtTheEdge) {
  auto stage = [](int id, int x, int y, bool right, bool down, STAGE_TYPE type = STAGE_TYPE::STAGE_TYPE_NORMAL) {
    auto s = std::make_shared<QxStage>();
    s->stageId = id;
    s->streetId = 9;
    s->name = "S" + std::to_string(id);
    s->x = x;
    s->y = y;
    s->isLinkRight = right;
    s->isLinkDown = down;
    s->stageType = type;
    return s;
  };
  OpenMap([&](GameData&) {
    auto street = std::make_shared<QxStreet>(9);
    for (auto s : {stage(901, 0, 2, true, false, STAGE_TYPE::STAGE_TYPE_START),  // links over four empty cells
                   stage(902, 5, 2, false, true),                                 // down over an empty row
                   stage(903, 5, 0, true, false),                                 // right to the edge: nothing
                   stage(904, 0, 0, false, false),                                // unlinked: stays closed
                   stage(905, 8, 1, true, true),                                  // off the grid
                   stage(906, 2, 1, false, false), stage(907, 2, 1, true, false)})  // 907 replaces 906
      street->stageDic.Set(s->stageId, s);
    QxDataManager::ShareDataManager()->streetDic.Set(9, street);
  });
  city_->SwitchStreet(9);
  ASSERT_EQ(city_->CurrentStreet()->streetId, 9);
  EXPECT_EQ(OpenStages(), (std::set<int>{901}));
  EXPECT_EQ(Info(905), nullptr) << "off the grid";
  EXPECT_EQ(Info(906), nullptr) << "replaced on its cell";
  ASSERT_NE(Info(907), nullptr);

  const QxStage* s901 = Stage(901).get();
  EXPECT_EQ(city_->GetStageByDir(s901, DIR::DIR_RIGHT), Info(902));
  EXPECT_EQ(city_->GetStageByDir(s901, DIR::DIR_DOWN), Info(904));
  EXPECT_EQ(city_->GetStageByDir(s901, DIR::DIR_UP), nullptr) << "the top row";
  EXPECT_EQ(city_->GetStageByDir(s901, DIR::DIR_LEFT), nullptr) << "the first column";
  EXPECT_EQ(city_->GetStageByDir(Stage(903).get(), DIR::DIR_RIGHT), nullptr) << "nothing to the right";
  EXPECT_EQ(city_->GetStageByDir(nullptr, DIR::DIR_RIGHT), nullptr);

  Pass(901);
  city_->SwitchStreet(9);
  EXPECT_EQ(OpenStages(), (std::set<int>{901, 902}));
  Pass(902);
  city_->SwitchStreet(9);
  EXPECT_EQ(OpenStages(), (std::set<int>{901, 902, 903}));
  EXPECT_FALSE(city_->IsStageOpen(nullptr));
}

// The lines between linked stages light up once either end is passed; a hero who has not joined
// stands as a marker in the icon's lower-right corner of the stage that brings it.
TEST_F(StreetMapTest, LinesLightUpWithTheirPassedEndsAndMarkersStandByTheirStages) {
  OpenMap();
  ClearPasses();
  city_->SwitchStreet(1);
  EXPECT_EQ(Decorations()["mapline_2"], 3);
  EXPECT_EQ(Decorations()["mapline_1"], 0);
  int joining = 0;
  for (const auto& hero : MainController::GameData()->heroArray)
    if (!hero->isJoin && Stage(hero->joinStageId) && Stage(hero->joinStageId)->streetId == 1) ++joining;
  EXPECT_GE(joining, 1) << "street 1 brings a hero";
  EXPECT_EQ(Decorations()["icon_addmates"], joining);

  Pass(102);
  city_->SwitchStreet(1);
  EXPECT_EQ(Decorations()["mapline_1"], 2) << "101-102 and 102-103";
  EXPECT_EQ(Decorations()["mapline_2"], 1);

  // A link down is the same line turned, half a cell below its upper stage.
  ClearPasses();
  city_->SwitchStreet(6);
  for (const Ref<SceneObject>& o : city_->MapDecorations()) {
    if (o->name() != "mapline_2") continue;
    const Vector3 p = o->transform()->localPosition();
    if (std::fabs(p.x - MainMenuViewController::GetCenterPosByGrid(2, 1).x) > 1e-3f) continue;
    EXPECT_NEAR(p.y, MainMenuViewController::GetCenterPosByGrid(2, 1).y - 50, 1e-3f);
    EXPECT_NEAR(o->transform()->localRotation(), 90, 1e-3f);
  }
  EXPECT_TRUE(log_->Messages(LogLevel::Warning).empty()) << log_->Messages(LogLevel::Warning).front();
}

// A saved street the content does not have opens the first street, focused on its start.
TEST_F(StreetMapTest, AnUnknownSavedStreetOpensStreetOne) {
  OpenMap([](GameData& save) { save.lastStreetId = 42; });
  ASSERT_NE(city_->CurrentStreet(), nullptr);
  EXPECT_EQ(city_->CurrentStreet()->streetId, 1);
  EXPECT_EQ(MainController::GameData()->lastStreetId, 1);
  ASSERT_NE(city_->CurrentFocusStageInfo(), nullptr);
  EXPECT_EQ(city_->CurrentFocusStageInfo()->stage->stageId, 101);
  EXPECT_TRUE(log_->Contains(LogLevel::Warning, "[MainMenuViewController] 存档街区 42 不存在，改为街区 1。"));
}

// What the player sees, on the software device: a new player's first street (the pointer on the
// start button), and a later street with ranks, lit lines, an open end stage or arena, the page
// buttons and the pointer to the gang (its tutorial not learned), in English and in Arabic.
TEST_F(StreetMapTest, TheMapLooksAsDrawnOnSeveralStreetsInEnglishAndArabic) {
  struct Shot {
    const char* language;
    int street;
    std::vector<std::pair<int, L>> passes;
    const char* golden;
  };
  const Shot shots[] = {
      {"EN", 1, {}, "city/map_street1_en.png"},
      {"EN", 2, {{101, L::BATTLE_RESULT_LEVEL_S}, {104, L::BATTLE_RESULT_LEVEL_A}, {201, L::BATTLE_RESULT_LEVEL_S},
                 {202, L::BATTLE_RESULT_LEVEL_A}, {203, L::BATTLE_RESULT_LEVEL_C}}, "city/map_street2_en.png"},
      {"AR", 1, {}, "city/map_street1_ar.png"},
      {"AR", 5, {{501, L::BATTLE_RESULT_LEVEL_B}, {502, L::BATTLE_RESULT_LEVEL_S}, {503, L::BATTLE_RESULT_LEVEL_A},
                 {504, L::BATTLE_RESULT_LEVEL_S}}, "city/map_street5_ar.png"},
  };
  for (const Shot& shot : shots) {
    SCOPED_TRACE(shot.golden);
    TearDown();
    SetUp();
    OpenMap(
        [&shot](GameData& save) {
          for (const auto& [id, rank] : shot.passes) Pass(id, rank);
          save.lastStreetId = shot.street;
        },
        shot.language);
    ASSERT_EQ(city_->CurrentStreet()->streetId, shot.street);
    StepFrames(30);
    const std::filesystem::path png = data_.path() / "map.png";
    Screenshot(png);
    nv1::testing::ExpectMatchesGolden(png.string(), shot.golden);
    for (LogLevel level : {LogLevel::Error, LogLevel::Warning})
      for (const std::string& message : log_->Messages(level)) ADD_FAILURE() << message;
  }
}


}  // namespace
}  // namespace nv1::game
