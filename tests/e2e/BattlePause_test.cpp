// The pause view in a whole battle, in one process on the built package (the headless battle
// driver), every press a scripted tap through the event system: the paused battle drawn the same
// a second apart, the battle settings changed on the settings page and read back by the next
// start of the game, a resume from the same places, a restart with the team walking in and the
// counters at zero, and the main-menu button back to the city's map.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>

#include "engine/core/SceneManager.h"
#include "engine/core/StoredSettings.h"
#include "engine/platform/Input.h"
#include "engine/platform/InputScript.h"
#include "engine/render/ImageCompare.h"
#include "engine/render/RenderPipeline.h"
#include "engine/render/SoftwareRenderDevice.h"
#include "engine/render/Texture.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransformUtility.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattlePauseViewController.h"
#include "src/battle/Nv1BattleTargetingSettings.h"
#include "src/data/QxHero.h"
#include "support/BattleDriver.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

namespace fs = std::filesystem;
using testing::DemoTeam;

class BattlePauseTest : public ::testing::Test {
 protected:
  void SetUp() override { Boot(); }
  void TearDown() override { driver_.reset(); }
  // A start of the game: a fresh engine, the stored settings file given (when one is), start-up.
  void Boot(const fs::path& storedSettings = {}) {
    driver_.reset();
    Nv1BattleTargetingSettings::ResetForTests();
    driver_.emplace(NV1_DEMO_PACKAGE);
    if (!storedSettings.empty()) {
      // In place before the data folder is read, as the file a former run left.
      fs::copy_file(storedSettings, driver_->dataDirectory() / StoredSettings::kFileName);
      StoredSettings::Open(driver_->dataDirectory().string());
    }
    Input::InstallFrameHook();
    ASSERT_TRUE(driver_->StartUp()) << driver_->lastError();
  }
  // The centre of an interface rectangle on the screen (pixels, y up).
  static Vector2 ScreenCentreOf(RectTransform& rect) {
    Canvas* canvas = rect.GetComponentInParent<Canvas>();
    const Camera* camera = !canvas || canvas->renderMode() == RenderMode::ScreenSpaceOverlay ? nullptr : canvas->worldCamera();
    return RectTransformUtility::WorldToScreenPoint(camera, rect.TransformPoint(Vector3{rect.rect().center().x, rect.rect().center().y, 0}));
  }
  // A press and a release at the point, through the scripted input, and a frame after.
  void TapAt(Vector2 p) {
    std::ostringstream json;
    json << R"([{"frame":1,"kind":"down","x":)" << p.x << R"(,"y":)" << p.y << R"(},{"frame":2,"kind":"up","x":)" << p.x
         << R"(,"y":)" << p.y << "}]";
    const InputScript script = InputScript::Parse(json.str(), "pause test");
    for (int frame = 1; frame <= 3; ++frame) {
      script.Deliver(frame);
      driver_->Frame();
    }
  }
  void TapPauseButton(GameViewController& c) { TapAt(ScreenCentreOf(*c.battleHudController->PauseButton()->rectTransform())); }
  // A button of the open pause view, by its name in the template.
  void TapViewButton(GameViewController& c, const char* name) {
    ASSERT_TRUE(c.pauseView) << name;
    SceneObject* button = Find(c.pauseView->sceneObject(), name);
    ASSERT_NE(button, nullptr) << name;
    TapAt(ScreenCentreOf(*button->rectTransform()));
  }
  static SceneObject* Find(SceneObject* root, const std::string& name) {
    if (root->name() == name) return root;
    for (size_t i = 0; i < root->childCount(); ++i)
      if (SceneObject* found = Find(root->GetChild(i), name)) return found;
    return nullptr;
  }
  // The next frame drawn in software and written to the file.
  void Screenshot(const fs::path& file) {
    auto screen = SoftwareRenderDevice::Create(1334, 750);
    RenderDevice::SetCurrent(screen.get());
    RenderPipeline::RequestScreenshot(file.string());
    driver_->Frame();
    RenderDevice::SetCurrent(driver_->renderDevice());
  }
  static std::map<const QxObject*, Vector2> Positions(const GameViewController& c) {
    std::map<const QxObject*, Vector2> at;
    for (const auto& o : c.world.objectArray) at[o.get()] = o->currentPos;
    return at;
  }
  static float LargestMove(const std::map<const QxObject*, Vector2>& from, const std::map<const QxObject*, Vector2>& to) {
    float largest = 0;
    for (const auto& [object, p] : from)
      if (auto it = to.find(object); it != to.end()) largest = std::max(largest, Vector2::Distance(it->second, p));
    return largest;
  }

  std::optional<testing::BattleDriver> driver_;
};

TEST_F(BattlePauseTest, ThePauseViewHoldsTheBattleAndItsSettingsOutliveARestartOfTheGame) {
  GameViewController* c = driver_->OpenStage(102, DemoTeam::Weak, 5);
  ASSERT_NE(c, nullptr) << driver_->lastError();
  ASSERT_GT(driver_->FramesUntil([&] { return !c->LiveEnemyArray().empty(); }, 60 * 20), 0);
  driver_->Frames(60);

  TapPauseButton(*c);
  ASSERT_TRUE(c->pauseView) << "the pause button opens the pause view";
  nv1::testing::TempDirectory scratch;
  const auto paused = Positions(*c);
  const float pausedTime = c->totalCostTime;
  Screenshot(scratch / "paused.png");
  driver_->Frames(59);
  Screenshot(scratch / "a second later.png");
  const auto first = Texture::LoadFile((scratch / "paused.png").string());
  const auto second = Texture::LoadFile((scratch / "a second later.png").string());
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(CompareImages(*second, *first).matches) << "the paused battle is drawn the same a second later";
  EXPECT_EQ(Positions(*c), paused);
  EXPECT_EQ(c->totalCostTime, pausedTime);

  // The settings page: one step back from the whole field, smart healing off, back, resume.
  TapViewButton(*c, "SettingsButton");
  ASSERT_TRUE(c->pauseView && c->pauseView->IsSettingsPageShown());
  TapViewButton(*c, "RangePrevious");
  TapViewButton(*c, "HealingBox");
  EXPECT_EQ(Nv1BattleTargetingSettings::DetectionRange(), Nv1BattleDetectionRange::Small);
  EXPECT_FALSE(Nv1BattleTargetingSettings::IsSmartHealingEnabled());
  TapViewButton(*c, "SettingsBack");
  TapViewButton(*c, "ResumeButton");
  ASSERT_FALSE(c->pauseView);
  EXPECT_LE(c->totalCostTime, pausedTime + 2.5f / 60) << "resumed on the tap's release";
  EXPECT_LT(LargestMove(paused, Positions(*c)), 8.0f) << "from the same places";
  driver_->Frames(30);
  EXPECT_GT(LargestMove(paused, Positions(*c)), 0.0f) << "the battle carries on";

  // Restart: the team walks in again with every counter at zero, without a loading view.
  TapPauseButton(*c);
  TapViewButton(*c, "RestartButton");
  EXPECT_FALSE(c->pauseView);
  EXPECT_EQ(c->gameState, GameViewController::GAME_STATE::GAME_STATE_NORMAL);
  EXPECT_EQ(c->loadingViewController.get(), nullptr);
  EXPECT_EQ(c->totalKillEnemyNum, 0);
  EXPECT_EQ(c->totalCostHp, 0);
  EXPECT_LT(c->totalCostTime, 0.05f);
  ASSERT_FALSE(c->battleHeroArray.empty());
  EXPECT_LT(c->battleHeroArray[0]->currentPos.x, 0) << "walking in from the left edge";

  // Main menu: back to the city's map.
  TapPauseButton(*c);
  TapViewButton(*c, "MainMenuButton");
  ASSERT_GT(driver_->FramesUntil([] { return SceneManager::GetActiveScene().name() == MainController::MainSceneName; }, 60 * 5), 0);
  EXPECT_EQ(GameViewController::ShareGameViewController(), nullptr);

  // The next start of the game reads both settings back from the stored settings file.
  const fs::path stored = driver_->dataDirectory() / StoredSettings::kFileName;
  std::ifstream in(stored);
  const nlohmann::json file = nlohmann::json::parse(in, nullptr, false);
  ASSERT_FALSE(file.is_discarded()) << stored;
  const std::string text = file.dump();
  EXPECT_NE(text.find("NV1_BATTLE_DETECTION_RANGE"), std::string::npos) << text;
  const fs::path kept = scratch / StoredSettings::kFileName;
  fs::copy_file(stored, kept);
  Boot(kept);
  EXPECT_EQ(Nv1BattleTargetingSettings::DetectionRange(), Nv1BattleDetectionRange::Small);
  EXPECT_FALSE(Nv1BattleTargetingSettings::IsSmartHealingEnabled());
  EXPECT_TRUE(driver_->log().Errors().empty()) << driver_->log().Errors().front();
}

}  // namespace
}  // namespace nv1::game
