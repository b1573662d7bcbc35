// The pay-server reply decoder on arbitrary input. The first byte picks the mode:
//  - 0: the rest as the reply body text (Base64, cipher and gzip checks);
//  - 1: the rest enciphered under the message key and written as Base64, so gunzip and its
//       bound are reached;
//  - 2: the rest as decoded reply text, so the code and message readers see any JSON.
// Decode may raise only errors of the engine's family; a decoded text is well-formed UTF-8
// within the reply bound; the readers never raise and always give a message. Anything else,
// a crash or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>

#include "engine/core/Errors.h"
#include "engine/platform/Base64.h"
#include "engine/platform/Utf8.h"
#include "src/online/QxAESHelper.h"
#include "src/online/QxBaseRequest.h"
#include "src/online/QxBaseResponse.h"
#include "src/online/QxZipHelper.h"

using nv1::game::QxAESHelper;
using nv1::game::QxBaseRequest;
using nv1::game::QxBaseResponse;

namespace {

void ReadReply(const std::string& text) {
  const QxBaseResponse::Json json = QxBaseResponse::Json::parse(text, nullptr, false);
  if (json.is_discarded()) return;
  std::unique_ptr<QxBaseResponse> response = QxBaseResponse::ParseByJsonDataAs<QxBaseResponse>(&json);
  if (json.is_null() != (response == nullptr)) __builtin_trap();
  if (response && (response->errMsg.empty() || response->errCode != QxBaseResponse::ParseErrCode(&json))) {
    __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (!QxAESHelper::HasKey()) QxAESHelper::SetKey("wexlomarbidquent");  // the demo key, which the seed replies use
  const nv1::ByteSpan rest(data + 1, size - 1);
  const int mode = data[0] % 3;
  if (mode == 2) {
    ReadReply(nv1::ToByteString(rest));
    return 0;
  }
  std::string body = mode == 1 ? nv1::Base64::Encode(*QxAESHelper::Encrypt_byte(rest, "")) : nv1::ToByteString(rest);
  QxBaseRequest request(QxBaseRequest::Json::object());
  std::string text;
  try {
    text = request.Decode(body);
  } catch (const nv1::Error&) {
    return 0;
  }
  // Lenient decoding writes at most three bytes for every byte it replaces.
  if (!nv1::Utf8::IsValid(text) || text.size() > 3 * nv1::game::QxZipHelper::MaximumDecompressedLength) {
    __builtin_trap();
  }
  ReadReply(text);
  return 0;
}
