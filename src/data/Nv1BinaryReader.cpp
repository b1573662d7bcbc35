/*
 * Reads a length-prefixed string and copies it into the table's storage, so the view outlives the
 * body it came from.
 */
#include "src/data/Nv1BinaryReader.h"

#include <cstring>

#include "engine/core/Errors.h"
#include "engine/platform/Utf8.h"

namespace nv1::game {

std::pmr::memory_resource& Nv1BinaryReader::Storage() {
  if (!storage_) throw InvalidOperationError(
        "[Nv1Data] this reader has no table storage: read owning strings and lists");
  return *storage_;
}

std::string_view Nv1BinaryReader::ReadStringView() {
  const ByteSpan bytes = reader_.ReadLengthPrefixedBytes();
  // Returns before Storage() is reached, so an empty string is fine without storage.
  if (bytes.empty()) return {};
  // Well-formed text is its own decoding; only a damaged one is decoded on the way.
  std::string repaired;
  std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (Utf8::FindInvalid(bytes)) {
    repaired = Utf8::DecodeLenient(bytes);
    text = repaired;
  }
  // Sized after the repair, which can lengthen the text: one bad byte becomes the three bytes of
  // U+FFFD.
  std::span<char> kept = AllocateInStorage<char>(text.size());
  std::memcpy(kept.data(), text.data(), text.size());
  return std::string_view(kept.data(), kept.size());
}

}  // namespace nv1::game
