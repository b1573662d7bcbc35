#pragma once
// The system fonts that scripts/install-deps.sh installs (the same files nv1-pack copies into
// the package), read once per test program.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/ui/Font.h"
#include "engine/ui/FontFile.h"

namespace nv1::testing {

inline const std::string kLatinFontPath = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
inline const std::string kArabicFontPath = "/usr/share/fonts/truetype/noto/NotoSansArabic-Regular.ttf";
// A collection; FreeType opens its first face (Japanese), which covers every CJK script.
inline const std::string kCjkFontPath = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";

inline std::vector<uint8_t> ReadFontBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    ADD_FAILURE() << path << " is not installed (scripts/install-deps.sh installs it)";
    return {};
  }
  std::vector<uint8_t> bytes(size_t(in.tellg()));
  in.seekg(0);
  in.read(reinterpret_cast<char*>(bytes.data()), std::streamsize(bytes.size()));
  return bytes;
}

inline std::shared_ptr<FontFile> SystemFontFile(const std::string& path) {
  static std::map<std::string, std::shared_ptr<FontFile>> files;
  auto& file = files[path];
  if (!file) file = FontFile::FromBytes(ReadFontBytes(path), path);
  return file;
}

// Latin first, then CJK, then Arabic: the chain the package gives its Latin font.
inline std::shared_ptr<Font> LatinFontWithFallbacks() {
  return std::make_shared<Font>("LiberationSans", std::vector<std::shared_ptr<FontFile>>{
                                                      SystemFontFile(kLatinFontPath), SystemFontFile(kCjkFontPath),
                                                      SystemFontFile(kArabicFontPath)});
}

}  // namespace nv1::testing
