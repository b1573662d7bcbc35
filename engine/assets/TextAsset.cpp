/*
 * Turns package entries into assets that own their content: the text and raw loaders copy the
 * request's bytes, the JSON loader parses them, and all three name the asset through AssetNameOf.
 */
#include "engine/assets/TextAsset.h"

#include "engine/core/Errors.h"

namespace nv1 {

std::string AssetNameOf(std::string_view path) {
  size_t slash = path.rfind('/');
  std::string_view last = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t dot = last.rfind('.');
  // Only the last extension goes, and a dot at index 0 counts as part of the name: "a.b.c" becomes
  // "a.b", while ".txt" stays ".txt".
  if (dot != std::string_view::npos && dot > 0) last = last.substr(0, dot);
  return std::string(last);
}

std::shared_ptr<TextAsset> AssetTraits<TextAsset>::Load(const AssetLoadRequest& request) {
  return std::make_shared<TextAsset>(AssetNameOf(request.entry.path),
                                     std::vector<uint8_t>(request.bytes.begin(), request.bytes.end()));
}

std::shared_ptr<RawFileAsset> AssetTraits<RawFileAsset>::Load(const AssetLoadRequest& request) {
  return std::make_shared<RawFileAsset>(AssetNameOf(request.entry.path),
                                        std::vector<uint8_t>(request.bytes.begin(), request.bytes.end()));
}

std::shared_ptr<JsonAsset> AssetTraits<JsonAsset>::Load(const AssetLoadRequest& request) {
  try {
    return std::make_shared<JsonAsset>(AssetNameOf(request.entry.path),
                                       nlohmann::ordered_json::parse(request.bytes.begin(), request.bytes.end()));
  } catch (const nlohmann::json::exception& e) {
    // The parser's exception does not know the entry, so its text is wrapped with the path.
    throw InvalidDataError("[AssetPackage] " + request.entry.path + ": not valid JSON: " + e.what());
  }
}

}  // namespace nv1
