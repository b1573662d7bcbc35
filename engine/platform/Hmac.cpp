#include "engine/platform/Hmac.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>

#include <climits>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// Made once: HMAC with its digest already chosen. Fetching the algorithm and the digest are
// registry look-ups that would otherwise dominate short messages; every HMAC starts as a copy.
const EVP_MAC_CTX* HmacSha256Template() {
  static EVP_MAC_CTX* const prototype = [] {
    EVP_MAC* mac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    EVP_MAC_CTX* ctx = mac ? EVP_MAC_CTX_new(mac) : nullptr;
    EVP_MAC_free(mac);  // the context keeps its own reference
    char digest[] = "SHA256";
    OSSL_PARAM params[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                           OSSL_PARAM_construct_end()};
    if (ctx && EVP_MAC_CTX_set_params(ctx, params) != 1) {
      EVP_MAC_CTX_free(ctx);
      ctx = nullptr;
    }
    return ctx;
  }();
  if (prototype == nullptr) throw CryptographicError("HMAC is not available.");
  return prototype;
}

}  // namespace

struct HmacSha256::Impl {
  EVP_MAC_CTX* ctx = nullptr;
  bool finished = false;
  ~Impl() { EVP_MAC_CTX_free(ctx); }
};

HmacSha256::HmacSha256(ByteSpan key) : impl_(std::make_unique<Impl>()) {
  impl_->ctx = EVP_MAC_CTX_dup(HmacSha256Template());
  if (impl_->ctx == nullptr) throw CryptographicError("HMAC could not be created.");
  // A non-null pointer even for an empty key: a null key would mean "keep the previous key".
  static const unsigned char kEmpty = 0;
  const unsigned char* keyPtr = key.empty() ? &kEmpty : key.data();
  if (EVP_MAC_init(impl_->ctx, keyPtr, key.size(), nullptr) != 1) {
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

void HmacSha256::Restart() {
  // A null key keeps the key the context was initialised with.
  if (EVP_MAC_init(impl_->ctx, nullptr, 0, nullptr) != 1) throw CryptographicError("HMAC could not be initialised.");
  impl_->finished = false;
}

HmacSha256::Tag HmacSha256::Compute(ByteSpan key, ByteSpan data) {
  HmacSha256 mac(key);
  mac.Update(data);
  return mac.Final();
}

}  // namespace nv1
