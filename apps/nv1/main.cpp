// The game's entry point: reads the command line, prepares the data folder, picks the window or
// the headless driver, runs frames until the game quits (or --frames is reached), delivers the
// quit notification and tears the engine down in that order.
#include <cstdio>
#include <exception>
#include <memory>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/platform/CommandLine.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/ScreenshotOption.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/ui/UISystem.h"
#include "src/app/BuildInfo.h"

namespace {

// Stands in for the start-up scene until the application frame fills it: an empty scene.
void RegisterStandInScenes() {
  if (!nv1::SceneManager::IsRegistered("InitScene")) nv1::SceneManager::RegisterScene("InitScene", [](nv1::Scene&) {});
}

template <class Options>
Options ScreenOptions(const nv1::CommandLine& cl) {
  Options options;
  options.width = cl.screenWidth;
  options.height = cl.screenHeight;
  options.safeAreaLeft = cl.safeAreaLeft;
  options.safeAreaRight = cl.safeAreaRight;
  return options;
}

// The part every run shares once its driver and device exist: the start-up scene, the frames,
// the quit notification, then teardown while the device still exists.
template <class Driver>
int RunFrames(Driver& driver, nv1::RenderDevice& device, int maxFrames,
              const std::optional<nv1::ScreenshotOption>& screenshot) {
  nv1::RenderDevice::SetCurrent(&device);
  nv1::SceneManager::LoadSceneNow("InitScene");
  if (screenshot) screenshot->Schedule();
  int frames = driver.Run(maxFrames);
  nv1::Application::DeliverQuit();
  nv1::Engine::Shutdown();
  nv1::RenderDevice::SetCurrent(nullptr);
  return frames;
}

int RunHeadless(const nv1::CommandLine& cl, const std::optional<nv1::ScreenshotOption>& screenshot) {
  auto options = ScreenOptions<nv1::HeadlessDriver::Options>(cl);
  if (cl.inputScript) options.script = nv1::InputScript::Load(*cl.inputScript);
  // Pixels are only drawn when a screenshot asks for them.
  std::unique_ptr<nv1::RenderDevice> device;
  if (screenshot)
    device = nv1::SdlRenderDevice::CreateSoftware(cl.screenWidth, cl.screenHeight);
  else
    device = std::make_unique<nv1::NullRenderDevice>(cl.screenWidth, cl.screenHeight);
  nv1::HeadlessDriver driver(std::move(options));
  return RunFrames(driver, *device, cl.frames.value_or(nv1::CommandLine::kDefaultHeadlessFrames), screenshot);
}

int RunWindow(const nv1::CommandLine& cl, const std::optional<nv1::ScreenshotOption>& screenshot) {
  nv1::WindowDriver driver(ScreenOptions<nv1::WindowDriver::Options>(cl));
  auto device = nv1::SdlRenderDevice::CreateForWindow(driver.window());
  // Sounds go to the speakers in the window (headless runs keep the silent recording mixer).
  // The speaker mixer is let go here, on every way out, before the engine's statics it hooks
  // into are destroyed.
  struct SpeakerMixer {
    SpeakerMixer() { nv1::AudioMixer::SetCurrent(nv1::SdlAudioMixer::Create()); }
    ~SpeakerMixer() { nv1::AudioMixer::SetCurrent(nullptr); }
  } speakers;
  return RunFrames(driver, *device, cl.frames.value_or(0), screenshot);
}

}  // namespace

int main(int argc, char** argv) {
  nv1::CommandLine cl;
  std::optional<nv1::ScreenshotOption> screenshot;
  try {
    cl = nv1::CommandLine::Parse(argc, argv);
    screenshot = nv1::ScreenshotOption::Parse(argc, argv);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nv1: %s\n%s", e.what(), nv1::CommandLine::Usage());
    return 2;
  }
  if (cl.help) {
    std::printf("nv1 %s\n%s", nv1::game::BuildVersion(), nv1::CommandLine::Usage());
    return 0;
  }
  try {
    if (cl.seed) nv1::Random::Seed(*cl.seed);
    nv1::DataDirectory::Prepare(cl.dataDir);
    RegisterStandInScenes();
    nv1::Animator::InstallFrameHook();
    nv1::RenderPipeline::InstallFrameHook();
    nv1::UISystem::InstallFrameHooks();

    bool headless = cl.headless || !nv1::CommandLine::DisplayAvailable();
    if (!headless && cl.inputScript) nv1::Log::Warning("--input is read by headless runs only; the window ignores it.");
    int frames = 0;
    if (!headless) {
      try {
        frames = RunWindow(cl, screenshot);
      } catch (const nv1::InvalidOperationError& e) {
        // A display that is set but cannot be reached: play headless rather than not at all.
        nv1::Log::Warning(std::string("No window (") + e.what() + "); running headless.");
        headless = true;
      }
    }
    if (headless) frames = RunHeadless(cl, screenshot);
    std::printf("nv1: ran %d frames %s\n", frames, headless ? "headless" : "in a window");
    if (screenshot && nv1::RenderPipeline::screenshotPending()) {
      std::fprintf(stderr, "nv1: the screenshot frame %d was never reached\n", screenshot->frame);
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nv1: %s\n", e.what());
    return 1;
  }
}
