/*
 * Tests text for visible content, turns text into bytes or Base64 and back, looks up a response
 * header and formats a time stamp. Encoding and zone rules are left to Utf8, Base64 and
 * DeviceTimeZone; no state is kept between calls.
 */
#include <cctype>

#include "engine/platform/Base64.h"
#include "engine/platform/Utf8.h"
#include "src/app/DateTimeUtility_DateTime.h"
#include "src/app/QxUtility.h"

namespace nv1::game {

bool QxUtility::IsTrimNotNullAndEmpty(std::string_view text) {
  for (char c : text) {
    // One non-space character is enough for true; empty or all-space text gives false. The cast
    // matters because std::isspace is undefined for negative char values, which UTF-8 bytes can
    // be.
    if (!std::isspace(static_cast<unsigned char>(c))) return true;
  }
  return false;
}

ByteBuffer QxUtility::ToUtf8(std::string_view text) {
  if (Utf8::IsValid(text)) return ToByteBuffer(text);
  return ToByteBuffer(Utf8::DecodeLenient(AsBytes(text)));
}

std::optional<ByteBuffer> QxUtility::StringToByte(const std::string* text) {
  if (!text) return std::nullopt;
  return ToUtf8(*text);
}

std::string QxUtility::ByteToString(ByteSpan bytes) { return Utf8::DecodeLenient(bytes); }

std::string QxUtility::Base64encode(ByteSpan bytes) { return Base64::Encode(bytes); }

ByteBuffer QxUtility::Base64decode(std::string_view text) { return Base64::DecodeTolerant(text); }

std::string QxUtility::GetResponseHeaderIgnoreCase(std::span<const std::pair<std::string, std::string>> responseHeaders,
                                                   std::string_view headerName) {
  const auto equalIgnoringCase = [](std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
    }
    return true;
  };
  // The first matching name wins. A missing header gives empty text, just as a header with an
  // empty value does.
  for (const auto& [name, value] : responseHeaders) {
    if (equalIgnoringCase(name, headerName)) return value;
  }
  return {};
}

std::string QxUtility::TimeStampToStrDateTime(int64_t timeStamp, std::string_view formatter) {
  return DeviceTimeZone::ToLocal(timeStamp).ToString(formatter);
}

}  // namespace nv1::game
