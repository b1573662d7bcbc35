#pragma once
// Golden images: a software screen with one orthographic camera, and the comparison of what it
// draws with a picture in tests/fixtures. With NV1_UPDATE_GOLDEN set the picture drawn becomes
// the new golden image (look at it before committing). On a mismatch the difference is saved
// beside the picture in the test's temporary folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/Texture.h"

namespace nv1::testing {

// actualPath: the picture as written; golden: a path below tests/fixtures, e.g. "render/x.png".
inline void ExpectMatchesGolden(const std::string& actualPath, const std::string& golden) {
  const std::filesystem::path goldenPath = std::filesystem::path(NV1_FIXTURES_DIR) / golden;
  if (std::getenv("NV1_UPDATE_GOLDEN")) {
    std::filesystem::create_directories(goldenPath.parent_path());
    std::filesystem::copy_file(actualPath, goldenPath, std::filesystem::copy_options::overwrite_existing);
  }
  auto actual = Texture::LoadFile(actualPath);
  ASSERT_NE(actual, nullptr) << actualPath;
  auto expected = Texture::LoadFile(goldenPath.string());
  ASSERT_NE(expected, nullptr) << goldenPath;
  ImageCompareResult result = CompareImages(*actual, *expected);
  if (!result.matches && result.diff)
    result.diff->SavePng((std::filesystem::path(actualPath).replace_extension("").string()) + "_diff.png");
  EXPECT_TRUE(result.matches) << result.Describe() << " (actual: " << actualPath << ")";
}

// A software screen of width x height pixels, current while it lives, seen by a main camera
// centred on `centre` that shows orthographicSize world units above and below it.
class GoldenScreen {
 public:
  GoldenScreen(int width, int height, Vector2 centre, float orthographicSize, Color background)
      : device_(SoftwareRenderDevice::Create(width, height)) {
    RenderDevice::SetCurrent(device_.get());
    RenderPipeline::ResetForTests();
    SceneObject* o = SceneObject::Create("Main Camera");
    o->transform()->SetLocalPosition({centre.x, centre.y, -10});
    auto* camera = o->AddComponent<Camera>();
    camera->SetOrthographicSize(orthographicSize);
    camera->SetBackgroundColor(background);
    camera->SetMainCamera(true);
  }
  ~GoldenScreen() { RenderDevice::SetCurrent(nullptr); }
  GoldenScreen(const GoldenScreen&) = delete;
  GoldenScreen& operator=(const GoldenScreen&) = delete;

  // Renders a frame and compares it with tests/fixtures/<golden>.
  void ExpectFrameMatches(const std::string& golden) {
    const std::string out =
        ::testing::TempDir() + "/nv1_" + std::filesystem::path(golden).filename().string();
    RenderPipeline::RequestScreenshot(out);
    RenderPipeline::RenderFrame();
    ExpectMatchesGolden(out, golden);
  }

 private:
  std::unique_ptr<SoftwareRenderDevice> device_;
};

}  // namespace nv1::testing
