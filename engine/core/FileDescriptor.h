#pragma once
// An owned POSIX file descriptor, closed on every path out; for the file writes that must reach
// the disk (fsync) before they count as done, and for reading whole files in one sized read.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace nv1 {

class FileDescriptor {
 public:
  // Takes ownership of fd; a negative fd (a failed open) owns nothing.
  explicit FileDescriptor(int fd) : fd_(fd) {}
  ~FileDescriptor() { Close(); }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;

  int get() const { return fd_; }
  // Closes now; the result of close(2) (0 when nothing was open). Later calls do nothing.
  int Close();
  // Writes every byte, going on after interrupted and partial writes; false with errno set.
  bool WriteAll(std::span<const std::uint8_t> bytes);

  // The whole file: its size asked once, the buffer made once, filled by read(2) (a file that
  // grows meanwhile is read to its end). An IOError names the path when it cannot be opened
  // or read.
  static std::vector<std::uint8_t> ReadFile(const std::string& path);

 private:
  int fd_;
};

}  // namespace nv1
