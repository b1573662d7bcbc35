#pragma once
// Checks that a source file is what its kind says, before it goes into a package: a PNG that
// decodes, a WAV/OGG/MP3 with a sound header, a font file, a JSON object. Throws PackError
// naming the source.
#include <string>
#include <string_view>

namespace nv1::pack {

void CheckSource(const std::string& kind, std::string_view bytes, const std::string& sourceName);

// Pixel size of a PNG (throws PackError naming the source when it does not decode).
struct ImageSize {
  int width = 0;
  int height = 0;
};
ImageSize CheckPng(std::string_view bytes, const std::string& sourceName);

}  // namespace nv1::pack
