#pragma once
// Takes one face out of a TrueType/OpenType collection (.ttc) as a stand-alone font file, so the
// package can hold "NotoSansCJKsc-Regular.otf" as the single font its name says while the system
// ships the four CJK faces in one collection.
#include <string>
#include <string_view>

namespace nv1::pack {

// The font file of face `face`. Throws PackError naming `sourceName` when the bytes are not a
// collection, the face does not exist, or a table lies outside the file.
std::string ExtractCollectionFace(std::string_view collection, int face, const std::string& sourceName);

// The family name of a single font file (name ID 1), empty when it has none that reads as ASCII
// or UTF-16. For reports and tests.
std::string FontFamilyName(std::string_view font);

}  // namespace nv1::pack
