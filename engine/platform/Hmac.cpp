#include "engine/platform/Hmac.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <climits>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// Fetched once: fetching is a registry look-up that would otherwise dominate short messages.
EVP_MAC* HmacAlgorithm() {
  static EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
  if (mac == nullptr) throw CryptographicError("HMAC is not available.");
  return mac;
}

}  // namespace

struct HmacSha256::Impl {
  EVP_MAC_CTX* ctx = nullptr;
  bool finished = false;
  ~Impl() { EVP_MAC_CTX_free(ctx); }
};

HmacSha256::HmacSha256(ByteSpan key) : impl_(std::make_unique<Impl>()) {
  impl_->ctx = EVP_MAC_CTX_new(HmacAlgorithm());
  if (impl_->ctx == nullptr) throw CryptographicError("HMAC could not be created.");
  char digest[] = "SHA256";
  OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0), OSSL_PARAM_construct_end()};
  // A non-null pointer even for an empty key: a null key would mean "keep the previous key".
  static const unsigned char kEmpty = 0;
  const unsigned char* keyPtr = key.empty() ? &kEmpty : key.data();
  if (EVP_MAC_init(impl_->ctx, keyPtr, key.size(), params) != 1) {
    throw CryptographicError("HMAC could not be initialised.");
  }
}

HmacSha256::~HmacSha256() = default;

void HmacSha256::Update(ByteSpan data) {
  if (impl_->finished) throw InvalidOperationError("HMAC already finished.");
  if (data.empty()) return;
  if (EVP_MAC_update(impl_->ctx, data.data(), data.size()) != 1) throw CryptographicError("HMAC update failed.");
}

HmacSha256::Tag HmacSha256::Final() {
  if (impl_->finished) throw InvalidOperationError("HMAC already finished.");
  impl_->finished = true;
  Tag tag{};
  size_t length = 0;
  if (EVP_MAC_final(impl_->ctx, tag.data(), &length, tag.size()) != 1 || length != kTagLength) {
    throw CryptographicError("HMAC finalisation failed.");
  }
  return tag;
}

HmacSha256::Tag HmacSha256::Compute(ByteSpan key, ByteSpan data) {
  HmacSha256 mac(key);
  mac.Update(data);
  return mac.Final();
}

}  // namespace nv1
