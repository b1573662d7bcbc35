// The game's entry point: reads the command line once, installs the engine's modules, prepares the
// data folder, points the engine at the asset package (or a simulated one built from --content),
// installs the game (keys, component types, scenes), picks the window or the headless driver,
// runs frames until the game quits (or --frames is reached), delivers the quit notification and
// tears the engine down in that order.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "apps/nv1-pack/PackPipeline.h"
#include "engine/EngineModules.h"
#include "apps/nv1/CommandLine.h"
#include "engine/assets/PackageManager.h"
#include "engine/assets/PackagePlayMode.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/SdlAudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SystemInfo.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/HeadlessDriver.h"
#include "engine/platform/InputScript.h"
#include "engine/platform/WindowDriver.h"
#include "engine/render/NullRenderDevice.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SdlRenderDevice.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "src/app/BuildInfo.h"
#include "src/app/startup/MainController.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/app/startup/Nv1GameModules.h"

namespace {

// The device language --lang stands for, as the locale a device in that language reports.
std::string LocaleOfLanguageCode(const std::string& code) {
  nv1::game::Qx_Language_Type language{};
  if (!nv1::game::Nv1LanguageSettings::TryParseLanguageDirectory(code, language))
    throw nv1::ArgumentError("--lang takes one of EN, SC, TC, JA, KO, FR, DE, ES, PT, ID, AR, not \"" + code + "\"");
  using L = nv1::game::Qx_Language_Type;
  switch (language) {
    case L::ChineseSimplified: return "zh_CN";
    case L::ChineseTraditional: return "zh_TW";
    case L::Japanese: return "ja_JP";
    case L::Korean: return "ko_KR";
    case L::French: return "fr_FR";
    case L::German: return "de_DE";
    case L::Spanish: return "es_ES";
    case L::PortugueseBrazil: return "pt_BR";
    case L::Indonesian: return "id_ID";
    case L::Arabic: return "ar";
    default: return "en_US";
  }
}

// --content DIR: a simulated build of the sources (files read in place), written below the data
// folder, which the asset service then reads in the editor-simulated mode.
std::filesystem::path BuildContentPackage(const std::string& content, const std::string& dataFolder) {
  nv1::pack::PackOptions options;
  options.content = content;
  options.out = std::filesystem::path(dataFolder) / "Temp" / "ContentPackage";
  options.simulate = true;
  nv1::pack::PackResult result = nv1::pack::PackPipeline::Run(options);
  if (!result.ok) throw nv1::InvalidDataError("--content " + content + ": " + result.error);
  nv1::PackageManager::UsePackageFolder(options.out);
  nv1::PackageManager::Initialize();
  nv1::game::MainController::quillboxPlayModeOverride = static_cast<int32_t>(nv1::PackagePlayMode::EditorSimulated);
  return options.out;
}

std::filesystem::path UsePackage(const nv1::CommandLine& cl) {
  std::filesystem::path folder = cl.package ? std::filesystem::path(*cl.package) : nv1::PackageManager::DefaultPackageFolder();
  nv1::PackageManager::UsePackageFolder(folder);
  nv1::PackageManager::Initialize();
  return folder;
}

// The game's side of start-up, before the start-up scene loads.
void PrepareGame(const nv1::CommandLine& cl, const std::string& dataFolder) {
  // Errors reach this file even when the start-up configuration switches the log off, so a
  // failed start-up is never invisible.
  nv1::Log::AddSink(std::make_shared<nv1::FileLogSink>(
      (std::filesystem::path(dataFolder) / "nv1_errors.log").string(), true, nv1::LogLevel::Error));
  if (cl.lang) nv1::SystemInfo::SetLocaleOverride(LocaleOfLanguageCode(*cl.lang));
  const std::filesystem::path package =
      cl.content ? BuildContentPackage(*cl.content, dataFolder) : UsePackage(cl);
  nv1::game::Nv1GameModules::Install(package);
}

// The part every run shares once its driver and device exist: the start-up scene, the frames,
// the quit notification, then teardown while the device still exists.
template <class Driver>
int RunFrames(Driver& driver, nv1::RenderDevice& device, int maxFrames,
              const std::optional<nv1::ScreenshotOption>& screenshot) {
  nv1::RenderDevice::SetCurrent(&device);
  nv1::SceneManager::LoadSceneNow(nv1::game::Nv1GameModules::kStartupScene);
  if (screenshot) screenshot->Schedule();
  int frames = driver.Run(maxFrames);
  nv1::Application::DeliverQuit();
  nv1::Engine::Shutdown();
  nv1::RenderDevice::SetCurrent(nullptr);
  return frames;
}

int RunHeadless(const nv1::CommandLine& cl) {
  nv1::HeadlessDriver::Options options;
  options.screen = cl.screen;
  if (cl.inputScript) options.script = nv1::InputScript::Load(*cl.inputScript);
  // Pixels are only drawn when a screenshot asks for them.
  std::unique_ptr<nv1::RenderDevice> device;
  if (cl.screenshot)
    device = nv1::SoftwareRenderDevice::Create(cl.screen.width, cl.screen.height);
  else
    device = std::make_unique<nv1::NullRenderDevice>(cl.screen.width, cl.screen.height);
  nv1::HeadlessDriver driver(std::move(options));
  return RunFrames(driver, *device, cl.frames.value_or(nv1::CommandLine::kDefaultHeadlessFrames), cl.screenshot);
}

int RunWindow(const nv1::CommandLine& cl) {
  nv1::WindowDriver::Options options;
  options.screen = cl.screen;
  nv1::WindowDriver driver(std::move(options));
  auto device = nv1::SdlRenderDevice::CreateForWindow(driver.window());
  // Sounds go to the speakers in the window (headless runs keep the silent recording mixer).
  // The speaker mixer is let go here, on every way out, before the engine's statics it hooks
  // into are destroyed.
  struct SpeakerMixer {
    SpeakerMixer() { nv1::AudioMixer::SetCurrent(nv1::SdlAudioMixer::Create()); }
    ~SpeakerMixer() { nv1::AudioMixer::SetCurrent(nullptr); }
  } speakers;
  return RunFrames(driver, *device, cl.frames.value_or(0), cl.screenshot);
}

}  // namespace

int main(int argc, char** argv) {
  nv1::CommandLine cl;
  try {
    cl = nv1::CommandLine::Parse(argc, argv);
    if (cl.lang) LocaleOfLanguageCode(*cl.lang);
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
    nv1::EngineModules::Install();
    const std::string dataFolder = nv1::DataDirectory::Prepare(cl.dataDir);
    PrepareGame(cl, dataFolder);

    bool headless = cl.headless || !nv1::CommandLine::DisplayAvailable();
    if (!headless && cl.inputScript) nv1::Log::Warning("--input is read by headless runs only; the window ignores it.");
    int frames = 0;
    if (!headless) {
      try {
        frames = RunWindow(cl);
      } catch (const nv1::InvalidOperationError& e) {
        // A display that is set but cannot be reached: play headless rather than not at all.
        nv1::Log::Warning(std::string("No window (") + e.what() + "); running headless.");
        headless = true;
      }
    }
    if (headless) frames = RunHeadless(cl);
    std::printf("nv1: ran %d frames %s\n", frames, headless ? "headless" : "in a window");
    if (cl.screenshot && nv1::RenderPipeline::screenshotPending()) {
      std::fprintf(stderr, "nv1: the screenshot frame %d was never reached\n", cl.screenshot->frame);
      return 1;
    }
    return 0;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "nv1: %s\n", e.what());
    return 1;
  }
}
