#pragma once
// A small "DefaultPackage" written by hand for the asset service and loader tests: interface
// templates, images, animation templates and sprites, an audio clip, a text table and a
// game-data table; the engine frame loop runs the service's operations.
#include <gtest/gtest.h>

#include <string>

#include "engine/assets/PackageFixture.h"
#include "engine/audio/AudioTestSounds.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Texture.h"
#include "src/app/QxUtility.h"
#include "src/data/Nv1DataFile.h"
#include "support/EngineFixture.h"
#include "support/QuillboxTestService.h"

namespace nv1::game::testing {

inline std::string TemplateJson(const std::string& rootName) {
  return R"({"format": "nv1-template", "formatVersion": 1, "root": {"name": ")" + rootName + R"("}})";
}

// A 2 x 1 PNG of one colour.
inline std::string PngBytes(Color32 colour) {
  nv1::testing::TempDirectory scratch;
  Texture texture(2, 1, colour);
  texture.SavePng((scratch / "image.png").string());
  return nv1::testing::ReadText(scratch / "image.png");
}

inline std::string AsText(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

class QuillboxPackageTest : public nv1::testing::PackageFixtureOn<nv1::testing::EngineFixture> {
 protected:
  void SetUp() override {
    PackageFixtureOn::SetUp();
    // After the engine's reset, which drops every log sink.
    log_ = std::make_unique<LogCapture>();
    Nv1DataFile::ResetForTests();
    QxUtility::Configure(nullptr);
    SceneManager::RegisterScene("MainScene", [](Scene&) {});
    SceneManager::RegisterScene("GameScene", [](Scene&) {});
  }
  void TearDown() override {
    QxUtility::Configure(nullptr);
    service_.reset();
    Nv1DataFile::ResetForTests();
    log_.reset();
    PackageFixtureOn::TearDown();
  }

  void AddTemplate(const std::string& path, const std::string& rootName) { Add(path, "template", TemplateJson(rootName)); }
  void AddImage(const std::string& path, Color32 colour = {255, 0, 0, 255}) { Add(path, "texture", PngBytes(colour)); }
  void AddSound(const std::string& path, double seconds) { Add(path, "audio", AsText(nv1::testing::WavBytes(seconds))); }

  // Writes the package and brings a service up on it, published to QxUtility.
  Nv1QuillboxService& Start(PackagePlayMode mode = PackagePlayMode::Offline) {
    WritePackage();
    service_ = StartQuillboxService(folder_.path(), mode);
    return *service_;
  }

  // A single-mode scene load as start-up's scene switch runs it: the load, then the release of
  // what only unloaded scenes held. `whenLoaded` runs as the new scene's objects would, before
  // the release.
  void SwitchScene(const std::string& name, const std::function<void()>& whenLoaded = {}) {
    auto load = SceneManager::LoadSceneAsync(name);
    ASSERT_TRUE(load);
    ASSERT_TRUE(RunFramesUntil([&] { return load->isDone(); }));
    if (whenLoaded) whenLoaded();
    Complete(service_->ReleaseUnloadedSceneAssetsAsync());
  }

  static std::string ActiveSceneOwner() {
    return "scene:" + std::to_string(SceneManager::GetActiveScene().handle());
  }

  LogCapture& log() { return *log_; }

  std::shared_ptr<Nv1QuillboxService> service_;
  std::unique_ptr<LogCapture> log_;
};

}  // namespace nv1::game::testing
