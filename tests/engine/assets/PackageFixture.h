/*
 * Shares one package set-up among tests: files and manifest entries are collected first, written
 * out by WritePackage, then opened by BringUp. The package manager and the builtin resources are
 * static, so both are reset before and after each test. SetUp does not configure the manager; a
 * derived fixture calls PackageManager::Configure with folder_ after SetUp, whose reset comes
 * first, and before BringUp.
 */
#pragma once
// Writes a small package folder by hand and brings "DefaultPackage" up on it, stepping the
// package manager's frames the way the frame loop would.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/AssetManifest.h"
#include "engine/assets/BuiltinResources.h"
#include "engine/assets/PackageManager.h"
#include "support/TempDirectory.h"

namespace nv1::testing {

inline AssetEntry Entry(std::string path, std::string kind, AssetRoot root, std::string file, uint64_t size) {
  AssetEntry entry;
  entry.path = std::move(path);
  entry.kind = std::move(kind);
  entry.root = root;
  entry.file = std::move(file);
  entry.size = size;
  return entry;
}

// Base lets the package set-up sit on top of another fixture. It is set up first and torn down
// last, so the resets run while it is still up.
template <class Base = ::testing::Test>
class PackageFixtureOn : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    PackageManager::ResetForTests();
    BuiltinResources::ResetForTests();
  }
  void TearDown() override {
    PackageManager::ResetForTests();
    BuiltinResources::ResetForTests();
    Base::TearDown();
  }

  void Add(const std::string& path, const std::string& kind, std::string_view bytes,
           nlohmann::ordered_json import = nlohmann::ordered_json::object()) {
    AssetEntry entry;
    entry.path = path;
    entry.kind = kind;
    entry.file = "files/" + path;
    entry.size = bytes.size();
    entry.import = std::move(import);
    folder_.Write(entry.file, bytes);
    manifest_.Add(std::move(entry));
  }
  // Records an entry without writing its file, which is left to the caller.
  void AddEntry(AssetEntry entry) { manifest_.Add(std::move(entry)); }

  // Call after the last Add. The version goes into both files, so the request and the manifest
  // agree.
  void WritePackage(const std::string& version = "v1") {
    manifest_.set_packageName("DefaultPackage");
    manifest_.set_version(version);
    folder_.Write("DefaultPackage.version", version + "\n");
    folder_.Write("DefaultPackage.manifest.json", manifest_.ToJson());
  }

  // Runs the three start-up operations to their end; returns the first failure's text.
  std::string BringUp(PackagePlayMode mode = PackagePlayMode::Offline) {
    AssetPackage& package = PackageManager::CreatePackage("DefaultPackage");
    auto init = package.InitializeAsync(mode);
    Drain(*init);
    if (init->status() != OperationStatus::Succeeded) return init->error();
    auto version = package.RequestPackageVersionAsync();
    Drain(*version);
    if (version->status() != OperationStatus::Succeeded) return version->error();
    // Needs the version just read, so the steps cannot be reordered.
    auto manifest = package.UpdatePackageManifestAsync(version->packageVersion());
    Drain(*manifest);
    return manifest->status() == OperationStatus::Succeeded ? std::string() : manifest->error();
  }

  static void Drain(const AssetOperation& operation, int maxFrames = 10000) {
    // Bounded so that a stalled operation cannot hang the test: 10000 frames are about 167 seconds
    // of package time. The operation may still be undone on return, so callers check its status.
    for (int i = 0; i < maxFrames && !operation.IsDone(); ++i) PackageManager::Update(1.0f / 60.0f);
  }

  // Asks by the same name as BringUp and relies on getting the package already made there.
  AssetPackage& Package() { return PackageManager::CreatePackage("DefaultPackage"); }

  TempDirectory folder_;
  AssetManifest manifest_;
};

using PackageFixture = PackageFixtureOn<>;

}  // namespace nv1::testing
