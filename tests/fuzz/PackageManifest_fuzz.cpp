// The package manifest reader (and the built-in index, its other format) on arbitrary text. The
// first byte picks the format. Anything but an InvalidDataError escaping Parse is a fault, and
// so is an accepted manifest that does not read back the same from its own text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/assets/AssetManifest.h"
#include "engine/core/Errors.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const std::string_view format =
      (data[0] & 1) != 0 ? nv1::AssetManifest::kBuiltinFormat : nv1::AssetManifest::kManifestFormat;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  nv1::AssetManifest manifest;
  try {
    manifest = nv1::AssetManifest::Parse(text, "fuzz.manifest.json", format);
  } catch (const nv1::InvalidDataError&) {
    return 0;
  }
  const std::string written = manifest.ToJson();
  const nv1::AssetManifest again = nv1::AssetManifest::Parse(written, "again", format);
  if (again.ToJson() != written || again.entries().size() != manifest.entries().size()) __builtin_trap();
  for (const nv1::AssetEntry& entry : manifest.entries())
    if (entry.valid && manifest.Find(entry.path) == nullptr) __builtin_trap();
  return 0;
}
