#pragma once
// Built-in resources by name (settings assets such as "QxSO_InitInfo_1", the scenes "InitScene",
// "MainScene", "GameScene"): files shipped beside the package in its "builtin" folder and listed
// in "builtin/index.json" (the manifest layout of AssetManifest.h, with the name as "path").
// They are not part of the asset package: they load before it is initialised and stay loaded.
// A built-in resource that refers to package assets loads them from "DefaultPackage" once that
// package is valid.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetTraits.h"

namespace nv1 {

class BuiltinResources {
 public:
  static void SetFolder(std::filesystem::path folder);
  static const std::filesystem::path& Folder();

  // The resource of that name as T, or nullptr when it is absent, of another kind or damaged
  // (damage is logged as an error naming the resource).
  template <LoadableAsset T>
  static std::shared_ptr<T> Load(std::string_view name) {
    return std::static_pointer_cast<T>(Load(AssetTypeInfoOf<T>(), name));
  }
  static std::shared_ptr<void> Load(const AssetTypeInfo& type, std::string_view name);
  static bool Exists(std::string_view name);
  // Names of the resources of one kind ("scene", "settings", ...), in index order.
  static std::vector<std::string> NamesOfKind(std::string_view kind);

  // Releases every loaded resource and forgets the folder and the index: the engine's shutdown
  // calls it, so no cached template or texture outlives the render device.
  static void Release();
  // The same, for a test's fresh start.
  static void ResetForTests() { Release(); }
};

}  // namespace nv1
