#include "engine/core/FileDescriptor.h"

#include <fcntl.h>
#include <sys/mman.h>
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

namespace {

IOError Failure(const char* what, const std::string& path) {
  return IOError("cannot " + std::string(what) + " " + path + ": " + std::strerror(errno));
}

// The file's size (0 when the system does not know it).
std::size_t SizeOf(const FileDescriptor& file, const std::string& path) {
  struct stat info {};
  if (::fstat(file.get(), &info) != 0) throw Failure("read", path);
  return info.st_size > 0 ? std::size_t(info.st_size) : 0;
}

std::size_t ReadSome(const FileDescriptor& file, std::uint8_t* into, std::size_t room, const std::string& path) {
  for (;;) {
    const ssize_t n = ::read(file.get(), into, room);
    if (n >= 0) return std::size_t(n);
    if (errno != EINTR) throw Failure("read", path);
  }
}

FileDescriptor Open(const std::string& path) {
  FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (file.get() < 0) throw Failure("open", path);
  return file;
}

}  // namespace

FileBytes FileDescriptor::ReadRest(const FileDescriptor& file, std::size_t size, const std::string& path) {
  // One read of the size the file has; more only for a file that grew meanwhile (or one whose
  // size the system does not know), so a big file is neither cleared nor copied.
  FileBytes bytes = FileBytes::Uninitialised(size);
  std::size_t done = 0;
  while (done < size) {
    const std::size_t n = ReadSome(file, bytes.writable() + done, size - done, path);
    if (n == 0) {  // it shrank: this is all there is
      bytes.Shrink(done);
      return bytes;
    }
    done += n;
  }
  std::vector<std::uint8_t> more;
  std::uint8_t chunk[16384];
  for (std::size_t n; (n = ReadSome(file, chunk, sizeof chunk, path)) > 0;) more.insert(more.end(), chunk, chunk + n);
  if (more.empty()) return bytes;
  more.insert(more.begin(), bytes.data(), bytes.data() + done);
  return FileBytes(std::move(more));
}

FileBytes FileDescriptor::ReadFile(const std::string& path) {
  FileDescriptor file = Open(path);
  return ReadRest(file, SizeOf(file, path), path);
}

FileBytes FileDescriptor::MapFile(const std::string& path) {
  FileDescriptor file = Open(path);
  const std::size_t size = SizeOf(file, path);
  if (size > 0) {
    void* address = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, file.get(), 0);
    if (address != MAP_FAILED) return FileBytes::Mapping(address, size);
  }
  return ReadRest(file, size, path);
}

}  // namespace nv1
