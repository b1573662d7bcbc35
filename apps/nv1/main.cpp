// The game's entry point. Replaced by the real driver with the engine core.
#include <cstdio>
#include <cstring>
#include <exception>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/ScreenshotOption.h"
#include "engine/render/SdlRenderDevice.h"
#include "src/app/BuildInfo.h"

namespace {

// Stands in for the driver's headless run until it lands: renders the requested number of
// frames on the 1334 x 750 software device and writes the screenshot frame.
int RunHeadlessScreenshot(const nv1::ScreenshotOption& option) {
  auto device = nv1::SdlRenderDevice::CreateSoftware(1334, 750);
  nv1::RenderDevice::SetCurrent(device.get());
  nv1::Animator::InstallFrameHook();
  nv1::RenderPipeline::InstallFrameHook();
  option.Schedule();
  for (int i = 0; i < option.frame && nv1::RenderPipeline::screenshotPending(); ++i) nv1::Engine::RunFrame(1.0 / 60.0);
  nv1::RenderDevice::SetCurrent(nullptr);
  return nv1::RenderPipeline::screenshotPending() ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0) {
      std::printf("nv1 %s\n", nv1::game::BuildVersion());
      return 0;
    }
  }
  try {
    if (auto screenshot = nv1::ScreenshotOption::Parse(argc, argv)) return RunHeadlessScreenshot(*screenshot);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nv1: %s\n", e.what());
    return 2;
  }
  return 0;
}
