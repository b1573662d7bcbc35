#pragma once
// How a type becomes loadable from a package: specialise AssetTraits<T> next to the type.
//
//   template <> struct AssetTraits<MyType> {
//     static constexpr std::string_view kTypeName = "MyType";         // for messages
//     static bool AcceptsKind(std::string_view kind);                 // manifest kinds it reads
//     static std::shared_ptr<MyType> Load(const AssetLoadRequest&);   // throws on bad data
//     // optional: the list LoadSubAssetsSync gives (else the main object alone)
//     static std::vector<std::shared_ptr<MyType>> LoadSubAssets(const AssetLoadRequest&);
//     // optional: false when Load never looks at the file's bytes (they are then not read)
//     static constexpr bool kReadsBytes = false;
//   };
//
// Load gets the file's exact bytes and the manifest entry (kind, "import" settings); a loader
// that keeps the bytes whole can take them over with TakeBytes() instead of copying them (big
// package files arrive mapped rather than read: see AssetPackage). It may
// load other assets through `dependencies`; they stay loaded while this one is.
// Errors thrown by Load (InvalidDataError and kin) fail the load with their message; they never
// leave the package.
#include <concepts>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/assets/AssetManifest.h"
#include "engine/core/FileBytes.h"

namespace nv1 {

class AssetDependencies;

struct AssetLoadRequest {
  const AssetEntry& entry;
  std::span<const uint8_t> bytes;
  AssetDependencies& dependencies;
  FileBytes* ownedBytes = nullptr;  // the holder of `bytes`, when it may be taken

  // The bytes as a holder of the loader's own: the package's holder itself where there is one
  // (its buffer or mapping; `bytes` keeps viewing it), else a copy.
  FileBytes TakeBytes() const {
    if (ownedBytes) return std::move(*ownedBytes);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
  }
};

template <class T>
struct AssetTraits;

template <class T>
concept LoadableAsset = requires(const AssetLoadRequest& request, std::string_view kind) {
  { AssetTraits<T>::kTypeName } -> std::convertible_to<std::string_view>;
  { AssetTraits<T>::AcceptsKind(kind) } -> std::same_as<bool>;
  { AssetTraits<T>::Load(request) } -> std::same_as<std::shared_ptr<T>>;
};

template <class T>
concept HasSubAssets = requires(const AssetLoadRequest& request) {
  { AssetTraits<T>::LoadSubAssets(request) } -> std::same_as<std::vector<std::shared_ptr<T>>>;
};

// What one typed load produced, type-erased so the package can cache it.
struct LoadedAsset {
  std::shared_ptr<void> object;
  std::vector<std::shared_ptr<void>> subAssets;
};

template <class T>
constexpr bool ReadsBytes() {
  if constexpr (requires { AssetTraits<T>::kReadsBytes; }) return AssetTraits<T>::kReadsBytes;
  else return true;
}

// A type-erased loader: the package calls it without knowing T.
struct AssetTypeInfo {
  std::type_index type;
  std::string_view typeName;
  bool (*acceptsKind)(std::string_view kind);
  LoadedAsset (*load)(const AssetLoadRequest& request, bool withSubAssets);
  bool readsBytes = true;
};

template <LoadableAsset T>
const AssetTypeInfo& AssetTypeInfoOf() {
  static const AssetTypeInfo info{
      std::type_index(typeid(T)), AssetTraits<T>::kTypeName, &AssetTraits<T>::AcceptsKind,
      [](const AssetLoadRequest& request, bool withSubAssets) {
        LoadedAsset loaded;
        if constexpr (HasSubAssets<T>) {
          if (withSubAssets) {
            for (auto& sub : AssetTraits<T>::LoadSubAssets(request)) loaded.subAssets.push_back(sub);
            if (!loaded.subAssets.empty()) loaded.object = loaded.subAssets.front();
            return loaded;
          }
        }
        std::shared_ptr<T> object = AssetTraits<T>::Load(request);
        loaded.object = object;
        if (withSubAssets && object) loaded.subAssets.push_back(object);
        return loaded;
      },
      ReadsBytes<T>()};
  return info;
}

}  // namespace nv1
