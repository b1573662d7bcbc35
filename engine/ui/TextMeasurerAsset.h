#pragma once
// Lets a text's font field, which holds any TextMeasurer, name a font of the package: the
// entry loads as the package's Font of that path (one object, shared with loads of the Font
// itself) seen through its measuring interface.
#include "engine/assets/AssetPackage.h"
#include "engine/ui/FontAssetTraits.h"
#include "engine/ui/TextMeasurer.h"

namespace nv1 {

template <>
struct AssetTraits<TextMeasurer> {
  static constexpr std::string_view kTypeName = "Font";
  static bool AcceptsKind(std::string_view kind) { return AssetTraits<Font>::AcceptsKind(kind); }
  static std::shared_ptr<TextMeasurer> Load(const AssetLoadRequest& request) {
    return request.dependencies.Load<Font>(request.entry.path);
  }
};

}  // namespace nv1
