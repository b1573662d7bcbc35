#include "engine/core/AtomicFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>

#include "engine/core/FileDescriptor.h"

namespace nv1 {
namespace fs = std::filesystem;
namespace {

// A directory that refuses fsync is not an error: the data itself is already on disk.
void SyncDirectoryOf(const fs::path& file) {
  const fs::path dir = file.has_parent_path() ? file.parent_path() : fs::path(".");
  FileDescriptor fd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.get() >= 0) ::fsync(fd.get());
}

// Writes, flushes and closes the temporary file; the failed step otherwise.
std::optional<AtomicFile::Failure> WriteTemporary(const std::string& temp, std::span<const std::uint8_t> bytes,
                                                  fs::perms permissions) {
  // A name of its own per write, so two writers never share a temporary file and a stale one
  // left by a crash is never opened again.
  FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(permissions)));
  if (fd.get() < 0) return AtomicFile::Failure{"cannot create", temp, errno};
  if (!fd.WriteAll(bytes)) return AtomicFile::Failure{"cannot write", temp, errno};
  if (::fsync(fd.get()) != 0) return AtomicFile::Failure{"cannot flush", temp, errno};
  if (fd.Close() != 0) return AtomicFile::Failure{"cannot close", temp, errno};
  return std::nullopt;
}

}  // namespace

std::optional<AtomicFile::Failure> AtomicFile::Replace(const fs::path& target, std::span<const std::uint8_t> bytes,
                                                       fs::perms permissions) {
  static std::atomic<unsigned> counter{0};
  const std::string path = target.string();
  const std::string temp = path + "." + std::to_string(::getpid()) + "." + std::to_string(counter++) + ".tmp";
  std::optional<Failure> failure = WriteTemporary(temp, bytes, permissions);
  if (!failure && ::rename(temp.c_str(), path.c_str()) != 0) failure = Failure{"cannot replace", path, errno};
  if (failure) {
    ::unlink(temp.c_str());
    return failure;
  }
  SyncDirectoryOf(target);
  return std::nullopt;
}

}  // namespace nv1
