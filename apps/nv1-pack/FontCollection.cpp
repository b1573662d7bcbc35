/*
 * Rebuilds one face of a collection as a stand-alone font, and reads a font's family name. Both
 * use a bounds-checked big-endian reader, so an offset or length outside the bytes raises a
 * PackError instead of a stray read. The extraction copies the face's tables behind a fresh table
 * directory and then renews the whole-file checksum, because the tables have moved. The name
 * lookup catches that error and returns an empty string.
 */
#include "apps/nv1-pack/FontCollection.h"

#include <cstdint>
#include <vector>

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {

namespace {

struct Reader {
  std::string_view bytes;
  std::string sourceName;
  uint32_t U32(size_t at) const {
    Need(at, 4);
    return uint32_t(uint8_t(bytes[at])) << 24 | uint32_t(uint8_t(bytes[at + 1])) << 16 |
           uint32_t(uint8_t(bytes[at + 2])) << 8 | uint32_t(uint8_t(bytes[at + 3]));
  }
  uint16_t U16(size_t at) const {
    Need(at, 2);
    return uint16_t(uint8_t(bytes[at]) << 8 | uint8_t(bytes[at + 1]));
  }
  // Subtracts rather than testing at + count, which could wrap around for a huge offset and pass.
  void Need(size_t at, size_t count) const {
    if (at > bytes.size() || count > bytes.size() - at) throw PackError(sourceName + ": font data ends early");
  }
};

void PutU32(std::string& out, size_t at, uint32_t v) {
  out[at] = char(v >> 24);
  out[at + 1] = char(v >> 16);
  out[at + 2] = char(v >> 8);
  out[at + 3] = char(v);
}
void AppendU32(std::string& out, uint32_t v) {
  out.append(4, '\0');
  PutU32(out, out.size() - 4, v);
}
void AppendU16(std::string& out, uint16_t v) {
  out.push_back(char(v >> 8));
  out.push_back(char(v));
}

uint32_t Checksum(std::string_view data) {
  uint32_t sum = 0;
  for (size_t i = 0; i < data.size(); i += 4) {
    uint32_t word = 0;
    // Bytes missing from the last word count as zero: a tail of 01 02 03 adds 0x01020300.
    for (size_t k = 0; k < 4; ++k) word = word << 8 | (i + k < data.size() ? uint8_t(data[i + k]) : 0);
    sum += word;
  }
  return sum;
}

struct Table {
  uint32_t tag, checksum, offset, length;
};

}  // namespace

std::string ExtractCollectionFace(std::string_view collection, int face, const std::string& sourceName) {
  Reader in{collection, sourceName};
  if (collection.substr(0, 4) != "ttcf") throw PackError(sourceName + ": not a font collection");
  const uint32_t faceCount = in.U32(8);
  if (face < 0 || uint32_t(face) >= faceCount)
    throw PackError(sourceName + ": has no face " + std::to_string(face) + " (it has " + std::to_string(faceCount) + ")");
  const size_t directory = in.U32(12 + 4 * size_t(face));
  const uint32_t sfntVersion = in.U32(directory);
  const uint16_t tableCount = in.U16(directory + 4);
  std::vector<Table> tables;
  for (uint16_t i = 0; i < tableCount; ++i) {
    size_t record = directory + 12 + 16 * size_t(i);
    Table t{in.U32(record), in.U32(record + 4), in.U32(record + 8), in.U32(record + 12)};
    // Table offsets count from the start of the collection, not of the face. Without this check
    // the substr below would silently shorten a table that runs past the end.
    in.Need(t.offset, t.length);
    tables.push_back(t);
  }

  std::string out;
  AppendU32(out, sfntVersion);
  AppendU16(out, tableCount);
  // Ends as the exponent of the largest power of two not above the table count: 18 tables give 4,
  // so searchRange is 16 * 16 = 256 and the last header field 288 - 256 = 32.
  uint16_t entrySelector = 0;
  while ((2u << entrySelector) <= tableCount) ++entrySelector;
  const uint16_t searchRange = uint16_t(16u << entrySelector);
  AppendU16(out, searchRange);
  AppendU16(out, entrySelector);
  AppendU16(out, uint16_t(tableCount * 16 - searchRange));
  const size_t recordsAt = out.size();
  out.append(16 * size_t(tableCount), '\0');
  size_t headAt = std::string::npos;
  for (uint16_t i = 0; i < tableCount; ++i) {
    const Table& t = tables[i];
    const size_t at = out.size();
    out.append(collection.substr(t.offset, t.length));
    // Pads so the next table starts on a multiple of four; the record keeps the unpadded length.
    out.append((4 - out.size() % 4) % 4, '\0');
    const size_t record = recordsAt + 16 * size_t(i);
    PutU32(out, record, t.tag);
    PutU32(out, record + 4, t.checksum);
    PutU32(out, record + 8, uint32_t(at));
    PutU32(out, record + 12, t.length);
    if (t.tag == 0x68656164 /* 'head' */) headAt = at;
  }
  if (headAt != std::string::npos && headAt + 12 <= out.size()) {
    // The field must be zero while the sum is taken, and all tables and records must be in place.
    // The value stored next makes the whole file add up to 0xB1B0AFBA.
    PutU32(out, headAt + 8, 0);
    PutU32(out, headAt + 8, 0xB1B0AFBAu - Checksum(out));
  }
  return out;
}

std::string FontFamilyName(std::string_view font) {
  try {
    Reader in{font, "font"};
    const uint16_t tableCount = in.U16(4);
    for (uint16_t i = 0; i < tableCount; ++i) {
      size_t record = 12 + 16 * size_t(i);
      if (in.U32(record) != 0x6E616D65 /* 'name' */) continue;
      const size_t table = in.U32(record + 8);
      const uint16_t count = in.U16(table + 2);
      const size_t strings = table + in.U16(table + 4);
      for (uint16_t n = 0; n < count; ++n) {
        size_t r = table + 6 + 12 * size_t(n);
        const uint16_t platform = in.U16(r), encoding = in.U16(r + 2), nameId = in.U16(r + 6);
        const uint16_t length = in.U16(r + 8), offset = in.U16(r + 10);
        if (nameId != 1) continue;
        in.Need(strings + offset, length);
        std::string_view raw = font.substr(strings + offset, length);
        // The first such family record decides, whatever its language. The bytes 00 4E 00 6F give
        // "No"; a name wholly in Chinese characters comes back empty.
        if (platform == 3 || platform == 0) {  // UTF-16BE; keep the ASCII of it
          std::string name;
          for (size_t k = 0; k + 1 < raw.size(); k += 2)
            if (raw[k] == 0) name.push_back(raw[k + 1]);
          return name;
        }
        if (platform == 1 && encoding == 0) return std::string(raw);
      }
    }
  } catch (const PackError&) {
  }
  return {};
}

}  // namespace nv1::pack
