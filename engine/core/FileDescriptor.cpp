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
  // One read of the size the file has; the buffer grows only for a file that grew meanwhile
  // (or one whose size the system does not know), so a 16 MB font is neither copied nor
  // cleared twice.
  std::vector<std::uint8_t> bytes(info.st_size > 0 ? std::size_t(info.st_size) : 0);
  std::size_t done = 0;
  auto readInto = [&](std::uint8_t* into, std::size_t room) -> std::size_t {
    for (;;) {
      const ssize_t n = ::read(file.get(), into, room);
      if (n >= 0) return std::size_t(n);
      if (errno != EINTR) throw fail("read");
    }
  };
  while (done < bytes.size()) {
    const std::size_t n = readInto(bytes.data() + done, bytes.size() - done);
    if (n == 0) {  // it shrank: this is all there is
      bytes.resize(done);
      return bytes;
    }
    done += n;
  }
  // Whatever lies past the size fstat gave.
  std::uint8_t more[16384];
  for (std::size_t n; (n = readInto(more, sizeof more)) > 0;) bytes.insert(bytes.end(), more, more + n);
  return bytes;
}

}  // namespace nv1
