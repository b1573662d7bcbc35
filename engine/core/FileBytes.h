#pragma once
// The bytes of a file, immutable once made and owned by whoever holds them: a buffer of their own
// (a file read, or a vector handed over) or a read-only mapping of the file itself. Readers see
// one contiguous range either way; a font that FreeType reads for as long as it is open, the
// hash check and the loaders all take the same holder.
//
// A mapping shows the file's current pages: a package file is replaced (written beside it and
// renamed, as nv1-pack does), never rewritten in place, so a mapping keeps the bytes of the file
// it was made on. Files that may be edited in place are read, not mapped (see
// FileDescriptor::MapFile).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

namespace nv1 {

class FileBytes {
 public:
  FileBytes() = default;
  // Takes a vector's bytes over (so a vector passes wherever file bytes are asked for).
  FileBytes(std::vector<uint8_t> bytes);  // NOLINT(google-explicit-constructor)
  ~FileBytes();
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;

  const uint8_t* data() const { return data_; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  std::span<const uint8_t> span() const { return {data_, size_}; }
  std::string_view chars() const { return {reinterpret_cast<const char*>(data_), size_}; }
  bool mapped() const { return mapping_ != nullptr; }

  // Lets the system take back the memory of a mapped range's pages (whole pages within it):
  // they are read from the file again when next touched, so a file read through once does not
  // stay resident. Buffers are kept as they are.
  void ReleasePages(size_t offset, size_t length) const;

 private:
  friend class FileDescriptor;
  // A buffer of `size` bytes that are not cleared first: read(2) fills them.
  static FileBytes Uninitialised(size_t size);
  // Owns the mapping [address, address + length) and unmaps it when dropped.
  static FileBytes Mapping(void* address, size_t length);
  uint8_t* writable() { return buffer_.get(); }
  // Fewer bytes came than the buffer holds.
  void Shrink(size_t size);
  void Release();

  std::vector<uint8_t> vector_;
  std::unique_ptr<uint8_t[]> buffer_;
  void* mapping_ = nullptr;
  size_t mappingLength_ = 0;
  const uint8_t* data_ = nullptr;
  size_t size_ = 0;
};

}  // namespace nv1
