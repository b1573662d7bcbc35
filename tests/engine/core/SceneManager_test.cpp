/*
 * Checks how one scene replaces another: when an asynchronous load finishes, which objects survive
 * it and who is told. A scene is registered under a name with a builder function, which runs
 * during the load and fills the scene through SceneObject::Create. Recorders on the old and new
 * objects write to the fixture's journal, so teardown, building and wake-up can be compared as one
 * sequence.
 */
#include "engine/core/SceneManager.h"

#include <gtest/gtest.h>

#include "support/EngineFixture.h"
#include "support/LifecycleRecorder.h"

namespace nv1 {
namespace {

using testing::Journal;
using testing::LifecycleRecorder;

class SceneManagerTest : public testing::EngineFixture {
 protected:
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();

  // The builder keeps its own share of the journal and its own copy of the name, so it does not
  // rely on the fixture or the caller's string when a load runs it later.
  void RegisterRecordingScene(const std::string& name) {
    auto j = journal;
    SceneManager::RegisterScene(name, [j, name](Scene&) {
      SceneObject* o = SceneObject::Create(name + "-object");
      auto* r = o->AddComponent<LifecycleRecorder>(j);
      (void)r;
    });
  }
};

TEST_F(SceneManagerTest, LoadCompletesOnALaterFrameWithTheNewSceneActiveBeforeAwake) {
  auto j = journal;
  SceneManager::RegisterScene("MainScene", [j](Scene& scene) {
    j->push_back("building " + scene.name() + ", active " + SceneManager::GetActiveScene().name());
    // The recorder's Awake runs inside AddComponent and records the active scene.
    SceneObject::Create("main")->AddComponent<LifecycleRecorder>(j)->onAwake = nullptr;
  });
  std::shared_ptr<AsyncOperation> op;
  SceneObject* old = SceneObject::Create("old");
  LifecycleRecorder* r = old->AddComponent<LifecycleRecorder>(journal);
  // The first Update asks for the load; later ones note whether the operation looks finished from
  // inside a frame.
  r->onUpdate = [&](LifecycleRecorder&) {
    if (!op) op = SceneManager::LoadSceneAsync("MainScene");
    else journal->push_back(op->isDone() ? "seen done" : "seen pending");
  };
  StepFrames(1);  // asks in its Update
  ASSERT_TRUE(op);
  journal->clear();

  StepFrames(1);  // the next frame still sees it pending, and completes it at its end
  EXPECT_TRUE(op->isDone());
  EXPECT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainScene");
  // The old scene is torn down before the builder runs, and the new scene is already active by
  // then, so objects created in the builder land in it.
  EXPECT_EQ(*journal, (Journal{"old:Update", "seen pending", "old:LateUpdate", "old:OnDisable", "old:OnDestroy",
                               "building MainScene, active MainScene", "main:Awake", "main:OnEnable"}));
  journal->clear();
  StepFrames(1);
  // The new object woke during the load, but its Start waits for the next frame.
  EXPECT_EQ(journal->front(), "main:Start");
}

TEST_F(SceneManagerTest, KeptObjectsSurviveLoadsAndOthersAreDestroyed) {
  RegisterRecordingScene("A");
  RegisterRecordingScene("B");
  ASSERT_TRUE(SceneManager::LoadSceneNow("A"));
  SceneObject* kept = SceneObject::Create("kept");
  kept->AddComponent<LifecycleRecorder>(journal);
  SceneObject* keptChild = SceneObject::Create("keptChild", kept);
  Object::DontDestroyOnLoad(kept);
  LogCapture log;
  // A child cannot be kept by itself: the call only warns, and the child goes wherever its root
  // goes.
  Object::DontDestroyOnLoad(keptChild);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "only works for root objects"));
  Ref<SceneObject> keptRef(kept);
  int firstHandle = SceneManager::GetActiveScene().handle();
  journal->clear();

  SceneManager::LoadSceneAsync("B");
  StepFrames(2);
  EXPECT_TRUE(keptRef);
  EXPECT_EQ(kept->scene(), &SceneManager::KeptScene());
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "A-object:OnDestroy"), 1);
  EXPECT_EQ(std::count(journal->begin(), journal->end(), "kept:OnDestroy"), 0);
  EXPECT_NE(SceneManager::GetActiveScene().handle(), firstHandle);
  // The scene that holds kept objects is not counted among the loaded ones.
  EXPECT_EQ(SceneManager::GetLoadedScenes().size(), 1u);
  EXPECT_NE(SceneManager::FindFirstObjectOfType<LifecycleRecorder>(), nullptr);
}

TEST_F(SceneManagerTest, UnknownSceneGivesNoOperationAndAnError) {
  LogCapture log;
  EXPECT_EQ(SceneManager::LoadSceneAsync("Nowhere"), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Scene 'Nowhere' couldn't be loaded"));
  // A refused request leaves no load pending, and the caller has to expect a null operation.
  EXPECT_FALSE(SceneManager::IsLoading());
}

TEST_F(SceneManagerTest, ListenersHearUnloadThenLoadAndContinuationsRunOnCompletion) {
  RegisterRecordingScene("A");
  RegisterRecordingScene("B");
  SceneManager::LoadSceneNow("A");
  Journal events;
  SceneManager::AddSceneUnloadedListener([&](Scene& s) { events.push_back("unloaded " + s.name()); });
  SceneManager::AddSceneLoadedListener([&](Scene& s) { events.push_back("loaded " + s.name()); });
  auto op = SceneManager::LoadSceneAsync("B");
  op->OnCompleted([&] { events.push_back("done"); });
  StepFrames(2);
  EXPECT_EQ(events, (Journal{"unloaded A", "loaded B", "done"}));
  // The operation is already done, so the callback runs inside this call, without another frame.
  op->OnCompleted([&] { events.push_back("late"); });
  EXPECT_EQ(events.back(), "late");
}

}  // namespace
}  // namespace nv1
