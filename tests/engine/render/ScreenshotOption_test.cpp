#include "engine/render/ScreenshotOption.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Errors.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SdlRenderDevice.h"
#include "support/EngineFixture.h"

namespace nv1 {
namespace {

TEST(ScreenshotOptionTest, ParsesFileAndFrame) {
  struct Case {
    std::vector<const char*> args;
    bool present;
    const char* path;
    int frame;
  };
  const Case cases[] = {
      {{"nv1"}, false, "", 0},
      {{"nv1", "--screenshot", "a.png"}, true, "a.png", 1},
      {{"nv1", "--frames", "30", "--headless", "--screenshot", "b.png"}, true, "b.png", 30},
      {{"nv1", "--screenshot", "c.png", "--frames", "2"}, true, "c.png", 2},
  };
  for (const Case& c : cases) {
    auto option = ScreenshotOption::Parse(int(c.args.size()), c.args.data());
    ASSERT_EQ(option.has_value(), c.present);
    if (!option) continue;
    EXPECT_EQ(option->path, c.path);
    EXPECT_EQ(option->frame, c.frame);
  }
  for (std::vector<const char*> bad : {std::vector<const char*>{"nv1", "--screenshot"},
                                       {"nv1", "--screenshot", "a.png", "--frames", "0"},
                                       {"nv1", "--screenshot", "a.png", "--frames", "3x"},
                                       {"nv1", "--screenshot", "a.png", "--frames"}}) {
    EXPECT_THROW(ScreenshotOption::Parse(int(bad.size()), bad.data()), ArgumentError) << bad.back();
  }
}

class ScreenshotFrameTest : public testing::EngineFixture {
 protected:
  void TearDown() override {
    RenderPipeline::ResetForTests();
    RenderDevice::SetCurrent(nullptr);
    EngineFixture::TearDown();
  }
};

TEST_F(ScreenshotFrameTest, WritesTheRequestedFrameOnly) {
  auto device = SdlRenderDevice::CreateSoftware(64, 32);
  RenderDevice::SetCurrent(device.get());
  RenderPipeline::InstallFrameHook();
  const std::string path = ::testing::TempDir() + "/nv1_frame3.png";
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
