#pragma once
// The whole game in the test's process, on the package the build makes from content/: the real
// start-up scene runs start-up and loads the city, frames step at 1/60 s with a simulated screen
// and a recording mixer, and taps go through the real event system. BeforeCityStarts runs once,
// after the city scene has loaded and before its controller starts, so a test can break or set
// what the controller reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/EngineModules.h"
#include "engine/assets/PackageManager.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/RecordingAudioMixer.h"
#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Screen.h"
#include "engine/core/StoredSettings.h"
#include "engine/core/SystemInfo.h"
#include "engine/platform/Input.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "src/app/Nv1LanguageSettings.h"
#include "src/startup/MainController.h"
#include "src/startup/Nv1GameModules.h"
#include "src/data/QxStage.h"
#include "src/city/MainMenuViewController.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/ui/Nv1SafeAreaProjectionLayer.h"
#include "src/ui/Nv1SafeAreaService.h"
#include "support/EngineFixture.h"
#include "support/StartupStatics.h"
#include "support/TempDirectory.h"

namespace nv1::game::testing {

class CityFixture : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ResetGame();
    log_ = std::make_unique<LogCapture>();
    city_.reset();
    beforeStartDone_ = false;
    beforeCityStarts_ = nullptr;
  }
  void TearDown() override {
    log_.reset();
    Engine::RemoveFramePhaseHook(hook_);
    ResetGame();
    device_.reset();
    EngineFixture::TearDown();
  }

  static void ResetGame() {
    nv1::testing::ResetStartupStatics();
    Nv1SafeAreaService::ResetForTests();
    Nv1SafeAreaProjectionLayer::ResetForTests();
    RenderDevice::SetCurrent(nullptr);
    RenderPipeline::ResetForTests();
    AudioMixer::ResetForTests();
    Engine::ResetForTests();
    PackageManager::ResetForTests();
  }

  // A run of the game on a screen of that size (pixels) and notch insets, in the language of a
  // device locale ("" keeps the stored choice or English). Frames are not drawn, except by
  // Screenshot.
  void Launch(int width = 1334, int height = 750, float leftInset = 0, float rightInset = 0,
              const std::string& deviceLocale = "") {
    StoredSettings::Open(data_.path().string());
    Application::SetPersistentDataPath(data_.path().string());
    Screen::SetSize(width, height);
    Screen::SetSafeAreaInsets(leftInset, rightInset);
    RenderPipeline::SetFallbackScreenSize(width, height);
    if (!deviceLocale.empty()) SystemInfo::SetLocaleOverride(deviceLocale);
    mixer_ = std::make_shared<RecordingAudioMixer>();
    AudioMixer::SetCurrent(mixer_);
    device_ = SoftwareRenderDevice::Create(width, height);
    EngineModules::Install();
    Input::InstallFrameHook();
    PackageManager::UsePackageFolder(NV1_DEMO_PACKAGE);
    PackageManager::Initialize();
    Nv1GameModules::Install(NV1_DEMO_PACKAGE);
    hook_ = Engine::AddFramePhaseHook(FramePhase::EndOfFrame, [this] {
      if (beforeStartDone_) return;
      if (!city_) FindCity();
      if (!city_ || city_->HasStarted()) return;
      beforeStartDone_ = true;
      if (beforeCityStarts_) beforeCityStarts_(*city_);
    });
    ASSERT_TRUE(SceneManager::LoadSceneNow(Nv1GameModules::kStartupScene));
  }

  // Ends this run of the game, keeping the data folder (saves and stored settings), so that the
  // next Launch or OpenMap is the game's next start.
  void EndRun() {
    Engine::RemoveFramePhaseHook(hook_);
    hook_ = 0;
    city_.reset();
    ResetGame();
    device_.reset();
    beforeStartDone_ = false;
    beforeCityStarts_ = nullptr;
  }

  // Steps frames until the city has started (or `limit` frames passed).
  void RunUntilCityStarted(int limit = 600) {
    for (int i = 0; i < limit && !(city_ && city_->HasStarted()); ++i) StepFrames(1);
    if (!city_) {
      std::string lines;
      for (const LogRecord& r : log_->Records())
        if (r.level != LogLevel::Info) lines += r.message + "\n";
      FAIL() << "the city scene never loaded (" << MainController::StartupFailure() << ")\n" << lines;
    }
    ASSERT_TRUE(city_->HasStarted());
  }
  // Steps frames until the predicate holds; false when `limit` frames passed first.
  bool RunUntil(const std::function<bool()>& done, int limit = 900) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return true;
      StepFrames(1);
    }
    return done();
  }
  bool RunUntilState(MAINMENU_STATUE state, int limit = 900) {
    return RunUntil([&] { return city_ && city_->HasState() && city_->state() == state; }, limit);
  }

  // A press and release of the mouse at screen pixels (y up), over two frames.
  void Tap(Vector2 pixel) {
    Input::QueueMouse(PointerEventKind::Down, pixel);
    StepFrames(1);
    Input::QueueMouse(PointerEventKind::Up, pixel);
    StepFrames(1);
  }
  // The centre of an interface element in screen pixels (the city canvas is an overlay, whose
  // world space is the screen's pixels).
  static Vector2 PixelCentreOf(const RectTransform* rt) {
    const auto corners = rt->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2, (corners[0].y + corners[2].y) / 2};
  }

  // Draws the next frame in software into a PNG.
  void Screenshot(const std::filesystem::path& path) {
    RenderDevice::SetCurrent(device_.get());
    RenderPipeline::RequestScreenshot(path.string());
    StepFrames(1);
    RenderDevice::SetCurrent(nullptr);
  }

  int PlaysOf(const std::string& clip) {
    int n = 0;
    for (const std::string& played : mixer_->PlayedClips())
      if (played.find(clip) != std::string::npos) ++n;
    return n;
  }

  void BeforeCityStarts(std::function<void(MainMenuViewController&)> step) { beforeCityStarts_ = std::move(step); }

  // The live map of a player back from a battle (no logo, no title), in the language of that
  // folder code; `beforeMap` changes the loaded player state (and the repository) first.
  // On a screen of mapScreen_'s size (pixels).
  void OpenMap(std::function<void(GameData&)> beforeMap = nullptr, const std::string& language = "EN") {
    Launch(mapScreen_.x, mapScreen_.y);
    StoredSettings::SetString(std::string(Nv1LanguageSettings::PlayerLanguageSettingKey), language);
    BeforeCityStarts([beforeMap](MainMenuViewController&) {
      MainController::pendingMainMenuIsToNormalState = true;
      if (beforeMap) beforeMap(*MainController::GameData());
    });
    RunUntilCityStarted();
    ASSERT_TRUE(RunUntilState(MAINMENU_STATUE::MAINMENU_STATUE_NORMAL));
  }
  static std::shared_ptr<QxStage> Stage(int id) { return QxDataManager::ShareDataManager()->GetStageById(id); }

  nv1::testing::TempDirectory data_;
  Vector2Int mapScreen_{1334, 750};
  std::unique_ptr<LogCapture> log_;
  std::shared_ptr<RecordingAudioMixer> mixer_;
  std::unique_ptr<SoftwareRenderDevice> device_;
  Ref<MainMenuViewController> city_;

 private:
  void FindCity() {
    for (Scene* scene : SceneManager::GetLoadedScenes())
      for (SceneObject* root : scene->GetRootObjects())
        if (auto* found = root->GetComponentInChildren<MainMenuViewController>(true)) {
          city_ = Ref<MainMenuViewController>(found);
          return;
        }
  }

  Engine::HookId hook_ = 0;
  bool beforeStartDone_ = false;
  std::function<void(MainMenuViewController&)> beforeCityStarts_;
};

}  // namespace nv1::game::testing
