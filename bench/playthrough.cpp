// The whole game played headless from a new player's state to the last stage: every stage of
// every street in turn, each fought by the bot (skills pressed when ready) with the team the
// player bot built in the city before it (PlayerBot.h: bribes, team, items, talents). A stage
// lost is tried again after another visit to the city, up to --tries times; a stage no try wins
// is a wall (an arena has no win: its kills are its result). One row per stage: street, stage,
// tries, result, battle frames, rank (S to C; kills in an arena), money and CP held after it,
// the team and its learned talents; the table goes to stdout and to --out.
// Exits 1 on a wall or any error logged, 2 when the run could not go on.
//
//   playthrough [--out FILE] [--tries N] [--seed FIRST] [--package DIR]
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "src/data/QxDataManager.h"
#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "tests/support/BattleDriver.h"
#include "tests/support/PlayerBot.h"

namespace {

using namespace nv1::game;
using namespace nv1::game::testing;
using nv1::LogLevel;

const char* RankName(int level) {
  static const char* names[] = {"S", "A", "B", "C"};
  return level >= 0 && level < 4 ? names[level] : "-";
}

std::string TeamText(const GameData& state) {
  std::string text;
  for (const auto& hero : state.GetBattleHeroArray()) {
    int learned = 0;
    for (const auto& page : hero->talentPageArray)
      for (const auto& point : page) learned += point && point->isLearn ? 1 : 0;
    if (!text.empty()) text += ", ";
    text += hero->name + " (" + std::to_string(learned) + ")";
  }
  return text;
}

int LastRank(const GameData& state, int stageId) {
  const auto* records = state.battleRecordDic.Find(stageId);
  return records && !records->empty() ? records->back()->totalLevel : -1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string package = NV1_DEMO_PACKAGE, out;
  int tries = 3;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--out") && hasValue) {
      out = argv[++i];
    } else if (!std::strcmp(argv[i], "--tries") && hasValue) {
      tries = std::max(1, std::atoi(argv[++i]));
    } else if (!std::strcmp(argv[i], "--seed") && hasValue) {
      seed = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--package") && hasValue) {
      package = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--out FILE] [--tries N] [--seed FIRST] [--package DIR]\n", argv[0]);
      return 2;
    }
  }

  std::ostringstream table;
  table << "| street | stage | tries | result | frames | rank | money | CP | team (talents learned) |\n"
        << "| --- | --- | --- | --- | --- | --- | --- | --- | --- |\n";
  std::printf("%s", table.str().c_str());
  std::vector<std::string> problems;
  int stagesPlayed = 0;
  {
    BattleDriver driver(package);
    if (!driver.StartUp()) {
      std::fprintf(stderr, "playthrough: %s\n", driver.lastError().c_str());
      return 2;
    }
    PlayerBot bot;
    size_t errorsBefore = driver.log().Count(LogLevel::Error);
    std::vector<std::shared_ptr<QxStage>> stages;
    for (const auto& [streetId, street] : QxDataManager::ShareDataManager()->streetDic)
      for (const auto& [stageId, stage] : street->stageDic) stages.push_back(stage);
    for (const auto& stage : stages) {
      std::shared_ptr<GameData> state = MainController::GameData();
      if (!state) {
        std::fprintf(stderr, "playthrough: no player state\n");
        return 2;
      }
      const bool arena = stage->IsArena();
      BattleOutcome outcome;
      int tried = 0;
      int kills = 0;
      for (; tried < tries;) {
        ++tried;
        bot.VisitCity(*state);
        GameViewController* c = driver.OpenStageWithCurrentProgress(stage->stageId, seed++);
        if (!c) {
          std::fprintf(stderr, "playthrough: %s\n", driver.lastError().c_str());
          return 2;
        }
        outcome = driver.PlayToResult({.bot = true});
        if (outcome.reachedResult && driver.FramesUntil([c] { return c->resultTipsView != nullptr; }, 60 * 10) < 0)
          problems.push_back(std::to_string(stage->stageId) + ": the result never showed");
        kills = c->totalKillEnemyNum;
        if (!driver.ReturnToCity()) {
          std::fprintf(stderr, "playthrough: stage %d: %s\n", stage->stageId, driver.lastError().c_str());
          return 2;
        }
        state = MainController::GameData();
        if (arena || outcome.result == BATTLE_RESULT::BATTLE_RESULT_WIN) break;
      }
      ++stagesPlayed;
      const bool won = outcome.result == BATTLE_RESULT::BATTLE_RESULT_WIN;
      if (!arena && !won)
        problems.push_back("stage " + std::to_string(stage->stageId) + " is a wall: lost " + std::to_string(tried) +
                           " times with " + TeamText(*state));
      char row[512];
      std::snprintf(row, sizeof row, "| %d | %d %s | %d | %s | %d | %s | %d | %d | %s |\n", stage->streetId,
                    stage->stageId, std::string(stage->name).c_str(), tried,
                    !outcome.reachedResult ? "none" : won ? "win" : arena ? "arena" : "loss", outcome.frames,
                    arena ? (std::to_string(kills) + " kills").c_str() : RankName(won ? LastRank(*state, stage->stageId) : -1),
                    state->money(), state->cp(), TeamText(*state).c_str());
      table << row;
      std::printf("%s", row);
      std::fflush(stdout);
      const size_t errorsNow = driver.log().Count(LogLevel::Error);
      const auto& messages = driver.log().Errors();
      for (size_t k = errorsBefore; k < errorsNow && k < messages.size(); ++k)
        problems.push_back("stage " + std::to_string(stage->stageId) + " logged: " + messages[k]);
      if (errorsNow > errorsBefore && errorsBefore >= messages.size())
        problems.push_back("stage " + std::to_string(stage->stageId) + " logged errors");
      errorsBefore = errorsNow;
    }
  }
  table << "\n" << stagesPlayed << " stages played, " << problems.size() << " problems\n";
  for (const auto& p : problems) table << "- " << p << "\n";
  std::printf("\n%d stages played, %zu problems\n", stagesPlayed, problems.size());
  for (const auto& p : problems) std::printf("  problem: %s\n", p.c_str());
  if (!out.empty()) {
    std::ofstream file(out);
    file << table.str();
    if (!file) {
      std::fprintf(stderr, "playthrough: cannot write %s\n", out.c_str());
      return 2;
    }
  }
  return problems.empty() ? 0 : 1;
}
