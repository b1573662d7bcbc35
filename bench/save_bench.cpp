// The save of a full late-game state (LateGameState.h) on the real file system with fsync: one
// write of the whole sequence (document, container, temporary file, backup copy, rename), and
// one start-up read (the save found, decoded, parsed and read into a new state). Reports the
// save file's size as bytes processed.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "bench/LateGameState.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace nv1::game {
namespace {

struct SaveFixture {
  std::filesystem::path folder;
  std::shared_ptr<GameData> state;
  size_t fileSize = 0;
  SaveFixture() {
    folder = std::filesystem::temp_directory_path() / ("nv1-save-bench-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    Application::SetPersistentDataPath(folder.string());
    if (!bench::OpenDemoRepository(NV1_DEMO_PACKAGE)) return;
    state = bench::LateGameState();
    if (GameData::SaveGameData(state)) fileSize = std::filesystem::file_size(GameData::GetGameDataSavePath());
  }
  ~SaveFixture() { std::filesystem::remove_all(folder); }
};

SaveFixture& Fixture() {
  static SaveFixture fixture;
  return fixture;
}

void BM_SaveWrite(benchmark::State& s) {
  SaveFixture& f = Fixture();
  if (!f.state) return s.SkipWithError("the demo package did not come up");
  for (auto _ : s) {
    if (!GameData::SaveGameData(f.state)) return s.SkipWithError("the save failed");
  }
  s.SetBytesProcessed(static_cast<int64_t>(s.iterations() * f.fileSize));
  s.counters["file_bytes"] = static_cast<double>(f.fileSize);
}
BENCHMARK(BM_SaveWrite)->Unit(benchmark::kMillisecond);

void BM_SaveRead(benchmark::State& s) {
  SaveFixture& f = Fixture();
  if (!f.state) return s.SkipWithError("the demo package did not come up");
  for (auto _ : s) {
    auto loaded = GameData::LoadGameData();
    benchmark::DoNotOptimize(loaded);
    if (loaded->money() != f.state->money()) return s.SkipWithError("the save did not load");
  }
  s.SetBytesProcessed(static_cast<int64_t>(s.iterations() * f.fileSize));
}
BENCHMARK(BM_SaveRead)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace nv1::game
