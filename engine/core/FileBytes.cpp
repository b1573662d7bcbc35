/*
 * Holds a file's bytes in one of three stores, a vector, a raw buffer or a memory mapping, while
 * data_ and size_ describe the readable range whichever it is. Moving hands over the store and
 * leaves the source empty; the destructor and move assignment both free what was held through
 * Release.
 */
#include "engine/core/FileBytes.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

namespace nv1 {

FileBytes::FileBytes(std::vector<uint8_t> bytes) : vector_(std::move(bytes)) {
  data_ = vector_.data();
  size_ = vector_.size();
}

FileBytes::~FileBytes() { Release(); }

FileBytes::FileBytes(FileBytes&& other) noexcept { *this = std::move(other); }

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  if (this == &other) return *this;
  Release();
  // A moved vector keeps its heap block, so data_ still points at it.
  vector_ = std::move(other.vector_);
  buffer_ = std::move(other.buffer_);
  mapping_ = std::exchange(other.mapping_, nullptr);
  mappingLength_ = std::exchange(other.mappingLength_, 0);
  data_ = std::exchange(other.data_, nullptr);
  size_ = std::exchange(other.size_, 0);
  other.vector_.clear();
  return *this;
}

FileBytes FileBytes::Uninitialised(size_t size) {
  FileBytes bytes;
  bytes.buffer_ = std::make_unique_for_overwrite<uint8_t[]>(size);
  bytes.data_ = bytes.buffer_.get();
  bytes.size_ = size;
  return bytes;
}

FileBytes FileBytes::Mapping(void* address, size_t length) {
  FileBytes bytes;
  bytes.mapping_ = address;
  bytes.mappingLength_ = length;
  bytes.data_ = static_cast<const uint8_t*>(address);
  bytes.size_ = length;
  return bytes;
}

void FileBytes::ReleasePages(size_t offset, size_t length) const {
  if (!mapping_ || offset >= size_) return;
  static const size_t page = size_t(::sysconf(_SC_PAGESIZE));
  // Compared by subtraction so a huge length cannot overflow offset + length; a range that reaches
  // the end takes in the whole mapping's tail.
  const size_t end = length >= size_ - offset ? mappingLength_ : offset + length;
  // The range's partial pages at either end are kept: their other bytes may be in use.
  const size_t first = (offset + page - 1) / page * page;
  // With 4096-byte pages and a 10000-byte mapping, offset 100 and length 9000 give first 4096 and
  // last 8192, so one page is dropped; length 9900 gives last 10000, taking in the partly filled
  // final page.
  const size_t last = end == mappingLength_ ? end : end / page * page;
  if (last > first) ::madvise(static_cast<uint8_t*>(mapping_) + first, last - first, MADV_DONTNEED);
}

void FileBytes::Shrink(size_t size) { size_ = std::min(size, size_); }

void FileBytes::Release() {
  if (mapping_) ::munmap(mapping_, mappingLength_);
  mapping_ = nullptr;
  mappingLength_ = 0;
  buffer_.reset();
  vector_ = {};
  data_ = nullptr;
  size_ = 0;
}

}  // namespace nv1
