#pragma once
// UTF-8 text handling. Text in the engine is std::string holding UTF-8; these functions decide
// what to do with bytes that are not well-formed UTF-8 (overlong forms, surrogates, values
// above U+10FFFF, truncated sequences, stray continuation bytes):
// - strict: refuse them (saves, settings and anything that must round-trip exactly);
// - lenient: replace every maximal ill-formed subsequence by U+FFFD, the usual practice of
//   text decoders, so table texts and server messages always display.
// A byte-order mark is never added; the decoders keep one that is there (callers that skip a
// leading mark do so themselves).
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "engine/platform/Bytes.h"

namespace nv1 {

class Utf8 {
 public:
  static constexpr char32_t kReplacementCharacter = U'\uFFFD';

  // Whether the bytes are well-formed UTF-8.
  static bool IsValid(ByteSpan bytes);
  static bool IsValid(std::string_view text) { return IsValid(AsBytes(text)); }

  // Offset of the first ill-formed sequence, or none when the bytes are well-formed.
  static std::optional<size_t> FindInvalid(ByteSpan bytes);

  // The bytes as text; raises FormatError naming the offset of the first bad sequence.
  static std::string DecodeStrict(ByteSpan bytes);
  // The bytes as text with U+FFFD for every maximal ill-formed subsequence.
  static std::string DecodeLenient(ByteSpan bytes);

  // The text's bytes, refusing text that is not well-formed UTF-8 (FormatError).
  static ByteBuffer EncodeStrict(std::string_view text);

  // Code points of the text (lenient: ill-formed parts become U+FFFD), and back. Encoding
  // replaces surrogates and values above U+10FFFF with U+FFFD.
  static std::u32string ToCodePoints(std::string_view text);
  static std::string FromCodePoints(std::u32string_view codePoints);
  static void AppendCodePoint(std::string& out, char32_t codePoint);
};

}  // namespace nv1
