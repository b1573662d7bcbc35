// The pay-server reply decoder on arbitrary input. The first byte picks the mode:
//  - even: the rest as the reply body text (Base64, cipher and gzip checks);
//  - odd: the rest enciphered under the message key and written as Base64, so gunzip and its
//    bound are reached.
// Decode may raise only errors of the engine's family; a decoded text is always well-formed
// UTF-8 within the reply bound. Anything else, a crash or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>

#include "engine/core/Errors.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Utf8.h"
#include "src/online/QxAESHelper.h"
#include "src/online/QxBaseRequest.h"
#include "src/online/QxZipHelper.h"

using nv1::game::QxAESHelper;
using nv1::game::QxBaseRequest;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (!QxAESHelper::HasKey()) QxAESHelper::SetKey("wexlomarbidquent");  // the demo key, which the seed replies use
  const nv1::ByteSpan rest(data + 1, size - 1);
  std::string body = (data[0] & 1) != 0 ? nv1::Base64::Encode(*QxAESHelper::Encrypt_byte(rest, ""))
                                        : nv1::ToByteString(rest);
  QxBaseRequest request(QxBaseRequest::Json::object());
  try {
    std::string text = request.Decode(body);
    if (!nv1::Utf8::IsValid(text) || text.size() > 3 * nv1::game::QxZipHelper::MaximumDecompressedLength) {
      __builtin_trap();
    }
  } catch (const nv1::Error&) {
  }
  return 0;
}
