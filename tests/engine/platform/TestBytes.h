/*
 * Builds byte buffers for tests from hex text, which is checked and throws on a malformed literal,
 * or from a list of integers, which is not checked.
 */
#pragma once
// Byte literals for tests: hex text ("2b7e 1516", spaces ignored) and brace lists.
#include <initializer_list>
#include <stdexcept>
#include <string_view>

#include "engine/platform/Bytes.h"

namespace nv1::testing {

inline ByteBuffer Hex(std::string_view text) {
  auto nibble = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw std::invalid_argument("bad hex digit");
  };
  ByteBuffer out;
  // Holds the first digit of a pair, or -1 between pairs. For "2b" it becomes 2, then 2 << 4 | 11
  // gives 43. Spaces may even split a pair, but a tab or line break throws.
  int high = -1;
  for (char c : text) {
    if (c == ' ') continue;
    int v = nibble(c);
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<uint8_t>(high << 4 | v));
      high = -1;
    }
  }
  if (high >= 0) throw std::invalid_argument("odd number of hex digits");
  return out;
}

inline ByteBuffer B(std::initializer_list<int> values) {
  ByteBuffer out;
  // Keeps the low eight bits, so 256 becomes 0 and -1 becomes 255.
  for (int v : values) out.push_back(static_cast<uint8_t>(v));
  return out;
}

}  // namespace nv1::testing
