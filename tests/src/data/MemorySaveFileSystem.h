#pragma once
// The save's file operations kept in memory, with one planned fault (and optionally reads that
// keep failing for chosen paths): at operation k (counted
// from 0 over every call) it fails with EIO or ENOSPC, or the process "crashes" there with the
// operation not applied, applied, or torn. A crash throws SimulatedCrash, which is no
// std::exception, so no handler of the game swallows it: it unwinds like a killed process, and
// the test "restarts" by loading from the files as they are.
//
// Atomic writes are modelled as the real one works: the bytes go to a temporary file named
// target + ".<pid>.<n>.tmp", which is then renamed over the target. A torn crash leaves that
// temporary file with part of the bytes and the target untouched; the rename itself is atomic.
// A file's stamp is a number given to its bytes when they are written, kept by a rename, with a
// hash of the bytes: bytes a test puts in `files` by hand get a new stamp, as a real edit would.
#include <cerrno>
#include <cstring>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Errors.h"
#include "src/data/Nv1SaveFileSystem.h"

namespace nv1::game::testing {

struct SimulatedCrash {};

enum class FaultMode { Eio, Enospc, CrashNotApplied, CrashApplied, CrashTorn };
inline const char* FaultModeName(FaultMode mode) {
  switch (mode) {
    case FaultMode::Eio: return "EIO";
    case FaultMode::Enospc: return "ENOSPC";
    case FaultMode::CrashNotApplied: return "crash before";
    case FaultMode::CrashApplied: return "crash after";
    case FaultMode::CrashTorn: return "crash torn";
  }
  return "?";
}

class MemorySaveFileSystem final : public Nv1SaveFileSystem {
 public:
  std::map<std::string, ByteBuffer> files;
  int operations = 0;  // counted so far
  int reads = 0;       // of them, reads
  std::optional<int> faultAt;
  FaultMode faultMode = FaultMode::Eio;
  bool faulted = false;
  // A second, lasting fault besides the plan: every read of a path it names fails with EIO (a
  // disk that cannot read some files for a while).
  std::function<bool(const std::string&)> readFails;

  void PlanFault(int operation, FaultMode mode) {
    faultAt = operation;
    faultMode = mode;
    faulted = false;
  }
  void ClearFault() { faultAt.reset(); }

  bool Exists(const std::string& path) override {
    Step([] {}, [] {});
    return files.contains(path);
  }
  ByteBuffer Read(const std::string& path) override {
    Step([] {}, [] {});
    ++reads;
    if (readFails && readFails(path)) throw IOError("read " + path + ": " + std::strerror(EIO));
    auto it = files.find(path);
    if (it == files.end()) throw IOError("read " + path + ": " + std::strerror(ENOENT));
    return it->second;
  }
  void WriteAtomic(const std::string& path, ByteSpan bytes) override {
    const ByteBuffer copy(bytes.begin(), bytes.end());
    Step(
        [&] {
          files[path] = copy;
          Touch(path);
        },
         [&] { files[path + "." + std::to_string(4242) + "." + std::to_string(temporaries++) + ".tmp"] =
                   ByteBuffer(copy.begin(), copy.begin() + static_cast<long>(copy.size() / 2)); });
  }
  void Copy(const std::string& from, const std::string& to) override {
    auto it = files.find(from);
    const ByteBuffer copy = it == files.end() ? ByteBuffer{} : it->second;
    const bool present = it != files.end();
    Step(
        [&] {
          if (!present) throw IOError("copy " + from + ": " + std::strerror(ENOENT));
          files[to] = copy;
          Touch(to);
        },
        [&] { files[to + ".4242." + std::to_string(temporaries++) + ".tmp"] = ByteBuffer(copy.begin(), copy.begin() + static_cast<long>(copy.size() / 3)); });
  }
  void Rename(const std::string& from, const std::string& to) override {
    Step([&] {
      auto it = files.find(from);
      if (it == files.end()) throw IOError("rename " + from + ": " + std::strerror(ENOENT));
      ByteBuffer bytes = std::move(it->second);
      files.erase(it);
      files[to] = std::move(bytes);
      stamps[to] = stamps[from];
      stamps.erase(from);
    });
  }
  void Remove(const std::string& path) override {
    Step([&] {
      files.erase(path);
      stamps.erase(path);
    });
  }
  void CreateDirectory(const std::string&) override { Step([] {}); }
  // No fault is planned at a stamp: the plans count the operations that read or change files.
  std::optional<Nv1SaveFileStamp> Stamp(const std::string& path) override {
    auto it = files.find(path);
    if (it == files.end()) return std::nullopt;
    auto stamp = stamps.find(path);
    // A file put in `files` by hand, never touched: its own number, which no write repeats.
    if (stamp == stamps.end()) stamp = stamps.emplace(path, ++lastStamp).first;
    const std::string_view bytes(reinterpret_cast<const char*>(it->second.data()), it->second.size());
    return Nv1SaveFileStamp{.inode = stamp->second,
                            .size = it->second.size(),
                            .modifiedNanoseconds = static_cast<int64_t>(std::hash<std::string_view>{}(bytes))};
  }
  std::vector<std::string> List(const std::string& directory) override {
    Step([] {}, [] {});
    std::vector<std::string> names;
    const std::string prefix = directory + "/";
    for (const auto& [path, bytes] : files) {
      if (path.starts_with(prefix) && path.find('/', prefix.size()) == std::string::npos) {
        names.push_back(path.substr(prefix.size()));
      }
    }
    return names;
  }

 private:
  // Runs one operation under the plan. `torn` is what a crash part-way leaves; without one the
  // operation is atomic and a torn crash leaves nothing.
  template <typename Apply, typename Torn>
  void Step(Apply apply, Torn torn) {
    const int index = operations++;
    if (!faultAt || index != *faultAt) {
      apply();
      return;
    }
    faulted = true;
    switch (faultMode) {
      case FaultMode::Eio: throw IOError(std::string("I/O error: ") + std::strerror(EIO));
      case FaultMode::Enospc: throw IOError(std::string("disk full: ") + std::strerror(ENOSPC));
      case FaultMode::CrashNotApplied: throw SimulatedCrash{};
      case FaultMode::CrashApplied: apply(); throw SimulatedCrash{};
      case FaultMode::CrashTorn: torn(); throw SimulatedCrash{};
    }
  }
  template <typename Apply>
  void Step(Apply apply) {
    Step(apply, [] {});
  }
  void Touch(const std::string& path) { stamps[path] = ++lastStamp; }

  int temporaries = 0;
  std::map<std::string, uint64_t> stamps;
  uint64_t lastStamp = 0;
};

}  // namespace nv1::game::testing
