#pragma once
// A handle on one load of an asset. The package counts the live handles of every loaded asset;
// Release() gives this one back, and the asset leaves the package's cache at the next
// UnloadUnusedAssetsAsync once no handle holds it. Objects that still use the asset keep it
// alive through their own shared_ptr: releasing never frees what is in use.
//
// Copies of a handle are the same handle: releasing one releases all. A handle is valid until
// released or until its package is destroyed. A failed load gives a valid handle without an
// asset; its lastError() says why.
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetTraits.h"

namespace nv1 {

class AssetHandle;

// The reason at the bottom of a load error: a load that failed because one of its dependencies
// did says so around that dependency's own error, level after level; this is the innermost one,
// which names the file that is missing or damaged. An error without a failed dependency is its
// own cause.
std::string LoadErrorCause(const std::string& error);
// What a failed dependency's error is wrapped in: "{dependent}: missing dependency {path} ({why})".
inline constexpr const char* kMissingDependencyMarker = ": missing dependency ";

struct AssetProvider {
  std::string path;
  const AssetTypeInfo* type = nullptr;
  bool withSubAssets = false;
  LoadedAsset loaded;
  std::string error;
  int handleCount = 0;
  bool cached = false;
  std::vector<AssetHandle> dependencies;
};

class AssetHandle {
 public:
  AssetHandle() = default;

  bool IsValid() const { return state_ && !state_->released && !state_->packageAlive.expired(); }
  bool Succeeded() const { return state_ && state_->provider->loaded.object != nullptr; }
  const std::string& path() const;
  const std::string& lastError() const;

  // The asset as T; nullptr when the handle is invalid, the load failed or T is another type
  // than the one loaded.
  template <class T>
  std::shared_ptr<T> AssetObject() const {
    if (!IsValid() || state_->provider->type->type != std::type_index(typeid(T))) return nullptr;
    return std::static_pointer_cast<T>(state_->provider->loaded.object);
  }

  // The sub-assets of a LoadSubAssetsSync handle, as T (empty for another type).
  template <class T>
  std::vector<std::shared_ptr<T>> SubAssetObjects() const {
    std::vector<std::shared_ptr<T>> out;
    if (!IsValid() || state_->provider->type->type != std::type_index(typeid(T))) return out;
    for (const auto& sub : state_->provider->loaded.subAssets) out.push_back(std::static_pointer_cast<T>(sub));
    return out;
  }

  // The loaded object without its type (for loaders that hold what they loaded).
  std::shared_ptr<void> ErasedObject() const { return IsValid() ? state_->provider->loaded.object : nullptr; }

  void Release();

 private:
  friend class AssetPackage;
  struct State {
    std::shared_ptr<AssetProvider> provider;
    std::weak_ptr<void> packageAlive;
    bool released = false;
  };
  explicit AssetHandle(std::shared_ptr<State> state) : state_(std::move(state)) {}
  std::shared_ptr<State> state_;
};

}  // namespace nv1
