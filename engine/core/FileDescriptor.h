#pragma once
// An owned POSIX file descriptor, closed on every path out; for the file writes that must reach
// the disk (fsync) before they count as done, and for reading whole files in one sized read
// or mapping them.
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/FileBytes.h"

namespace nv1 {

class FileDescriptor {
 public:
  // Takes ownership of fd; a negative fd (a failed open) owns nothing.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now; the result of close(2) (0 when nothing was open). Later calls do nothing.
  int Close();
  // Writes every byte, going on after interrupted and partial writes; false with errno set.
  bool WriteAll(std::span<const std::uint8_t> bytes);

  // The whole file: its size asked once, the buffer made once (and not cleared: read(2) fills
  // it), a file that grows meanwhile read to its end. An IOError names the path when it cannot
  // be opened or read.
  static FileBytes ReadFile(const std::string& path);

  // The whole file mapped read-only, for big files that are read in place (a font FreeType
  // keeps open) or once through (a hash check): neither cleared nor copied, and the pages are
  // the system's file cache rather than memory of the process's own. An empty file, or one the
  // system will not map, is read instead; errors as ReadFile.
  //
  // Only for files that are replaced rather than rewritten in place: pages cut off by a file
  // shrinking under a mapping fault when read.
  static FileBytes MapFile(const std::string& path);

 private:
  // The rest of an open file whose size was given as `size`.
  static FileBytes ReadRest(const FileDescriptor& file, std::size_t size, const std::string& path);

  int fd_;
};

}  // namespace nv1
