/*
 * Checks that a capture asked for frame 3 is still pending after two frames, with no file yet, and
 * is written at the device's width by the third.
 */
#include "engine/render/ScreenshotOption.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

class ScreenshotFrameTest : public testing::EngineFixture {
 protected:
  void TearDown() override {
    RenderPipeline::ResetForTests();
    // The test's device is a local and is gone by now, so the current pointer must be cleared.
    RenderDevice::SetCurrent(nullptr);
    EngineFixture::TearDown();
  }
};

TEST_F(ScreenshotFrameTest, WritesTheRequestedFrameOnly) {
  auto device = SoftwareRenderDevice::Create(64, 32);
  RenderDevice::SetCurrent(device.get());
  RenderPipeline::InstallFrameHook();
  const std::string path = ::testing::TempDir() + "/nv1_frame3.png";
  // A file left by an earlier run would fail the check after two frames.
  std::filesystem::remove(path);
  ScreenshotOption{path, 3}.Schedule();
  StepFrames(2);
  EXPECT_TRUE(RenderPipeline::screenshotPending());
  EXPECT_FALSE(std::filesystem::exists(path));
  StepFrames(1);
  EXPECT_FALSE(RenderPipeline::screenshotPending());
  auto shot = Texture::LoadFile(path);
  EXPECT_EQ(shot->width(), 64);
  EXPECT_EQ(shot->GetPixel(10, 10), (Color32{0, 0, 0, 255}));  // no camera: the cleared screen
}

}  // namespace
}  // namespace nv1
