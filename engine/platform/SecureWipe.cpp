/*
 * Zeroes the caller's memory in place through OPENSSL_cleanse, whose writes survive optimisation;
 * empty input is skipped.
 */
#include "engine/platform/SecureWipe.h"

#include <openssl/crypto.h>

namespace nv1 {

void SecureWipe::Wipe(MutableByteSpan bytes) {
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
}

void SecureWipe::Wipe(std::string& text) {
  if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
}

}  // namespace nv1
