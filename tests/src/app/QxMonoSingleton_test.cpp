/*
 * Checks the life of a component singleton: made on demand in the kept scene, registered as it
 * wakes, cleared when destroyed, and found again if the registration is lost. Instance may create
 * an object, while HasInstance and ExistingInstance merely look. The registration is static, so
 * the fixture resets it around each test.
 */
#include "src/app/QxMonoSingleton.h"

#include <gtest/gtest.h>

#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace nv1::game::singleton_test {

// An empty subclass in a named namespace, because the test compares the fully qualified type name.
class ReportManager final : public QxMonoSingleton<ReportManager> {
  NV1_COMPONENT(ReportManager)
};

class QxMonoSingletonTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    ReportManager::ResetForTests();
  }
  void TearDown() override {
    ReportManager::ResetForTests();
    EngineFixture::TearDown();
  }
};

TEST_F(QxMonoSingletonTest, InstanceMakesAKeptObjectNamedAfterTheFullTypeName) {
  EXPECT_FALSE(ReportManager::HasInstance());
  EXPECT_EQ(ReportManager::ExistingInstance(), nullptr) << "never creates";
  ReportManager* made = ReportManager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->sceneObject()->name(), "nv1::game::singleton_test::ReportManager");
  EXPECT_EQ(made->sceneObject()->scene(), &SceneManager::KeptScene());
  EXPECT_TRUE(made->IsActiveSingleton());
  EXPECT_EQ(ReportManager::Instance(), made);

  SceneManager::RegisterScene("MainScene", [](Scene&) {});
  SceneManager::LoadSceneAsync("MainScene");
  StepFrames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainScene");
  EXPECT_EQ(ReportManager::ExistingInstance(), made) << "kept across the load";
}

TEST_F(QxMonoSingletonTest, ALaterCopyDestroysItsOwnObject) {
  SceneObject* firstObject = SceneObject::Create("first");
  ReportManager* first = firstObject->AddComponent<ReportManager>();
  SceneObject* secondObject = SceneObject::Create("second");
  // Taken before the component is added, since adding it wakes the duplicate and destroys this
  // object at once.
  Ref<SceneObject> second(secondObject);
  ReportManager* copy = secondObject->AddComponent<ReportManager>();
  EXPECT_FALSE(second) << "the duplicate's object is destroyed as it wakes";
  // The component is marked dead but its memory is still there until the frame ends, so it may be
  // read here and no longer after StepFrames.
  EXPECT_FALSE(copy->IsAlive());
  EXPECT_EQ(ReportManager::ExistingInstance(), first);
  StepFrames(1);
  EXPECT_EQ(ReportManager::Instance(), first);
}

TEST_F(QxMonoSingletonTest, DestroyingTheRegisteredOneClearsIt) {
  ReportManager* made = ReportManager::Instance();
  Object::Destroy(made->sceneObject());
  // The registration is cleared at the Destroy call, without waiting for the end of the frame.
  EXPECT_FALSE(ReportManager::HasInstance());
  EXPECT_EQ(ReportManager::ExistingInstance(), nullptr);
  StepFrames(1);
  ReportManager* again = ReportManager::Instance();
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->IsAlive());
  EXPECT_TRUE(ReportManager::HasInstance());
}

TEST_F(QxMonoSingletonTest, AnActiveUnregisteredOneIsFoundAndAnInactiveOneIsPassedOver) {
  SceneObject* inactive = SceneObject::Create("inactive");
  // Must precede AddComponent; on an active object the component would wake and register itself.
  inactive->SetActive(false);
  inactive->AddComponent<ReportManager>();  // sleeps: never woke, never registered
  ReportManager* made = ReportManager::Instance();
  EXPECT_NE(made->sceneObject(), inactive) << "a new object rather than the inactive component";

  Ref<SceneObject> watch(inactive);
  // The component made above already holds the registration, so the late one gives way, although
  // it was created first.
  inactive->SetActive(true);  // wakes as a duplicate
  EXPECT_FALSE(watch);
  EXPECT_EQ(ReportManager::ExistingInstance(), made);

  // Drops the static registration without destroying the component, which forces Instance to
  // search the scenes before it creates anything.
  ReportManager::ResetForTests();  // registration gone, component still there
  EXPECT_EQ(ReportManager::Instance(), made) << "found in the scenes, no second object";
}

}  // namespace nv1::game::singleton_test
