#pragma once
// Fonts load from "font" entries (TrueType or OpenType files).
//  - FontFile: the file alone, one per path, shared by every font whose chain holds it.
//  - Font: the file at the path followed by its fallbacks, named by the entry's import setting
//      "import": { "fallbacks": [ "Assets/QxRes/Font/NotoSansCJKsc-Regular.otf", ... ] }
//    in order. Fallbacks are opened when a text first needs a code point the files before them
//    lack. A fallback that does not load is then left out with a warning (the font still draws
//    what its other files hold); a "fallbacks" value that is not a list of paths is an
//    InvalidDataError naming the entry. The font's own file is read once, by its FontFile.
#include "engine/assets/AssetTraits.h"
#include "engine/ui/Font.h"
#include "engine/ui/FontFile.h"

namespace nv1 {

template <>
struct AssetTraits<FontFile> {
  static constexpr std::string_view kTypeName = "FontFile";
  static bool AcceptsKind(std::string_view kind) { return kind == "font"; }
  static std::shared_ptr<FontFile> Load(const AssetLoadRequest& request);
};

template <>
struct AssetTraits<Font> {
  static constexpr std::string_view kTypeName = "Font";
  static constexpr bool kReadsBytes = false;
  static bool AcceptsKind(std::string_view kind) { return kind == "font"; }
  static std::shared_ptr<Font> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
