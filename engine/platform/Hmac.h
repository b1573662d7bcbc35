#pragma once
// HMAC-SHA256, in one call or fed piece by piece (so a tag over a path, a separator and a
// large body needs no concatenated copy). Keys of any length are accepted.
#include <array>
#include <cstdint>
#include <memory>

#include "engine/platform/Bytes.h"

namespace nv1 {

class HmacSha256 {
 public:
  static constexpr size_t kTagLength = 32;
  using Tag = std::array<uint8_t, kTagLength>;

  explicit HmacSha256(ByteSpan key);
  ~HmacSha256();
  HmacSha256(const HmacSha256&) = delete;
  HmacSha256& operator=(const HmacSha256&) = delete;

  void Update(ByteSpan data);
  // The tag over everything fed so far; the object is spent afterwards (InvalidOperationError
  // on further use).
  Tag Final();
  // Starts a new tag under the same key, whatever was fed or finished before: a key used for
  // many messages is prepared once.
  void Restart();

  static Tag Compute(ByteSpan key, ByteSpan data);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace nv1
