/*
 * Four public entry points feed one routine, Run, which picks the cipher by mode and key length,
 * checks the input, streams it through OpenSSL's EVP interface and trims the result. Lengths are
 * checked before a context exists, so misuse costs no cipher work. The output buffer is wiped on
 * failure, and its unused tail on success.
 */
#include "engine/platform/Aes.h"

#include <openssl/evp.h>

#include <climits>
#include <memory>
#include <string>

#include "engine/core/Errors.h"
#include "engine/platform/SecureWipe.h"

namespace nv1 {
namespace {

enum class Mode { Cbc, Ecb };

// Fetched once per kind: an implicit fetch at every initialisation is a registry look-up that
// would otherwise dominate short inputs.
const EVP_CIPHER* Fetched(const char* name) {
  const EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, name, nullptr);
  if (cipher == nullptr) throw CryptographicError(std::string(name) + " is not available.");
  return cipher;
}

const EVP_CIPHER* CipherFor(Mode mode, size_t keyLength) {
  // Each case has its own static, initialised once even when threads race. If Fetched throws, that
  // static stays uninitialised and the next call tries again. The fetched ciphers are kept for the
  // life of the process.
  if (mode == Mode::Cbc) {
    switch (keyLength) {
      case 16: { static const EVP_CIPHER* c = Fetched("AES-128-CBC"); return c; }
      case 24: { static const EVP_CIPHER* c = Fetched("AES-192-CBC"); return c; }
      case 32: { static const EVP_CIPHER* c = Fetched("AES-256-CBC"); return c; }
    }
  } else {
    switch (keyLength) {
      case 16: { static const EVP_CIPHER* c = Fetched("AES-128-ECB"); return c; }
      case 24: { static const EVP_CIPHER* c = Fetched("AES-192-ECB"); return c; }
      case 32: { static const EVP_CIPHER* c = Fetched("AES-256-ECB"); return c; }
    }
  }
  // Both switches fall through to here for any other key length.
  throw ArgumentError("AES key must be 16, 24 or 32 bytes long, not " + std::to_string(keyLength) + ".");
}

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};

ByteBuffer Run(bool encrypt, Mode mode, ByteSpan key, ByteSpan iv, ByteSpan input, AesPadding padding) {
  const EVP_CIPHER* cipher = CipherFor(mode, key.size());
  if (mode == Mode::Cbc && iv.size() != Aes::kBlockLength) {
    throw ArgumentError("AES initialisation vector must be 16 bytes long, not " + std::to_string(iv.size()) + ".");
  }
  const bool whole = input.size() % Aes::kBlockLength == 0;
  if (padding == AesPadding::None && !whole) {
    throw CryptographicError("The input data is not a whole number of AES blocks.");
  }
  // Only decryption needs this check: padded encryption accepts any length, and empty input still
  // yields one full block. Without padding, empty input passes and returns an empty buffer.
  if (!encrypt && padding == AesPadding::Pkcs7 && (input.empty() || !whole)) {
    throw CryptographicError("The ciphertext length is not a positive multiple of the AES block length.");
  }

  std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter> ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw CryptographicError("The AES cipher could not be created.");
  const unsigned char* ivPtr = mode == Mode::Cbc ? iv.data() : nullptr;
  if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, key.data(), ivPtr, encrypt ? 1 : 0) != 1) {
    throw CryptographicError("The AES cipher could not be initialised.");
  }
  // EVP pads by default, so None has to switch it off explicitly.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding == AesPadding::Pkcs7 ? 1 : 0);

  // The extra block leaves room for padding: 16 plain bytes under PKCS #7 fill exactly 32.
  ByteBuffer out(input.size() + Aes::kBlockLength);
  size_t written = 0;
  try {
    size_t done = 0;
    // EVP takes int lengths: feed large inputs in whole-block chunks.
    constexpr size_t kChunk = size_t(1) << 30;
    while (done < input.size()) {
      // 2^30 fits in an int and is a multiple of 16, so 2.5 GiB goes through as chunks of 1, 1 and
      // 0.5 GiB.
      size_t chunk = std::min(input.size() - done, kChunk);
      int outLength = 0;
      if (EVP_CipherUpdate(ctx.get(), out.data() + written, &outLength, input.data() + done,
                           static_cast<int>(chunk)) != 1) {
        throw CryptographicError("AES processing failed.");
      }
      written += static_cast<size_t>(outLength);
      done += chunk;
    }
    int finalLength = 0;
    // Padded decryption holds back the last block until this call, which checks and strips the
    // padding. When encrypting, this writes the padding block.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &finalLength) != 1) {
      throw CryptographicError(encrypt ? "AES processing failed." : "AES padding is invalid.");
    }
    written += static_cast<size_t>(finalLength);
  } catch (...) {
    // Freeing the buffer would not clear it, so the wipe has to come before the exception leaves.
    SecureWipe::Wipe(out);
    throw;
  }
  // Shrinking keeps the allocation; wipe the tail that held no output but may hold a
  // decrypted padding block.
  SecureWipe::Wipe(MutableByteSpan(out).subspan(written));
  // This follows the wipe because the tail is no longer within the buffer's size afterwards.
  out.resize(written);
  return out;
}

}  // namespace

ByteBuffer Aes::EncryptCbc(ByteSpan key, ByteSpan iv, ByteSpan plain, AesPadding padding) {
  return Run(true, Mode::Cbc, key, iv, plain, padding);
}
ByteBuffer Aes::DecryptCbc(ByteSpan key, ByteSpan iv, ByteSpan cipher, AesPadding padding) {
  return Run(false, Mode::Cbc, key, iv, cipher, padding);
}
ByteBuffer Aes::EncryptEcb(ByteSpan key, ByteSpan plain, AesPadding padding) {
  return Run(true, Mode::Ecb, key, {}, plain, padding);
}
ByteBuffer Aes::DecryptEcb(ByteSpan key, ByteSpan cipher, AesPadding padding) {
  return Run(false, Mode::Ecb, key, {}, cipher, padding);
}

}  // namespace nv1
