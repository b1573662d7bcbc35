/*
 * Turns bytes into Base64 text and back. The four public decoders are thin calls into two wrappers
 * that differ only in how they report failure, by exception or by an empty optional, and both rest
 * on one pass that takes the mode as an argument. That pass looks each character up in a table
 * built at compile time, gathers six-bit values in groups of four, and settles a padded last group
 * after the loop.
 */
#include "engine/platform/Base64.h"

#include <array>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr uint8_t kInvalid = 0xFF;
constexpr uint8_t kPad = 0xFE;
constexpr uint8_t kSpace = 0xFD;

// The fill with kInvalid must come first, since the later steps overwrite single entries. The
// three markers lie above 63, so they cannot be mistaken for a six-bit value.
constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> table{};
  for (auto& v : table) v = kInvalid;
  for (int i = 0; i < 64; ++i) table[static_cast<uint8_t>(kAlphabet[i])] = static_cast<uint8_t>(i);
  table['='] = kPad;
  for (char c : {' ', '\t', '\r', '\n'}) table[static_cast<uint8_t>(c)] = kSpace;
  return table;
}
constexpr std::array<uint8_t, 256> kTable = MakeTable();

enum class Mode { Strict, Tolerant };

// Decodes into `out`; returns an error text, or nullptr on success. One pass over `text`.
const char* DecodeInto(std::string_view text, Mode mode, ByteBuffer& out) {
  // On an error `out` may already hold the groups decoded so far; both wrappers drop it then.
  out.clear();
  out.reserve(Base64::MaxDecodedLength(text.size()) + 3);
  uint32_t quad[4] = {0, 0, 0, 0};
  int filled = 0;   // data characters of the current group of four
  int padding = 0;  // "=" seen; once one is seen only "=" (and white space) may follow
  for (char ch : text) {
    uint8_t v = kTable[static_cast<uint8_t>(ch)];
    if (v == kSpace) {
      if (mode == Mode::Strict) return "white space in Base64 text";
      continue;
    }
    if (v == kInvalid) return "character outside the Base64 alphabet";
    if (v == kPad) {
      // Padding only completes a group that holds two or three data characters.
      if (padding == 0 && filled < 2) return "misplaced padding in Base64 text";
      // The increment happens inside the test: for "QQ==" the sums are 3 and 4, and a third "="
      // would give 5 and fail.
      if (filled + ++padding > 4) return "too much padding in Base64 text";
      continue;
    }
    if (padding > 0) return "data after padding in Base64 text";
    quad[filled++] = v;
    if (filled == 4) {
      uint32_t n = quad[0] << 18 | quad[1] << 12 | quad[2] << 6 | quad[3];
      out.push_back(static_cast<uint8_t>(n >> 16));
      out.push_back(static_cast<uint8_t>(n >> 8));
      out.push_back(static_cast<uint8_t>(n));
      filled = 0;
    }
  }
  // Text without padding must end on a group boundary; empty text does, and gives an empty buffer.
  if (padding == 0) {
    return filled == 0 ? nullptr : "Base64 text length is not a multiple of four";
  }
  if (filled + padding != 4) return "Base64 text length is not a multiple of four";
  if (filled == 3) {
    if (mode == Mode::Strict && (quad[2] & 0x3) != 0) return "non-zero bits after the last byte";
    uint32_t n = quad[0] << 18 | quad[1] << 12 | quad[2] << 6;
    out.push_back(static_cast<uint8_t>(n >> 16));
    out.push_back(static_cast<uint8_t>(n >> 8));
  } else {
    // Two characters carry 12 bits for one byte, so four are left over. "QQ==" (16, 16) gives
    // 0x41; "QR==" (16, 17) has a leftover bit set, so strict mode refuses it, while tolerant mode
    // gives 0x41 as well.
    if (mode == Mode::Strict && (quad[1] & 0xF) != 0) return "non-zero bits after the last byte";
    uint32_t n = quad[0] << 18 | quad[1] << 12;
    out.push_back(static_cast<uint8_t>(n >> 16));
  }
  return nullptr;
}

std::optional<ByteBuffer> TryDecode(std::string_view text, Mode mode) {
  ByteBuffer out;
  if (DecodeInto(text, mode, out) != nullptr) return std::nullopt;
  return out;
}

ByteBuffer Decode(std::string_view text, Mode mode) {
  ByteBuffer out;
  if (const char* error = DecodeInto(text, mode, out)) {
    throw FormatError(std::string("The input is not valid Base64: ") + error + ".");
  }
  return out;
}

}  // namespace

std::string Base64::Encode(ByteSpan bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
    out.push_back(kAlphabet[n >> 18 & 63]);
    out.push_back(kAlphabet[n >> 12 & 63]);
    out.push_back(kAlphabet[n >> 6 & 63]);
    out.push_back(kAlphabet[n & 63]);
  }
  size_t rest = bytes.size() - i;
  // One byte fills the first character and two bits of the second: 0x41 gives 16 and 16, hence
  // "QQ==".
  if (rest == 1) {
    uint32_t n = uint32_t(bytes[i]) << 16;
    out.push_back(kAlphabet[n >> 18 & 63]);
    out.push_back(kAlphabet[n >> 12 & 63]);
    out.append("==");
  } else if (rest == 2) {
    uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8;
    out.push_back(kAlphabet[n >> 18 & 63]);
    out.push_back(kAlphabet[n >> 12 & 63]);
    out.push_back(kAlphabet[n >> 6 & 63]);
    out.push_back('=');
  }
  return out;
}

ByteBuffer Base64::DecodeStrict(std::string_view text) { return Decode(text, Mode::Strict); }
ByteBuffer Base64::DecodeTolerant(std::string_view text) { return Decode(text, Mode::Tolerant); }
std::optional<ByteBuffer> Base64::TryDecodeStrict(std::string_view text) { return TryDecode(text, Mode::Strict); }
std::optional<ByteBuffer> Base64::TryDecodeTolerant(std::string_view text) { return TryDecode(text, Mode::Tolerant); }

}  // namespace nv1
