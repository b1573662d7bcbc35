// Base64, UTF-8 and bounded inflate on arbitrary input, checking the promises callers rely on:
// the decoders never accept and then misreport, lenient UTF-8 output is always well-formed,
// and inflate never returns more than its bound.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/core/Errors.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Inflate.h"
#include "engine/platform/Utf8.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  nv1::ByteSpan bytes(data, size);
  std::string_view text(reinterpret_cast<const char*>(data), size);

  if (auto strict = nv1::Base64::TryDecodeStrict(text)) {
    // Strict text is canonical: it is exactly what the encoder writes for its bytes.
    if (nv1::Base64::Encode(*strict) != text) __builtin_trap();
    if (!nv1::Base64::TryDecodeTolerant(text)) __builtin_trap();
  }
  if (nv1::Base64::DecodeStrict(nv1::Base64::Encode(bytes)) != nv1::ByteBuffer(bytes.begin(), bytes.end())) {
    __builtin_trap();
  }

  std::string lenient = nv1::Utf8::DecodeLenient(bytes);
  if (!nv1::Utf8::IsValid(lenient)) __builtin_trap();
  if (nv1::Utf8::IsValid(bytes) != (lenient == text)) __builtin_trap();

  const size_t bound = size > 0 ? data[0] * 64u : 0u;
  for (auto inflate : {nv1::Inflate::Raw, nv1::Inflate::Zlib, nv1::Inflate::Gzip}) {
    try {
      if (inflate(bytes, bound).size() > bound) __builtin_trap();
    } catch (const nv1::Error&) {
    }
  }
  return 0;
}
