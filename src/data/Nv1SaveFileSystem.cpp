/*
 * Implements the save's file operations with POSIX calls and std::filesystem, and chooses which
 * file system callers get. New contents go through AtomicFile::Replace, and Copy is a full Read
 * followed by WriteAtomic, so it inherits both the size limit and the replacement step. Rename and
 * Remove change the folder entry first and then sync the folder. The installed file system and the
 * stamp map are process-wide state, and SetForTests resets them together.
 */
#include "src/data/Nv1SaveFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "engine/core/AtomicFile.h"
#include "engine/core/Errors.h"
#include "engine/core/FileDescriptor.h"

namespace nv1::game {
namespace fs = std::filesystem;
namespace {

[[noreturn]] void Fail(const std::string& operation, const std::string& path, int error) {
  throw IOError("[GameData] 存档文件操作失败：" + operation + " " + path + ": " + std::strerror(error));
}

// A bare file name has no parent path, so "." is opened for it, while "a/b" opens "a". The outcome
// of the sync is not reported to the caller.
void SyncDirectoryOf(const std::string& file) {
  const fs::path p(file);
  const fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
  FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

class RealSaveFileSystem final : public Nv1SaveFileSystem {
 public:
  bool Exists(const std::string& path) override {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
  }
  ByteBuffer Read(const std::string& path) override {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) Fail("read", path, errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) Fail("read", path, errno);
    // Checked before the reserve below, so an oversized file costs no allocation. Exactly
    // 16,777,216 bytes is still accepted.
    if (static_cast<uint64_t>(status.st_size) > kMaxReadBytes)
      throw InvalidDataError("[GameData] 存档文件过大，未读取：" + path + " (" + std::to_string(status.st_size) +
                             " bytes)");
    ByteBuffer bytes;
    bytes.reserve(static_cast<size_t>(status.st_size));
    uint8_t chunk[1 << 15];
    for (;;) {
      const ssize_t n = ::read(fd.get(), chunk, sizeof chunk);
      // A signal can interrupt the read before any data arrives; that is retried, not reported.
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) Fail("read", path, errno);
      if (n == 0) break;
      // The file may have grown since fstat, so the limit is tested again before each append.
      if (bytes.size() + static_cast<size_t>(n) > kMaxReadBytes)
        throw InvalidDataError("[GameData] 存档文件过大，未读取：" + path);
      bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
  }
  void WriteAtomic(const std::string& path, ByteSpan bytes) override {
    // Replace returns a value only on failure, and the error names the path that failed, which
    // need not be the target.
    if (auto failure = AtomicFile::Replace(path, bytes)) Fail("write (" + failure->step + ")", failure->path, failure->error);
  }
  void Copy(const std::string& from, const std::string& to) override { WriteAtomic(to, Read(from)); }
  void Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) Fail("rename to " + to, from, errno);
    SyncDirectoryOf(to);
  }
  void Remove(const std::string& path) override {
    // A file that is already gone counts as removed, so repeating the call does no harm.
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) Fail("remove", path, errno);
    SyncDirectoryOf(path);
  }
  void CreateDirectory(const std::string& path) override {
    std::error_code ec;
    fs::create_directories(path, ec);
    if (ec) Fail("create folder", path, ec.value());
  }
  std::optional<Nv1SaveFileStamp> Stamp(const std::string& path) override {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return std::nullopt;
    // The seconds are widened to 64 bits before multiplying: 2 s and 5 ns become 2,000,000,005.
    return Nv1SaveFileStamp{static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino),
                            static_cast<uint64_t>(status.st_size),
                            int64_t(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
  }
  std::vector<std::string> List(const std::string& directory) override {
    std::vector<std::string> names;
    std::error_code ec;
    // A folder that cannot be opened sets ec at once, so the loop never runs and the list stays
    // empty.
    for (fs::directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
      if (it->is_regular_file(ec)) names.push_back(it->path().filename().string());
    }
    return names;
  }
};

std::shared_ptr<Nv1SaveFileSystem>& Installed() {
  static std::shared_ptr<Nv1SaveFileSystem> installed;
  return installed;
}

bool IsDigits(std::string_view s) {
  // The empty test is needed because find_first_not_of also returns npos for empty text.
  return !s.empty() && s.find_first_not_of("0123456789") == std::string_view::npos;
}

}  // namespace

bool Nv1SaveFileSystem::IsStrayTemporary(const std::string& name, const std::string& targetName) {
  std::string_view rest(name);
  if (!rest.starts_with(targetName) || !rest.ends_with(".tmp")) return false;
  rest.remove_prefix(targetName.size());
  rest.remove_suffix(4);
  // What remains is an optional ".tmp" or ".bak", then ".<pid>.<counter>".
  const size_t last = rest.rfind('.');
  // The numbers are peeled off from the right. For target "s" and name "s.bak.12.3.tmp",
  // ".bak.12.3" is left here; "3" and then "12" pass, leaving ".bak".
  if (last == std::string_view::npos || !IsDigits(rest.substr(last + 1))) return false;
  rest = rest.substr(0, last);
  const size_t pid = rest.rfind('.');
  if (pid == std::string_view::npos || !IsDigits(rest.substr(pid + 1))) return false;
  rest = rest.substr(0, pid);
  return rest.empty() || rest == ".tmp" || rest == ".bak";
}

Nv1SaveFileSystem& Nv1SaveFileSystem::Current() {
  static RealSaveFileSystem real;
  auto& installed = Installed();
  return installed ? *installed : real;
}

void Nv1SaveFileSystem::SetForTests(std::shared_ptr<Nv1SaveFileSystem> fileSystem) {
  Installed() = std::move(fileSystem);
  // Device and inode numbers from one file system mean nothing in another, so a kept stamp could
  // match the wrong file.
  ReadableStamps().clear();
}

std::map<std::string, Nv1SaveFileStamp>& Nv1SaveFileSystem::ReadableStamps() {
  static std::map<std::string, Nv1SaveFileStamp> stamps;
  return stamps;
}

}  // namespace nv1::game
