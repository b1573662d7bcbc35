// The kill test of the save: a child process loads the save and then saves ever newer
// generations of a late-game state (the generation is its money), reporting each completed save
// on a pipe; the parent kills it with SIGKILL at a random moment, and then the game's own loader
// must find the last reported generation or the next one (the save in flight). Repeated
// `--kills N` times (default 2000) on one data folder; prints the kills survived and the
// generations lost, and exits 1 when anything was lost.
//
//   save_kill_test [--kills N] [--seed N] [--package DIR]
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "bench/LateGameState.h"
#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace {

using nv1::game::GameData;

[[noreturn]] void Child(int out) {
  auto state = GameData::LoadGameData();
  int32_t generation = state->money();
  auto late = nv1::game::bench::LateGameState();
  for (;;) {
    late->RestoreMoney(++generation);
    if (!GameData::SaveGameData(late)) _exit(3);
    if (::write(out, &generation, sizeof generation) != sizeof generation) _exit(4);
  }
}

// Reads every generation the child reported; the last one, or `last` when none came.
int32_t Drain(int in, int32_t last) {
  int32_t value = 0;
  for (;;) {
    const ssize_t n = ::read(in, &value, sizeof value);
    if (n == sizeof value) {
      last = value;
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      return last;
    }
  }
}

}  // namespace

int main(int argc, char** argv) {
  int kills = 2000;
  unsigned seed = 20261227;
  std::string package = NV1_DEMO_PACKAGE;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    if (option == "--kills") kills = std::stoi(argv[i + 1]);
    else if (option == "--seed") seed = static_cast<unsigned>(std::stoul(argv[i + 1]));
    else if (option == "--package") package = argv[i + 1];
  }
  nv1::Log::SetEnabled(false);
  const auto folder = std::filesystem::temp_directory_path() / ("nv1-save-kill-" + std::to_string(::getpid()));
  std::filesystem::remove_all(folder);
  nv1::Application::SetPersistentDataPath(folder.string());
  if (!nv1::game::bench::OpenDemoRepository(package)) {
    std::fprintf(stderr, "save_kill_test: the package at %s did not come up\n", package.c_str());
    return 2;
  }
  std::mt19937 random(seed);
  int32_t reported = GameData::LoadGameData()->money();
  int lost = 0, survived = 0;
  for (int kill = 0; kill < kills; ++kill) {
    int fds[2];
    if (::pipe(fds) != 0) return 2;
    const pid_t child = ::fork();
    if (child < 0) return 2;
    if (child == 0) {
      ::close(fds[0]);
      Child(fds[1]);
    }
    ::close(fds[1]);
    // Somewhere within the first few saves, start-up's load and write-back included.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    reported = Drain(fds[0], reported);
    ::close(fds[0]);
    if (WIFEXITED(status)) {
      std::fprintf(stderr, "save_kill_test: the child stopped by itself (%d)\n", WEXITSTATUS(status));
      return 2;
    }
    // A fresh repository, as a new start has.
    nv1::game::QxDataManager::ResetShareDataManager();
    nv1::game::QxDataManager::ShareDataManager()->InitAllData();
    const int32_t loaded = GameData::LoadGameData()->money();
    if (loaded == reported || loaded == reported + 1) {
      ++survived;
    } else {
      ++lost;
      std::fprintf(stderr, "save_kill_test: kill %d: reported %d, loaded %d\n", kill, reported, loaded);
    }
    reported = loaded;
  }
  std::filesystem::remove_all(folder);
  std::printf("save_kill_test: %d kills survived, %d generations lost\n", survived, lost);
  return lost == 0 ? 0 : 1;
}
