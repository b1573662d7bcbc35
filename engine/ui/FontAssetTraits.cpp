#include "engine/ui/FontAssetTraits.h"

#include "engine/assets/AssetPackage.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace nv1 {

std::shared_ptr<FontFile> AssetTraits<FontFile>::Load(const AssetLoadRequest& request) {
  return FontFile::FromBytes(std::vector<uint8_t>(request.bytes.begin(), request.bytes.end()), request.entry.path);
}

std::shared_ptr<Font> AssetTraits<Font>::Load(const AssetLoadRequest& request) {
  const std::string& path = request.entry.path;
  std::vector<std::string> fallbacks;
  if (auto it = request.entry.import.find("fallbacks"); it != request.entry.import.end()) {
    if (!it->is_array()) throw InvalidDataError("[Font] " + path + ": \"fallbacks\" is not a list of font paths");
    for (const auto& item : *it) {
      if (!item.is_string() || item.get<std::string>().empty())
        throw InvalidDataError("[Font] " + path + ": \"fallbacks\" is not a list of font paths");
      fallbacks.push_back(item.get<std::string>());
    }
  }
  // The font's own file goes through the package too, so a font that is another's fallback
  // is held in memory once.
  std::vector<std::shared_ptr<FontFile>> files{request.dependencies.Load<FontFile>(path)};
  for (const std::string& fallback : fallbacks) {
    if (fallback == path) continue;
    try {
      files.push_back(request.dependencies.Load<FontFile>(fallback));
    } catch (const InvalidDataError& e) {
      Log::Warning("[Font] " + path + ": fallback " + fallback + " left out: " + e.what());
    }
  }
  return std::make_shared<Font>(AssetNameOf(path), std::move(files));
}

}  // namespace nv1
