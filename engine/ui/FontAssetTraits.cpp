/*
 * Turns font entries into FontFile and Font objects. A FontFile is built straight from the entry's
 * bytes, while a Font asks the package for its own path as a FontFile and puts that first in its
 * chain. Fallback paths are checked up front but wrapped in closures that load them on demand, so
 * a malformed list fails the whole load and a missing fallback does not.
 */
#include "engine/ui/FontAssetTraits.h"

#include "engine/assets/AssetPackage.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"

namespace nv1 {
namespace {

// Releases its handle on destruction. The closure below holds one through a shared_ptr, so copies
// of the closure share a single handle.
struct HeldHandle {
  AssetHandle handle;
  ~HeldHandle() {
    if (handle.IsValid()) handle.Release();
  }
};

}  // namespace

std::shared_ptr<FontFile> AssetTraits<FontFile>::Load(const AssetLoadRequest& request) {
  return FontFile::FromBytes(request.TakeBytes(), request.entry.path);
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
  std::vector<Font::LazyFallback> lazy;
  AssetPackage* package = request.dependencies.package();
  for (const std::string& fallback : fallbacks) {
    // The font's own file is already first in the chain.
    if (fallback == path) continue;
    // The handle is held as long as the font, like a dependency loaded at once would be.
    auto held = std::make_shared<HeldHandle>();
    lazy.push_back({fallback, [package, alive = package ? package->aliveToken() : std::weak_ptr<int>(), path,
                               fallback, held]() -> std::shared_ptr<FontFile> {
                      // The closure may outlive the package, so the weak token is tested before
                      // the raw pointer is used. A null package also ends here.
                      if (!package || alive.expired()) return nullptr;
                      held->handle = package->LoadAssetSync<FontFile>(fallback);
                      std::shared_ptr<FontFile> file = held->handle.AssetObject<FontFile>();
                      if (!file) {
                        Log::Warning("[Font] " + path + ": fallback " + fallback +
                                     " left out: " + held->handle.lastError());
                      }
                      return file;
                    }});
  }
  return std::make_shared<Font>(AssetNameOf(path), std::move(files), std::move(lazy));
}

}  // namespace nv1
