#pragma once
// The list of a package's assets, as written by nv1-pack and read by the package manager.
//
// File "<package>.manifest.json" in the package folder (format "nv1-package-manifest"):
//   {
//     "format": "nv1-package-manifest", "formatVersion": 1,
//     "package": "DefaultPackage",
//     "version": "<the package version, also in <package>.version>",
//     "build": "offline" | "simulated",
//     "contentRoot": "<absolute content folder; simulated builds only>",
//     "assets": [
//       { "path": "Assets/QxRes/UIImage/EN/bt_ok.png",  // package path, the lookup key
//         "kind": "texture",          // text, texture, audio, font, template, settings, material,
//                                     // renderTexture, animatorController
//         "root": "package",          // "package": file lies in the package folder;
//                                     // "content": in contentRoot (simulated builds)
//         "file": "files/Assets/QxRes/UIImage/EN/bt_ok.png",  // relative to its root
//         "size": 1234,               // bytes
//         "hash": "nv1w64:0123456789abcdef",
//         "import": { ... } }         // optional per-kind settings (sprite rects, ...)
//     ]
//   }
// The built-in resources use the same layout in "builtin/index.json" (format
// "nv1-builtin-index"), where "path" is the resource's name ("QxSO_InitInfo_1", "InitScene").
//
// An entry whose path or file is malformed is kept but marked invalid: it is listed (so tools
// can report it) and never loads. A document that is not such an object at all is an
// InvalidDataError naming the file.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/StringHash.h"

namespace nv1 {

enum class AssetRoot { Package, Content };

struct AssetEntry {
  std::string path;
  std::string kind;
  AssetRoot root = AssetRoot::Package;
  std::string file;
  uint64_t size = 0;
  std::string hash;
  nlohmann::ordered_json import = nlohmann::ordered_json::object();
  bool valid = true;
  std::string invalidReason;
};

class AssetManifest {
 public:
  static constexpr std::string_view kManifestFormat = "nv1-package-manifest";
  static constexpr std::string_view kBuiltinFormat = "nv1-builtin-index";
  static constexpr int kFormatVersion = 1;

  AssetManifest() = default;
  explicit AssetManifest(std::string format) : format_(std::move(format)) {}

  // Parses a manifest; `sourceName` names the file in errors. The format must be `format`.
  static AssetManifest Parse(std::string_view text, const std::string& sourceName,
                             std::string_view format = kManifestFormat);
  std::string ToJson() const;

  // Exact, case-sensitive lookup of a valid entry; nullptr when absent or invalid.
  const AssetEntry* Find(std::string_view path) const;
  const std::vector<AssetEntry>& entries() const { return entries_; }
  // Adds an entry, replacing a previous one with the same path. The entry's validity is
  // checked here.
  void Add(AssetEntry entry);

  const std::string& format() const { return format_; }
  const std::string& packageName() const { return packageName_; }
  void set_packageName(std::string v) { packageName_ = std::move(v); }
  const std::string& version() const { return version_; }
  void set_version(std::string v) { version_ = std::move(v); }
  // "offline" or "simulated".
  const std::string& build() const { return build_; }
  void set_build(std::string v) { build_ = std::move(v); }
  const std::string& contentRoot() const { return contentRoot_; }
  void set_contentRoot(std::string v) { contentRoot_ = std::move(v); }

  // The hash nv1-pack records per file, as "nv1w64:<16 hex digits>": four 64-bit lanes over the
  // bytes eight at a time (a changed byte always changes it), fast enough to check a 16 MB
  // font at start-up.
  static std::string HashBytes(std::string_view bytes);
  // Whether the bytes have the recorded hash: "nv1w64:" as HashBytes, or the older "fnv1a64:"
  // (FNV-1a 64 a byte at a time) of packages written before.
  static bool HashMatches(std::string_view recorded, std::string_view bytes);

  // The same check over bytes given piece by piece, in order and cut anywhere, so a caller can
  // let each piece's memory go before it reads the next.
  class HashCheck {
   public:
    explicit HashCheck(std::string_view recorded);
    void Add(std::string_view piece);
    bool Matches() const;
    // The hash of the bytes added so far, in the recorded hash's form (empty for a form not
    // known).
    std::string Hash() const;

   private:
    void Blocks(const char* p, size_t n);

    enum class Kind { Words, Fnv, Unknown } kind_;
    std::string recorded_;
    uint64_t lanes_[4];
    uint64_t fnv_;
    uint64_t length_ = 0;
    std::string tail_;  // bytes short of a whole block, waiting for the next piece
  };

 private:
  static void Validate(AssetEntry& entry);

  std::string format_ = std::string(kManifestFormat);
  std::string packageName_;
  std::string version_;
  std::string build_ = "offline";
  std::string contentRoot_;
  std::vector<AssetEntry> entries_;
  // Looked up by views, so a lookup copies nothing.
  std::unordered_map<std::string, size_t, StringHash, std::equal_to<>> index_;
};

}  // namespace nv1
