/*
 * Fills spans and new buffers with random bytes from OpenSSL, or throws.
 */
#include "engine/platform/SecureRandom.h"

#include <openssl/rand.h>

#include <climits>

#include "engine/core/Errors.h"

namespace nv1 {

void SecureRandom::Fill(MutableByteSpan destination) {
  size_t done = 0;
  while (done < destination.size()) {
    // RAND_bytes takes its length as an int, so a span past INT_MAX bytes is filled in pieces.
    size_t chunk = std::min<size_t>(destination.size() - done, INT_MAX);
    if (RAND_bytes(destination.data() + done, static_cast<int>(chunk)) != 1) {
      throw CryptographicError("The secure random generator failed.");
    }
    done += chunk;
  }
}

ByteBuffer SecureRandom::Bytes(size_t count) {
  ByteBuffer out(count);
  Fill(out);
  return out;
}

}  // namespace nv1
