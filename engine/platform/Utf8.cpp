#include "engine/platform/Utf8.h"

#include <cstring>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// One step of decoding at `pos`: the code point and the bytes it took, or, for an ill-formed
// sequence, `valid` false and the length of its maximal subpart (at least 1), so a decoder
// that replaces it resumes at the first byte that could start a new sequence.
struct Step {
  char32_t codePoint;
  size_t length;
  bool valid;
};

Step DecodeOne(ByteSpan bytes, size_t pos) {
  const uint8_t b0 = bytes[pos];
  if (b0 < 0x80) return {b0, 1, true};
  size_t need;
  uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1; cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2; cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;       // no overlong three-byte forms
    else if (b0 == 0xED) hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3; cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;       // no overlong four-byte forms
    else if (b0 == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return {0, 1, false};            // continuation byte, C0/C1 or F5..FF
  }
  for (size_t i = 1; i <= need; ++i) {
    if (pos + i >= bytes.size()) return {0, i, false};
    uint8_t b = bytes[pos + i];
    uint8_t min = i == 1 ? lo : uint8_t(0x80);
    uint8_t max = i == 1 ? hi : uint8_t(0xBF);
    if (b < min || b > max) return {0, i, false};
    cp = cp << 6 | (b & 0x3F);
  }
  return {cp, need + 1, true};
}

}  // namespace

std::optional<size_t> Utf8::FindInvalid(ByteSpan bytes) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    // Names and keys are mostly ASCII: eight such bytes pass in one test.
    while (pos + 8 <= bytes.size()) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + pos, 8);
      if (word & 0x8080808080808080ull) break;
      pos += 8;
    }
    if (pos == bytes.size()) break;
    const uint8_t b0 = bytes[pos];
    if (b0 < 0x80) {
      ++pos;
      continue;
    }
    // The common three-byte form (CJK) outside the ranges with their own limits (E0, ED).
    if (b0 > 0xE0 && b0 <= 0xEF && b0 != 0xED && pos + 2 < bytes.size() && (bytes[pos + 1] & 0xC0) == 0x80 &&
        (bytes[pos + 2] & 0xC0) == 0x80) {
      pos += 3;
      continue;
    }
    Step s = DecodeOne(bytes, pos);
    if (!s.valid) return pos;
    pos += s.length;
  }
  return std::nullopt;
}

bool Utf8::IsValid(ByteSpan bytes) { return !FindInvalid(bytes).has_value(); }

std::string Utf8::DecodeStrict(ByteSpan bytes) {
  if (auto bad = FindInvalid(bytes)) {
    throw FormatError("Invalid UTF-8 byte sequence at offset " + std::to_string(*bad) + ".");
  }
  return ToByteString(bytes);
}

std::string Utf8::DecodeLenient(ByteSpan bytes) {
  // Almost every text is well-formed: then it is its own decoding, copied once.
  if (!FindInvalid(bytes)) return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  std::string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    Step s = DecodeOne(bytes, pos);
    if (s.valid) {
      out.append(reinterpret_cast<const char*>(bytes.data() + pos), s.length);
    } else {
      AppendCodePoint(out, kReplacementCharacter);
    }
    pos += s.length;
  }
  return out;
}

ByteBuffer Utf8::EncodeStrict(std::string_view text) {
  ByteSpan bytes = AsBytes(text);
  if (auto bad = FindInvalid(bytes)) {
    throw FormatError("Text is not valid UTF-8 at offset " + std::to_string(*bad) + ".");
  }
  return ByteBuffer(bytes.begin(), bytes.end());
}

std::u32string Utf8::ToCodePoints(std::string_view text) {
  ByteSpan bytes = AsBytes(text);
  std::u32string out;
  out.reserve(bytes.size());
  size_t pos = 0;
  while (pos < bytes.size()) {
    Step s = DecodeOne(bytes, pos);
    out.push_back(s.valid ? s.codePoint : kReplacementCharacter);
    pos += s.length;
  }
  return out;
}

void Utf8::AppendCodePoint(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacementCharacter;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | cp >> 6));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | cp >> 12));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | cp >> 18));
    out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

std::string Utf8::FromCodePoints(std::u32string_view codePoints) {
  std::string out;
  out.reserve(codePoints.size());
  for (char32_t cp : codePoints) AppendCodePoint(out, cp);
  return out;
}

}  // namespace nv1
