#pragma once
// A built-in resources folder for one test: resources are added by name, kind and bytes, and the
// folder is made current for BuiltinResources (which is reset afterwards).
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/assets/AssetManifest.h"
#include "engine/assets/BuiltinResources.h"
#include "support/TempDirectory.h"

namespace nv1::testing {

class BuiltinFolder {
 public:
  BuiltinFolder() : index_(std::string(AssetManifest::kBuiltinFormat)) { Publish(); }
  ~BuiltinFolder() { BuiltinResources::ResetForTests(); }

  // Adds (or replaces) a resource and re-reads the folder.
  void Add(const std::string& name, const std::string& kind, const std::string& bytes) {
    AssetEntry entry;
    entry.path = name;
    entry.kind = kind;
    entry.file = "builtin/res/" + name;
    entry.size = bytes.size();
    const std::filesystem::path file = dir_.path() / entry.file;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
    index_.Add(entry);
    Publish();
  }

  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  void Publish() {
    std::filesystem::create_directories(dir_.path() / "builtin");
    std::ofstream(dir_.path() / "builtin/index.json", std::ios::binary) << index_.ToJson();
    BuiltinResources::SetFolder(dir_.path() / "builtin");
  }

  TempDirectory dir_;
  AssetManifest index_;
};

}  // namespace nv1::testing
