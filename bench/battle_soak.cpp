// The long soak, and the replay check between builds: seeded battles one after another in one
// process (the strong team and the bot on the stages of streets 1 to 3, each stage fought, then
// restarted and fought again, then the way back to the city). One line per battle: stage, seed, result, frames, the final state hash and
// the fold of every frame's hash, resident memory at its start and end, errors logged; then
// every problem met. Exits 1 when a battle broke an invariant, logged an error or left
// something behind, 2 when the soak could not go on.
//
//   battle_soak [--battles N] [--seed FIRST] [--package DIR]
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/support/BattleSoak.h"

namespace {

const char* ResultName(nv1::game::BATTLE_RESULT r) {
  switch (r) {
    case nv1::game::BATTLE_RESULT::BATTLE_RESULT_WIN:
      return "win";
    case nv1::game::BATTLE_RESULT::BATTLE_RESULT_FALSE:
      return "loss";
    default:
      return "none";
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace nv1::game::testing;
  SoakOptions options;
  std::string package = NV1_DEMO_PACKAGE;
  for (int i = 1; i < argc; ++i) {
    const bool hasValue = i + 1 < argc;
    if (!std::strcmp(argv[i], "--battles") && hasValue) {
      options.battles = std::atoi(argv[++i]);
    } else if (!std::strcmp(argv[i], "--seed") && hasValue) {
      options.firstSeed = std::strtoull(argv[++i], nullptr, 10);
    } else if (!std::strcmp(argv[i], "--package") && hasValue) {
      package = argv[++i];
    } else {
      std::fprintf(stderr, "usage: %s [--battles N] [--seed FIRST] [--package DIR]\n", argv[0]);
      return 2;
    }
  }
  options.onBattle = [](const SoakBattle& b) {
    std::printf("battle %d stage %d%s seed %" PRIu64 " result %s frames %d hash %016" PRIx64 " frames-hash %016" PRIx64
                " rss-start-kb %" PRIu64 " rss-end-kb %" PRIu64 " errors %zu\n",
                b.index, b.stageId, b.restarted ? " restarted" : "", b.seed, ResultName(b.outcome.result), b.outcome.frames, b.finalHash, b.frameHashes,
                b.residentAtStart / 1024, b.residentAtEnd / 1024, b.errors);
    for (const auto& p : b.problems) std::printf("  problem: %s\n", p.c_str());
    std::fflush(stdout);
  };
  SoakReport report;
  {
    BattleDriver driver(package);
    if (!driver.StartUp()) {
      std::fprintf(stderr, "battle_soak: %s\n", driver.lastError().c_str());
      return 2;
    }
    report = RunBattleSoak(driver, options);
  }
  if (!report.failure.empty()) {
    std::fprintf(stderr, "battle_soak: %s\n", report.failure.c_str());
    return 2;
  }
  const auto& battles = report.battles;
  if (!battles.empty()) {
    std::printf("soak: %zu battles, %zu problems, resident %" PRIu64 " kB at the first start, %" PRIu64
                " kB at the last end\n",
                battles.size(), report.problemCount(), battles.front().residentAtStart / 1024,
                battles.back().residentAtEnd / 1024);
  }
  return report.problemCount() == 0 ? 0 : 1;
}
