#pragma once
// Overwrites secrets (keys, tags, plaintexts) with zeros in a way the optimiser may not drop.
// Wiping keeps a buffer's size; it only changes its bytes. Note that a vector that grew has
// left earlier copies behind in freed memory: reserve secrets' buffers up front.
#include <string>
#include <utility>

#include "engine/platform/Bytes.h"

namespace nv1 {

class SecureWipe {
 public:
  static void Wipe(MutableByteSpan bytes);
  static void Wipe(ByteBuffer& bytes) { Wipe(MutableByteSpan(bytes)); }
  static void Wipe(std::string& text);
};

// Wipes a buffer when the scope ends, however it ends (return or exception).
template <typename Buffer>
class ScopedWipe {
 public:
  explicit ScopedWipe(Buffer& buffer) : buffer_(buffer) {}
  ~ScopedWipe() { SecureWipe::Wipe(buffer_); }
  ScopedWipe(const ScopedWipe&) = delete;
  ScopedWipe& operator=(const ScopedWipe&) = delete;

 private:
  Buffer& buffer_;
};

// Secret bytes owned for one operation (a decoded key, say), wiped when they go, however the
// scope ends.
class SecretBytes {
 public:
  explicit SecretBytes(ByteBuffer bytes) : bytes_(std::move(bytes)) {}
  ~SecretBytes() { SecureWipe::Wipe(bytes_); }
  SecretBytes(const SecretBytes&) = delete;
  SecretBytes& operator=(const SecretBytes&) = delete;

  ByteSpan Bytes() const { return bytes_; }

 private:
  ByteBuffer bytes_;
};

}  // namespace nv1
