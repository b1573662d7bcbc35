/*
 * Checks how pausing and quitting the application reach components and listeners. Components write
 * the calls they get into a shared journal, which is cleared after the scene is set up and then
 * compared as a whole, so a missing, extra or misplaced call fails the test. Quitting takes two
 * steps, a request and its delivery, and the delivery also has to leave the stored settings on
 * disk.
 */
#include "engine/core/Application.h"

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/StoredSettings.h"
#include "support/EngineFixture.h"
#include "support/LifecycleRecorder.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

using testing::Journal;
using testing::LifecycleRecorder;

class ApplicationTest : public testing::EngineFixture {
 protected:
  // Shared by the recorders and the pause listener of a test, so that their entries form one
  // sequence.
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();
};

TEST_F(ApplicationTest, PauseAndResumeReachAwokenComponentsInSceneOrderThenListeners) {
  SceneObject* kept = SceneObject::Create("kept");
  kept->AddComponent<LifecycleRecorder>(journal);
  // Moves the object out of the scene's own order: though created first, it hears of the pause
  // after root and child.
  Object::DontDestroyOnLoad(kept);
  SceneObject* root = SceneObject::Create("root");
  root->AddComponent<LifecycleRecorder>(journal)->SetEnabled(false);  // disabled still hears it
  SceneObject::Create("child", root)->AddComponent<LifecycleRecorder>(journal);
  SceneObject* off = SceneObject::Create("off");
  // Switched off before its component is added, so that component isn't awoken and has no entry in
  // the journal.
  off->SetActive(false);
  off->AddComponent<LifecycleRecorder>(journal);
  Application::AddPauseListener([this](bool p) { journal->push_back(p ? "listener:paused" : "listener:resumed"); });
  journal->clear();

  Application::SetPaused(true);
  // The repeated call changes nothing and sends nothing: the journal holds a single round of
  // paused entries.
  Application::SetPaused(true);
  EXPECT_TRUE(Application::isPaused());
  Application::SetPaused(false);
  EXPECT_EQ(*journal, (Journal{"root:OnApplicationPause(true)", "child:OnApplicationPause(true)",
                               "kept:OnApplicationPause(true)", "listener:paused", "root:OnApplicationPause(false)",
                               "child:OnApplicationPause(false)", "kept:OnApplicationPause(false)",
                               "listener:resumed"}));
}

TEST_F(ApplicationTest, QuitRequestIsDeliveredOnceAndSavesTheStoredSettings) {
  testing::TempDirectory dir;
  StoredSettings::Open(dir.path().string());
  SceneObject::Create("a")->AddComponent<LifecycleRecorder>(journal);
  journal->clear();
  StoredSettings::SetInt("last_rate_time", 42);

  Application::Quit();
  EXPECT_TRUE(Application::IsQuitRequested());
  EXPECT_TRUE(journal->empty());  // the request alone sends nothing
  Application::DeliverQuit();
  // A second delivery sends no second OnApplicationQuit.
  Application::DeliverQuit();
  EXPECT_EQ(*journal, (Journal{"a:OnApplicationQuit"}));

  // Drops the settings held in memory and opens the same folder again, so the 42 has to come from
  // what was written there.
  StoredSettings::ResetForTests();
  StoredSettings::Open(dir.path().string());
  EXPECT_EQ(StoredSettings::GetInt("last_rate_time"), 42);
}

}  // namespace
}  // namespace nv1
