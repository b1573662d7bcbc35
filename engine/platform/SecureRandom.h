#pragma once
// Cryptographically secure random bytes from the operating system's generator (through
// OpenSSL). For initialisation vectors and keys only; game randomness goes through
// nv1::Random so that a seed replays a run.
#include "engine/platform/Bytes.h"

namespace nv1 {

class SecureRandom {
 public:
  // Raises CryptographicError when the generator cannot deliver (it never returns weak bytes).
  static void Fill(MutableByteSpan destination);
  static ByteBuffer Bytes(size_t count);
};

}  // namespace nv1
