// The game's entry point: reads the command line once, installs the engine's modules, prepares the
// data folder, points the engine at the asset package (or a simulated one built from --content),
// installs the game (keys, component types, scenes), picks the window or the headless driver,
// runs frames until the game quits (or --frames is reached), delivers the quit notification and
// tears the engine down in that order.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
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
#include "engine/audio/MixerLibrary.h"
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
#include "src/startup/MainController.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/startup/Nv1GameModules.h"
#include "src/data/GameData.h"

namespace {

using nv1::game::MainController;

// The data folder's error log, once the folder exists.
std::shared_ptr<nv1::FileLogSink> errorLog;

// A run that cannot go on: its line on stderr and in the error log; the exit code.
int Fail(const std::string& message) {
  std::fprintf(stderr, "nv1: %s\n", message.c_str());
  if (errorLog) errorLog->WriteLine("nv1: " + message);
  return 1;
}

// The line that opens a run in the error log.
std::string RunMarker(int argc, char** argv) {
  std::string line = "==== nv1 ";
  line += nv1::game::BuildVersion();
  line += " run began (pid " + std::to_string(::getpid()) + "):";
  for (int i = 1; i < argc; ++i) {
    line += ' ';
    line += argv[i];
  }
  return line + " ====";
}

std::filesystem::path ContentPackageFolder(const std::string& dataFolder) {
  return std::filesystem::path(dataFolder) / "Temp" / "ContentPackage";
}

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
  options.out = ContentPackageFolder(dataFolder);
  options.simulate = true;
  nv1::pack::PackResult result = nv1::pack::PackPipeline::Run(options);
  if (!result.ok) throw nv1::InvalidDataError("--content " + content + ": " + result.error);
  nv1::PackageManager::UsePackageFolder(options.out);
  nv1::PackageManager::Initialize();
  nv1::game::MainController::quillboxPlayModeOverride = static_cast<int32_t>(nv1::PackagePlayMode::EditorSimulated);
  return options.out;
}

// The package folder the run reads, checked before anything is read from it.
std::filesystem::path UsePackage(const nv1::CommandLine& cl) {
  const std::filesystem::path folder =
      cl.package ? std::filesystem::path(*cl.package) : nv1::PackageManager::DefaultPackageFolder();
  const std::string named = cl.package ? "--package " + *cl.package : "the package folder " + folder.string();
  std::error_code ec;
  if (!std::filesystem::is_directory(folder, ec)) throw nv1::IOError(named + ": not found");
  if (!std::filesystem::is_regular_file(folder / "builtin" / "index.json", ec))
    throw nv1::InvalidDataError(named + ": holds no package (builtin/index.json not found)");
  nv1::PackageManager::UsePackageFolder(folder);
  nv1::PackageManager::Initialize();
  return folder;
}

// The game's side of start-up, before the start-up scene loads.
void PrepareGame(const nv1::CommandLine& cl, const std::string& dataFolder) {
  if (cl.lang) nv1::SystemInfo::SetLocaleOverride(LocaleOfLanguageCode(*cl.lang));
  const std::filesystem::path package =
      cl.content ? BuildContentPackage(*cl.content, dataFolder) : UsePackage(cl);
  nv1::game::Nv1GameModules::Install(package);
}

template <class Driver>
int RunFrames(Driver& driver, nv1::RenderDevice& device, int maxFrames,
              const std::optional<nv1::ScreenshotOption>& screenshot, bool stopWhenStartupFails) {
  nv1::RenderDevice::SetCurrent(&device);
  if (!nv1::SceneManager::LoadSceneNow(nv1::game::Nv1GameModules::kStartupScene))
    throw nv1::InvalidDataError(std::string("the start-up scene \"") + nv1::game::Nv1GameModules::kStartupScene +
                                "\" cannot be loaded");
  if (screenshot) screenshot->Schedule();
  // Headless, nobody sees the failure's line: a failed start-up or run ends the run at once, or
  // at the screenshot's frame when one is still to come (so the screen it left can be seen).
  const nv1::Engine::HookId stopOnFailure =
      nv1::Engine::AddFramePhaseHook(nv1::FramePhase::EndOfFrame, [stop = stopWhenStartupFails] {
        if (stop && !nv1::RenderPipeline::screenshotPending() &&
            (MainController::StartupOutcome() == MainController::StartupState::Failed ||
             !MainController::RunFailure().empty()))
          nv1::Application::Quit();
      });
  int frames = driver.Run(maxFrames);
  nv1::Engine::RemoveFramePhaseHook(stopOnFailure);
  nv1::Application::DeliverQuit();
  nv1::EngineModules::Shutdown();
  nv1::RenderDevice::SetCurrent(nullptr);
  return frames;
}

int RunHeadless(const nv1::CommandLine& cl) {
  nv1::HeadlessDriver::Options options;
  options.screen = cl.screen;
  const int maxFrames = cl.frames.value_or(nv1::CommandLine::kDefaultHeadlessFrames);
  if (cl.inputScript) {
    options.script = nv1::InputScript::Load(*cl.inputScript);
    if (std::optional<int> pause = options.script->PauseWithoutResume(); pause && *pause <= maxFrames)
      nv1::Log::Warning("--input " + *cl.inputScript + ": the pause at frame " + std::to_string(*pause) +
                        " has no resume before the last frame (" + std::to_string(maxFrames) +
                        "); the run steps no frame after it");
  }
  // Only the frame a screenshot asks for is drawn: the frames before it go to the null device,
  // which draws nothing, so a long scripted run with a screenshot at its end is as fast as one
  // without.
  auto device = std::make_unique<nv1::NullRenderDevice>(cl.screen.width, cl.screen.height);
  device->set_drawsFrames(false);
  std::unique_ptr<nv1::RenderDevice> software;
  nv1::Engine::HookId drawFrame = 0;
  if (cl.screenshot) {
    software = nv1::SoftwareRenderDevice::Create(cl.screen.width, cl.screen.height);
    drawFrame = nv1::Engine::AddFramePhaseHook(nv1::FramePhase::UILayout, [&software, frame = cl.screenshot->frame] {
      if (nv1::RenderPipeline::renderedFrames() + 1 >= frame) nv1::RenderDevice::SetCurrent(software.get());
    });
  }
  nv1::HeadlessDriver driver(std::move(options));
  nv1::HeadlessDriver::StopOnTerminationSignals();
  const int frames = RunFrames(driver, *device, maxFrames, cl.screenshot, true);
  if (drawFrame) nv1::Engine::RemoveFramePhaseHook(drawFrame);
  return frames;
}

// The window, or nothing (said as a warning) when no display can be opened.
std::unique_ptr<nv1::WindowDriver> OpenWindow(const nv1::CommandLine& cl) {
  nv1::WindowDriver::Options options;
  options.screen = cl.screen;
  try {
    return std::make_unique<nv1::WindowDriver>(std::move(options));
  } catch (const nv1::InvalidOperationError& e) {
    nv1::Log::Warning(std::string("No window (") + e.what() + "); running headless.");
    return nullptr;
  }
}

int RunWindow(const nv1::CommandLine& cl, nv1::WindowDriver& driver) {
  auto device = nv1::SdlRenderDevice::CreateForWindow(driver.window());
  // Sounds go to the speakers in the window (headless runs keep the silent recording mixer).
  // The speaker mixer is let go here, on every way out, before the engine's statics it hooks
  // into are destroyed.
  struct SpeakerMixer {
    SpeakerMixer() { nv1::AudioMixer::SetCurrent(nv1::SdlAudioMixer::Create()); }
    ~SpeakerMixer() { nv1::AudioMixer::SetCurrent(nullptr); }
  } speakers;
  return RunFrames(driver, *device, cl.frames.value_or(0), cl.screenshot, false);
}

}  // namespace

// Sanitizer builds exit the long way, so that their leak report and their checks of the
// teardown see every static object go.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kExitThroughDestructors = true;
#else
constexpr bool kExitThroughDestructors = false;
#endif

int Run(int argc, char** argv) {
  // A write beyond the file-size limit then fails as a failed save instead of killing the game.
  ::signal(SIGXFSZ, SIG_IGN);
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
  std::string dataFolder;
  try {
    if (cl.seed) nv1::Random::Seed(*cl.seed);
    // Only a window plays sound: the sound library starts loading now, beside the start-up, so
    // that it is open by the time anything plays. A headless run never opens it.
    if (!cl.headless && nv1::CommandLine::DisplayAvailable()) nv1::MixerLibrary::StartLoading();
    nv1::EngineModules::Install();
    dataFolder = nv1::DataDirectory::Create(cl.dataDir);
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
  // Errors reach this file even when the start-up configuration switches the log off, so a
  // failed start-up is never invisible; it is open before the stored settings are read.
  errorLog = std::make_shared<nv1::FileLogSink>((std::filesystem::path(dataFolder) / "nv1_errors.log").string(), true,
                                                nv1::LogLevel::Error);
  if (errorLog->Open()) errorLog->WriteLine(RunMarker(argc, argv));
  nv1::Log::AddSink(errorLog);
  try {
    // What a killed --content run left below the data folder (a staging copy of the package).
    nv1::pack::PackPipeline::RemoveLeftovers(ContentPackageFolder(dataFolder));
    nv1::DataDirectory::Prepare(dataFolder);
    PrepareGame(cl, dataFolder);

    std::unique_ptr<nv1::WindowDriver> window;
    if (!cl.headless && nv1::CommandLine::DisplayAvailable()) window = OpenWindow(cl);
    if (window && cl.inputScript) nv1::Log::Warning("--input is read by headless runs only; the window ignores it.");
    const bool inWindow = window != nullptr;
    const int frames = inWindow ? RunWindow(cl, *window) : RunHeadless(cl);
    window.reset();
    std::printf("nv1: ran %d frames %s\n", frames, inWindow ? "in a window" : "headless");
    std::fflush(stdout);
    if (MainController::StartupOutcome() == MainController::StartupState::Failed)
      return Fail("start-up failed: " + MainController::StartupFailure());
    if (MainController::StartupOutcome() == MainController::StartupState::NotBegun)
      return Fail(std::string("start-up never began: the start-up scene \"") +
                  nv1::game::Nv1GameModules::kStartupScene + "\" holds no working MainController");
    if (!MainController::RunFailure().empty()) return Fail("the run cannot go on: " + MainController::RunFailure());
    if (cl.screenshot && nv1::RenderPipeline::screenshotPending())
      return Fail("the screenshot frame " + std::to_string(cl.screenshot->frame) + " was never reached");
    if (cl.screenshot && nv1::RenderPipeline::screenshotFailed())
      return Fail("the screenshot " + cl.screenshot->path + " could not be written");
    const nv1::game::GameData::SaveTally& saves = nv1::game::GameData::Saves();
    if (!inWindow && saves.failed > 0 && saves.written == 0)
      return Fail("no save could be written (" + std::to_string(saves.failed) +
                  " tries failed; see the errors above): the progress of this run is not on disk");
    if (const int signal = nv1::HeadlessDriver::StopSignal()) {
      const char* save = saves.lastWritten               ? "the quit save was written"
                         : saves.written + saves.failed > 0 ? "the quit save could not be written"
                                                            : "nothing was saved (start-up had not loaded the progress)";
      std::fprintf(stderr, "nv1: stopped by %s after %d frames; %s\n", signal == SIGTERM ? "SIGTERM" : "SIGINT", frames,
                   save);
      return 128 + signal;
    }
    return 0;
  } catch (const std::exception& e) {
    return Fail(e.what());
  }
}

int main(int argc, char** argv) {
  const int code = Run(argc, argv);
  if (kExitThroughDestructors) return code;
  // The run has ended in order: the engine shut down, the saves flushed and renamed into place,
  // the error log flushed at every line. What is left is the static objects' destructors giving
  // back memory of a process that is about to go (some 2 ms of a headless run): skipped, once
  // the output streams are flushed.
  std::fflush(nullptr);
  std::_Exit(code);
}
