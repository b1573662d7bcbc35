// The earlier edition's save decoder on arbitrary bytes. The first byte picks the mode:
//  - 0: the bytes as they are (size and plain-form checks, the cipher and padding checks);
//  - 1: the rest enciphered as a zlib stream (header, inflate, bound and checksum checks);
//  - 2: the rest as the content of a well-formed file, which must decode to that content
//       trimmed exactly when it is a braced UTF-8 object within the bound.
// With the key set nothing may escape TryDecode; a crash or a sanitizer report is a fault.
#include <cstddef>
#include <cstdint>

#include "engine/platform/Utf8.h"
#include "src/data/Nv1JsonText.h"
#include "src/data/Nv1LegacyJsSaveCodec.h"
#include "src/data/Nv1LegacyJsSaveWriter.h"

using nv1::game::Nv1LegacyJsSaveCodec;
using nv1::game::Nv1LegacyJsSaveWriter;

namespace {
constexpr const char* kKey = "nv1-legacy-fuzz!";  // fuzzing key only
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  if (!Nv1LegacyJsSaveCodec::HasKeys()) Nv1LegacyJsSaveCodec::SetKeys({kKey});
  const nv1::ByteSpan rest(data + 1, size - 1);
  const int mode = data[0] % 3;
  nv1::ByteBuffer file;
  if (mode == 0) file.assign(rest.begin(), rest.end());
  if (mode == 1) file = Nv1LegacyJsSaveWriter::Encipher(rest, kKey);
  if (mode == 2) file = Nv1LegacyJsSaveWriter::EncodeEnciphered(nv1::ToByteString(rest), kKey);

  std::string json, error;
  const bool ok = Nv1LegacyJsSaveCodec::TryDecode(file, json, error);
  if (ok != error.empty() || (!ok && !json.empty())) __builtin_trap();
  if (ok && (!Nv1LegacyJsSaveCodec::LooksLikeJsonObject(json) ||
             json.size() > static_cast<size_t>(Nv1LegacyJsSaveCodec::MaximumDecompressedLength) ||
             !nv1::Utf8::IsValid(json))) {
    __builtin_trap();
  }
  if (mode == 2) {
    const std::string content = nv1::ToByteString(rest);
    const bool expected = nv1::Utf8::IsValid(content) && Nv1LegacyJsSaveCodec::LooksLikeJsonObject(content);
    if (ok != expected) __builtin_trap();
    if (ok && json != nv1::game::Nv1JsonText::TrimStart(content)) __builtin_trap();
  }
  return 0;
}
