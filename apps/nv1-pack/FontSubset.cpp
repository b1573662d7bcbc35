/*
 * Collects the characters the game may draw and uses HarfBuzz to cut a font down to them. The
 * collection starts from fixed ranges and adds what it decodes from the text files. The cut keeps
 * the wanted characters the font maps, then reads the result's own character map back to prove
 * that none was lost. HarfBuzz objects are held in owning pointers, so an error thrown halfway
 * still releases them.
 */
#include "apps/nv1-pack/FontSubset.h"

#include <memory>

#include "apps/nv1-pack/PackContext.h"
#include "engine/platform/TextLibraries.h"

namespace nv1::pack {
namespace {

// The libraries' tables, loaded at their first use.
const HarfBuzzFunctions& Hb() { return HarfBuzzLibrary().Require(); }
const HarfBuzzSubsetFunctions& HbSubset() { return HarfBuzzSubsetLibrary().Require(); }

// What a text may hold that no content file spells out: numbers, names typed into formats, the
// punctuation of every script the game is translated into.
constexpr std::pair<char32_t, char32_t> kRunTimeRanges[] = {
    {0x20, 0x7E},      // ASCII
    {0xA0, 0x17F},     // Latin-1 and Latin Extended-A
    {0x2000, 0x206F},  // general punctuation
    {0x20A0, 0x20BF},  // currency signs
    {0x2190, 0x21FF},  // arrows
    {0x3000, 0x303F},  // CJK symbols and punctuation
    {0xFF00, 0xFFEF},  // half-width and full-width forms
};

bool IsTextFile(const std::filesystem::path& path) {
  const std::string ext = path.extension().string();
  return ext == ".json" || ext == ".strings" || ext == ".txt" || ext == ".csv";
}

// Collects the multi-byte characters of the text. ASCII bytes are passed over because the run-time
// ranges already hold the printable ones.
void AddUtf8(std::string_view bytes, std::set<char32_t>& out) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<unsigned char>(bytes[i]);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    // Continuation bytes and the leads C0 and C1 get length 0. Leads from F8 up come out as 3 here
    // and are turned away by the separate test below, as is a sequence cut off by the end of the
    // text.
    const int length = lead >= 0xF0 && lead < 0xF8 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
    if (length == 0 || lead >= 0xF8 || i + size_t(length) > bytes.size()) {
      ++i;
      continue;
    }
    // Keeps the payload bits of the lead. For E4 B8 AD the mask is 0x0F: 4, then 0x138, then
    // 0x4E2D.
    char32_t c = lead & (0xFF >> (length + 1));
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(bytes[i + size_t(k)]);
      if ((next & 0xC0) != 0x80) ok = false;
      c = (c << 6) | (next & 0x3F);
    }
    if (ok && c <= 0x10FFFF) out.insert(c);
    // After a bad sequence only one byte is skipped, so a good character starting inside it is
    // still found.
    i += ok ? size_t(length) : 1;
  }
}

struct BlobFree {
  void operator()(hb_blob_t* b) const { Hb().blob_destroy(b); }
};
struct FaceFree {
  void operator()(hb_face_t* f) const { Hb().face_destroy(f); }
};
struct InputFree {
  void operator()(hb_subset_input_t* i) const { HbSubset().input_destroy(i); }
};
struct SetFree {
  void operator()(hb_set_t* s) const { Hb().set_destroy(s); }
};

std::unique_ptr<hb_set_t, SetFree> Characters(hb_face_t* face) {
  std::unique_ptr<hb_set_t, SetFree> set(Hb().set_create());
  Hb().face_collect_unicodes(face, set.get());
  return set;
}

}  // namespace

std::set<char32_t> CollectTextCharacters(const std::vector<std::filesystem::path>& folders) {
  std::set<char32_t> out;
  for (const auto& [first, last] : kRunTimeRanges)
    for (char32_t c = first; c <= last; ++c) out.insert(c);
  for (const std::filesystem::path& folder : folders) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
      throw PackError(folder.string() + ": not a folder (a font's text folder in the package rules)");
    for (const auto& item : std::filesystem::recursive_directory_iterator(folder)) {
      if (!item.is_regular_file() || !IsTextFile(item.path())) continue;
      AddUtf8(PackContext::ReadFile(item.path()), out);
    }
  }
  return out;
}

// Opens the bytes as a single font (index 0), so a face of a collection must be extracted first.
// Wanted characters the font does not map are left out without an error, since one character set
// serves fonts of different scripts.
std::string SubsetFont(std::string_view font, const std::set<char32_t>& characters, const std::string& sourceName) {
  // Read-only mode lets HarfBuzz use the caller's bytes in place, so `font` must stay alive until
  // the faces made from it are gone.
  std::unique_ptr<hb_blob_t, BlobFree> blob(
      Hb().blob_create_or_fail(font.data(), unsigned(font.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr));
  if (!blob) throw PackError(sourceName + ": the font cannot be read to cut it down");
  std::unique_ptr<hb_face_t, FaceFree> face(Hb().face_create(blob.get(), 0));
  std::unique_ptr<hb_set_t, SetFree> mapped = Characters(face.get());
  // Bytes that are no font also end here, because HarfBuzz gives them a face that maps nothing.
  if (Hb().set_is_empty(mapped.get())) throw PackError(sourceName + ": the font maps no character");

  std::unique_ptr<hb_subset_input_t, InputFree> input(HbSubset().input_create_or_fail());
  if (!input) throw PackError(sourceName + ": out of memory cutting the font down");
  // This set belongs to the input and must not be destroyed on its own.
  hb_set_t* wanted = HbSubset().input_unicode_set(input.get());
  for (char32_t c : characters)
    if (Hb().set_has(mapped.get(), c)) Hb().set_add(wanted, c);
  std::unique_ptr<hb_face_t, FaceFree> cut(HbSubset().or_fail(face.get(), input.get()));
  if (!cut) throw PackError(sourceName + ": the font could not be cut down");

  // The cut font must still map every wanted character: a glyph lost here would be a box on
  // screen in some language.
  std::unique_ptr<hb_set_t, SetFree> kept = Characters(cut.get());
  // Starting from the invalid value makes set_next deliver the first member; it returns false
  // after the last one.
  for (hb_codepoint_t c = HB_SET_VALUE_INVALID; Hb().set_next(wanted, &c);)
    if (!Hb().set_has(kept.get(), c))
      throw PackError(sourceName + ": cutting the font down lost U+" + [&] {
        char hex[16];
        std::snprintf(hex, sizeof hex, "%04X", unsigned(c));
        return std::string(hex);
      }());
  std::unique_ptr<hb_blob_t, BlobFree> bytes(Hb().face_reference_blob(cut.get()));
  unsigned length = 0;
  const char* data = Hb().blob_get_data(bytes.get(), &length);
  if (data == nullptr || length == 0) throw PackError(sourceName + ": the cut font came out empty");
  // Copies the data out, because the blob that owns it is released on return.
  return std::string(data, length);
}

}  // namespace nv1::pack
