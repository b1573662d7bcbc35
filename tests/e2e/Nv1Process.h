#pragma once
// Runs the built nv1 as a child process, as a user or a script would: its arguments, the
// environment with some variables set or removed, stdout and stderr captured whole, and the
// exit code (128 + the signal's number when a signal ended it).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace nv1::testing {

struct Nv1Run {
  int exitCode = -1;
  std::string out;
  std::string err;
};

class Nv1Process {
 public:
  // The program and its package, as the build lays them out.
  static std::filesystem::path Program() { return NV1_PROGRAM; }
  static std::filesystem::path Package() { return Program().parent_path() / "package"; }

  // Environment changes for the child: a value sets the variable, nullopt removes it.
  using Environment = std::map<std::string, std::optional<std::string>>;

  // Starts nv1 with the arguments and returns its pid; its output goes to the two files.
  static pid_t Start(const std::vector<std::string>& args, const Environment& environment,
                     const std::filesystem::path& outFile, const std::filesystem::path& errFile) {
    const std::string program = Program().string();
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t pid = ::fork();
    if (pid == 0) {
      // No headless run of a test may ever reach a real display.
      ::unsetenv("DISPLAY");
      ::unsetenv("WAYLAND_DISPLAY");
      for (const auto& [name, value] : environment) {
        if (value)
          ::setenv(name.c_str(), value->c_str(), 1);
        else
          ::unsetenv(name.c_str());
      }
      int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (out < 0 || err < 0) ::_exit(126);
      ::dup2(out, 1);
      ::dup2(err, 2);
      std::vector<char*> raw;
      for (std::string& a : argv) raw.push_back(a.data());
      raw.push_back(nullptr);
      ::execv(program.c_str(), raw.data());
      ::_exit(127);
    }
    return pid;
  }

  static int Wait(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
  }

  static Nv1Run Run(const std::vector<std::string>& args, const Environment& environment = {}) {
    static int counter = 0;
    const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("nv1-run-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    Nv1Run run;
    run.exitCode = Wait(Start(args, environment, base.string() + ".out", base.string() + ".err"));
    run.out = ReadAll(base.string() + ".out");
    run.err = ReadAll(base.string() + ".err");
    std::error_code ignored;
    std::filesystem::remove(base.string() + ".out", ignored);
    std::filesystem::remove(base.string() + ".err", ignored);
    return run;
  }

  static std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

}  // namespace nv1::testing
