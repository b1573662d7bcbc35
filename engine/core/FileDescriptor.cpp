#include "engine/core/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "engine/core/Errors.h"

namespace nv1 {

int FileDescriptor::Close() {
  const int result = fd_ >= 0 ? ::close(fd_) : 0;
  fd_ = -1;
  return result;
}

bool FileDescriptor::WriteAll(std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

std::vector<std::uint8_t> FileDescriptor::ReadFile(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  auto fail = [&path](const char* what) {
    return IOError("cannot " + std::string(what) + " " + path + ": " + std::strerror(errno));
  };
  if (file.get() < 0) throw fail("open");
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw fail("read");
  std::vector<std::uint8_t> bytes(info.st_size > 0 ? std::size_t(info.st_size) : 0);
  std::size_t done = 0;
  for (;;) {
    if (done == bytes.size()) bytes.resize(bytes.size() + (bytes.size() < 4096 ? 4096 : bytes.size() / 2));
    const ssize_t n = ::read(file.get(), bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw fail("read");
    }
    if (n == 0) break;
    done += std::size_t(n);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace nv1
