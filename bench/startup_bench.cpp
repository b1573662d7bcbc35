// Start-up of the game headless, from launching the process to its completion line, in English
// and in Simplified Chinese (whose own font replaces the Latin one). Runs the built nv1 with its
// package beside it. Reports milliseconds to the line and the process's peak resident memory
// ("peak_rss_MB") at that moment, and the CPU time it took ("cpu_ms", killed at the line, so a
// little past it). Then the parse of the package manifest the game reads at start-up.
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

// Runs nv1 until its log shows the completion line, then stops it.
Launch StartOnce(const std::string& language, const std::string& dataDir) {
  int fds[2];
  if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", 0, 0);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  std::vector<std::string> args = {NV1_GAME_EXE, "--headless", "--frames", "100000", "--data-dir", dataDir,
                                   "--lang", language};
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
  while (!found) {
    const ssize_t n = read(fds[0], buffer, sizeof buffer);
    if (n <= 0) break;
    seen.append(buffer, size_t(n));
    found = seen.find(kCompletionLine) != std::string::npos;
  }
  const auto end = std::chrono::steady_clock::now();
  kill(pid, SIGKILL);
  close(fds[0]);
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  if (!found) throw std::runtime_error("nv1 ended without its completion line:\n" + seen);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
  return {std::chrono::duration<double, std::milli>(end - start).count(), double(usage.ru_maxrss) / 1024.0,
          ms(usage.ru_utime) + ms(usage.ru_stime)};
}

void BM_StartUp(benchmark::State& state, const std::string& language) {
  const std::string dataDir =
      (std::filesystem::temp_directory_path() / ("nv1_startup_bench_" + std::to_string(getpid()))).string();
  double peak = 0, cpu = 0;
  for (auto _ : state) {
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    const Launch launch = StartOnce(language, dataDir);
    state.SetIterationTime(launch.milliseconds / 1000.0);
    peak = std::max(peak, launch.peakRssMb);
    cpu += launch.cpuMilliseconds;
  }
  std::filesystem::remove_all(dataDir);
  state.counters["peak_rss_MB"] = peak;
  state.counters["cpu_ms"] = cpu / double(state.iterations());
}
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

BENCHMARK_CAPTURE(BM_StartUp, English, std::string("EN"))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK_CAPTURE(BM_StartUp, Chinese, std::string("SC"))->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);

}  // namespace
