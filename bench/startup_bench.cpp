// Start-up of the game headless, from launching the process to its completion line, in English
// and in Simplified Chinese (whose own font replaces the Latin one). Runs the built nv1 with its
// package beside it. Reports milliseconds to the line and the process's peak resident memory
// ("peak_rss_MB") at that moment, and the CPU time it took ("cpu_ms", killed at the line, so a
// little past it). Beside it, the shares of that time:
//   BM_ProcessFloor       `nv1 --help`: the process, the dynamic loader mapping and relocating
//                         every shared object the game links, and the exit; nothing of the game
//   BM_StartUpAndExit     a whole run of 30 headless frames to its exit (quit save, shutdown and
//                         static destructors included): exit_ms is its CPU beyond the start-up's
//   BM_ParsePackageManifest, BM_HashPackageFont  two pieces of the start-up, in process
// and the package's size on disk (BM_PackageOnDisk: "MB" of file bytes, "files").
#include <benchmark/benchmark.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/assets/AssetManifest.h"
#include "engine/core/FileDescriptor.h"

extern char** environ;

namespace {

constexpr const char* kCompletionLine = "Nv1 \xE5\x90\xAF\xE5\x8A\xA8\xE5\xAE\x8C\xE6\x88\x90";  // "Nv1 启动完成"

struct Launch {
  double milliseconds = 0;
  double peakRssMb = 0;
  double cpuMilliseconds = 0;  // user and system time of the process, which a busy machine inflates less
};

// Runs nv1 with `args` (after the program's name) until its log shows the completion line, then
// stops it; or, with `toExit`, until it ends by itself (with or without that line: `expectLine`).
Launch RunGame(std::vector<std::string> args, bool toExit, bool expectLine = true) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  args.insert(args.begin(), NV1_GAME_EXE);
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, NV1_GAME_EXE, &actions, nullptr, argv.data(), environ) != 0)
    throw std::runtime_error("cannot start " NV1_GAME_EXE);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string seen;
  char buffer[4096];
  bool found = false;
  while (toExit || !found) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, size_t(n));
    found = found || seen.find(kCompletionLine) != std::string::npos;
  }
  const auto end = std::chrono::steady_clock::now();
  if (!toExit) kill(pid, SIGKILL);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!found && expectLine) throw std::runtime_error("nv1 ended without its completion line:\n" + seen);
  if (toExit && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
    throw std::runtime_error("nv1 did not end cleanly:\n" + seen);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return {std::chrono::duration<double, std::milli>(end - start).count(), double(usage.ru_maxrss) / 1024.0,
          ms(usage.ru_utime) + ms(usage.ru_stime)};
}

std::string DataDir() {
  return (std::filesystem::temp_directory_path() / ("nv1_startup_bench_" + std::to_string(getpid()))).string();
}

// Runs the game `state.iterations()` times in a fresh data folder each, `frames` headless frames
// (to the completion line when `toExit` is false). The mean CPU milliseconds.
double RunMany(benchmark::State& state, const std::string& language, const char* frames, bool toExit) {
  const std::string dataDir = DataDir();
  double peak = 0, cpu = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const Launch launch =
        RunGame({"--headless", "--frames", frames, "--data-dir", dataDir, "--lang", language}, toExit);
    state.SetIterationTime(launch.milliseconds / 1000.0);
    peak = std::max(peak, launch.peakRssMb);
    cpu += launch.cpuMilliseconds;
  }
  std::filesystem::remove_all(dataDir);
  state.counters["peak_rss_MB"] = peak;
  state.counters["cpu_ms"] = cpu / double(state.iterations());
  return cpu / double(state.iterations());
}

// The start-up's CPU, for the exit's share (the last English start-up measured).
double startUpCpu = 0;

void BM_StartUp(benchmark::State& state, const std::string& language) {
  const double cpu = RunMany(state, language, "100000", false);
  if (language == "EN") startUpCpu = cpu;
}

void BM_StartUpAndExit(benchmark::State& state) {
  const double cpu = RunMany(state, "EN", "30", true);
  if (startUpCpu > 0) state.counters["exit_ms"] = cpu - startUpCpu;
}

void BM_ProcessFloor(benchmark::State& state) {
  double cpu = 0;
  for (auto _ : state) {
    const Launch launch = RunGame({"--help"}, true, false);
    state.SetIterationTime(launch.milliseconds / 1000.0);
    cpu += launch.cpuMilliseconds;
  }
  state.counters["cpu_ms"] = cpu / double(state.iterations());
}

// The package beside the game: its files' bytes (not the disk blocks they take) and their number.
void BM_PackageOnDisk(benchmark::State& state) {
  const std::filesystem::path package = std::filesystem::path(NV1_GAME_EXE).parent_path() / "package";
  double bytes = 0, files = 0;
  for (auto _ : state) {
    bytes = files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(package)) {
      if (!entry.is_regular_file()) continue;
      bytes += double(entry.file_size());
      ++files;
    }
  }
  state.counters["MB"] = bytes / 1e6;
  state.counters["files"] = files;
}
BENCHMARK(BM_PackageOnDisk)->Unit(benchmark::kMillisecond)->Iterations(1);
// The package manifest the game reads at start-up (beside the game), parsed into its entries.
void BM_ParsePackageManifest(benchmark::State& state) {
  const std::filesystem::path file =
      std::filesystem::path(NV1_GAME_EXE).parent_path() / "package" / "DefaultPackage.manifest.json";
  const std::string text(nv1::FileDescriptor::ReadFile(file.string()).chars());
  for (auto _ : state) {
    nv1::AssetManifest manifest = nv1::AssetManifest::Parse(text, file.string());
    benchmark::DoNotOptimize(manifest.entries().data());
  }
  state.counters["MB"] = double(text.size()) / 1e6;
}
BENCHMARK(BM_ParsePackageManifest)->Unit(benchmark::kMillisecond);

// The hash check of the biggest package file, the CJK font a Chinese start-up reads whole.
void BM_HashPackageFont(benchmark::State& state) {
  const std::filesystem::path file = std::filesystem::path(NV1_GAME_EXE).parent_path() /
                                     "package/files/Assets/QxRes/Font/NotoSansCJKsc-Regular.otf";
  const nv1::FileBytes bytes = nv1::FileDescriptor::ReadFile(file.string());
  for (auto _ : state) benchmark::DoNotOptimize(nv1::AssetManifest::HashBytes(bytes.chars()));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_HashPackageFont)->Unit(benchmark::kMillisecond);

BENCHMARK(BM_ProcessFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_StartUp, English, std::string("EN"))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_StartUp, Chinese, std::string("SC"))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_StartUpAndExit)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
