/*
 * Exercises a static event bus that maps event names to ordered handlers of one signature.
 * Handlers write into a shared vector, so comparing that vector proves at once which ran, in what
 * order and with which arguments. The tests cover adding and removing, signature mismatches,
 * owners that die before a broadcast, failures inside a handler and cleanup. The table is static,
 * hence the reset before and after each test.
 */
#include "src/app/QxMessenger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/SceneObject.h"
#include "support/EngineFixture.h"

namespace nv1::game {
namespace {

using Log = std::vector<std::string>;

// A scene component with one handler for each signature the tests need. Each call adds a line that
// starts with the tag, so "b:7" means that listener b received 7.
class Listener final : public Component {
  NV1_COMPONENT(Listener)
 public:
  explicit Listener(std::shared_ptr<Log> log, std::string tag) : log_(std::move(log)), tag_(std::move(tag)) {}
  void OnId(int64_t id) { log_->push_back(tag_ + ":" + std::to_string(id)); }
  void OnText(std::string text) { log_->push_back(tag_ + ":" + text); }
  void OnNothing() { log_->push_back(tag_); }
  // The sum of int and float is a float, which to_string prints with six decimals: 1, 0.5 and "!"
  // give "1.500000!" after the tag.
  void OnThree(int a, float b, std::string c) { log_->push_back(tag_ + ":" + std::to_string(a + b) + c); }

 private:
  // Shared with the fixture, so the lines outlive the component when a test destroys it.
  std::shared_ptr<Log> log_;
  std::string tag_;
};

class QxMessengerTest : public nv1::testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    QxMessenger::ResetForTests();
  }
  void TearDown() override {
    QxMessenger::ResetForTests();
    EngineFixture::TearDown();
  }

  // Gives every listener its own scene object, so destroying one through its object leaves the
  // others alone.
  Listener* Make(const std::string& tag) {
    return SceneObject::Create(tag)->AddComponent<Listener>(log_, tag);
  }

  std::shared_ptr<Log> log_ = std::make_shared<Log>();
};

constexpr const char* kPay = "EVENT_PAY_SUCCESS";

TEST_F(QxMessengerTest, HandlersRunInOrderAddedAndDuplicatesRunTwice) {
  Listener* a = Make("a");
  Listener* b = Make("b");
  QxMessenger::AddListener(kPay, a, &Listener::OnId);
  QxMessenger::AddListener(kPay, b, &Listener::OnId);
  QxMessenger::AddListener(kPay, a, &Listener::OnId);
  // The argument type is spelled out because a plain 7 would be deduced as int, which does not
  // match handlers taking int64_t.
  QxMessenger::Broadcast<int64_t>(kPay, 7);
  EXPECT_EQ(*log_, (Log{"a:7", "b:7", "a:7"}));

  log_->clear();
  // From a, b, a the last a is taken out, leaving a, b. Removing the first one instead would give
  // b, a, and the order check below would tell.
  QxMessenger::RemoveListener(kPay, a, &Listener::OnId);  // the last occurrence goes
  QxMessenger::Broadcast<int64_t>(kPay, 8);
  EXPECT_EQ(*log_, (Log{"a:8", "b:8"}));

  log_->clear();
  QxMessenger::RemoveListener(kPay, a, &Listener::OnId);
  QxMessenger::RemoveListener(kPay, a, &Listener::OnId);  // not registered any more: no change
  QxMessenger::Broadcast<int64_t>(kPay, 9);
  EXPECT_EQ(*log_, (Log{"b:9"}));
}

TEST_F(QxMessengerTest, AMismatchedAddOrRemoveRaisesAndLeavesTheEntryAsItWas) {
  Listener* a = Make("a");
  QxMessenger::AddListener(kPay, a, &Listener::OnId);
  try {
    QxMessenger::AddListener(kPay, a, &Listener::OnText);
    ADD_FAILURE() << "no exception";
  } catch (const QxMessenger::ListenerException& e) {
    // The text contains QxCallback<long> because int64_t is long on 64-bit Linux; on a platform
    // where it is long long the name would differ.
    EXPECT_STREQ(e.what(),
                 "Attempting to add listener with inconsistent signature for event type EVENT_PAY_SUCCESS. Current "
                 "listeners have type QxCallback<long> and listener being added has type QxCallback<std::string>");
  }
  try {
    QxMessenger::RemoveListener(kPay, a, &Listener::OnNothing);
    ADD_FAILURE() << "no exception";
  } catch (const QxMessenger::ListenerException& e) {
    EXPECT_STREQ(e.what(),
                 "Attempting to remove listener with inconsistent signature for event type EVENT_PAY_SUCCESS. Current "
                 "listeners have type QxCallback<long> and listener being removed has type QxCallback");
  }
  QxMessenger::Broadcast<int64_t>(kPay, 1);
  EXPECT_EQ(*log_, (Log{"a:1"})) << "the number handler stays registered";
}

// An event's signature lasts as long as its entry. Once the last handler is gone the name is
// unknown again, so mismatched removals and broadcasts pass quietly and the next add may choose
// another signature.
TEST_F(QxMessengerTest, TheLastRemovalDropsTheEntry) {
  Listener* a = Make("a");
  QxMessenger::AddListener(kPay, a, &Listener::OnId);
  QxMessenger::RemoveListener(kPay, a, &Listener::OnId);
  QxMessenger::Broadcast<int64_t>(kPay, 1);                          // nothing
  EXPECT_NO_THROW(QxMessenger::RemoveListener(kPay, a, &Listener::OnText));  // quiet: no entry
  EXPECT_NO_THROW(QxMessenger::Broadcast<std::string>(kPay, "x"));          // no entry, no signature
  QxMessenger::AddListener(kPay, a, &Listener::OnText);              // a new signature is free to take the name
  QxMessenger::Broadcast<std::string>(kPay, "ok");
  EXPECT_EQ(*log_, (Log{"a:ok"}));
}

// Argument types must match exactly, with no conversions, and a mismatch raises before a handler
// runs. Two cases are quiet: an event nobody listens to, and a broadcast without arguments to
// handlers that take one.
TEST_F(QxMessengerTest, BroadcastSignatureRules) {
  Listener* a = Make("a");
  QxMessenger::AddListener("TEXT", a, &Listener::OnText);
  try {
    QxMessenger::Broadcast<int64_t>("TEXT", 5);
    ADD_FAILURE() << "no exception";
  } catch (const QxMessenger::BroadcastException& e) {
    EXPECT_STREQ(e.what(), "Broadcasting message \"TEXT\" but listeners have a different signature than the broadcaster.");
  }
  // The type is deduced as const char*, not std::string, so string events need
  // Broadcast<std::string> when given a literal.
  EXPECT_THROW(QxMessenger::Broadcast("TEXT", "a literal is a const char*"), QxMessenger::BroadcastException);
  QxMessenger::Broadcast("TEXT");  // no argument to one-argument handlers: ignored
  EXPECT_TRUE(log_->empty()) << "no handler ran";

  QxMessenger::AddListener("NONE", a, &Listener::OnNothing);
  EXPECT_THROW(QxMessenger::Broadcast<int>("NONE", 1), QxMessenger::BroadcastException);
  QxMessenger::Broadcast("NONE");
  QxMessenger::Broadcast("NOBODY");
  QxMessenger::Broadcast<int>("NOBODY", 1);

  QxMessenger::AddListener("THREE", a, &Listener::OnThree);
  QxMessenger::Broadcast<int, float, std::string>("THREE", 1, 0.5f, "!");
  // Double in place of float is already a different signature. The extra parentheses keep the
  // macro from splitting the call at the commas of the template list.
  EXPECT_THROW((QxMessenger::Broadcast<int, double, std::string>("THREE", 1, 0.5, "!")), QxMessenger::BroadcastException);
  EXPECT_EQ(*log_, (Log{"a", "a:1.500000!"}));
}

// An entry without a handler is not the same as no entry: removal and broadcast raise here, while
// both are quiet for an unknown name. Adding a real handler repairs it, whatever its signature.
TEST_F(QxMessengerTest, AnEventWithoutHandlerRefusesRemovalAndBroadcast) {
  QxMessenger::AddListener("EMPTY", QxCallback<int>());  // an empty handler leaves the entry without one
  try {
    QxMessenger::RemoveListener("EMPTY", QxCallback<int>());
    ADD_FAILURE() << "no exception";
  } catch (const QxMessenger::ListenerException& e) {
    EXPECT_STREQ(e.what(), "Attempting to remove listener with for event type \"EMPTY\" but current listener is null.");
  }
  EXPECT_THROW(QxMessenger::Broadcast<int>("EMPTY", 1), QxMessenger::BroadcastException);
  QxMessenger::AddListener("EMPTY", QxCallback<std::string>::Bind([](std::string) {}));
  EXPECT_NO_THROW(QxMessenger::Broadcast<std::string>("EMPTY", "any signature may fill it"));
}

TEST_F(QxMessengerTest, AHandlerWhoseOwnerIsDestroyedIsNeverCalled) {
  Listener* gone = Make("gone");
  Listener* kept = Make("kept");
  QxMessenger::AddListener(kPay, gone, &Listener::OnId);
  // This lambda captures the fixture, not the listener, yet it must fall silent too, because Bind
  // ties it to gone as its owner.
  QxMessenger::AddListener(kPay, QxCallback<int64_t>::Bind(gone, [this](int64_t) { log_->push_back("lambda"); }));
  QxMessenger::AddListener(kPay, kept, &Listener::OnId);
  Object::Destroy(gone->sceneObject());
  // Stepping a frame makes the test strict: the broadcast has to detect the dead owner without
  // touching its memory.
  StepFrames(1);  // the memory is freed at the end of the frame
  QxMessenger::Broadcast<int64_t>(kPay, 3);
  EXPECT_EQ(*log_, (Log{"kept:3"}));

  // Now no handler is alive, so the entry still present must behave as an empty one.
  Object::Destroy(kept->sceneObject());
  StepFrames(1);
  QxMessenger::Broadcast<int64_t>(kPay, 4);
  EXPECT_EQ(*log_, (Log{"kept:3"}));
  // The new handler takes a string where the dead ones took a number. It is accepted since dead
  // handlers no longer hold the signature.
  Listener* next = Make("next");
  EXPECT_NO_THROW(QxMessenger::AddListener(kPay, next, &Listener::OnText)) << "dead handlers count as removed";
}

TEST_F(QxMessengerTest, HandlersOfSharedObjectsAreHeldWeakly) {
  struct Service {
    int calls = 0;
    void OnLoaded(int) { ++calls; }
  };
  auto service = std::make_shared<Service>();
  // The callback stays in scope to the end of the test, so the expiry check covers both this copy
  // and the one held by the bus.
  const QxCallback<int> handler(service, &Service::OnLoaded);
  QxMessenger::AddListener("EVENT_REWARDED_AD_LOADED", handler);
  QxMessenger::Broadcast<int>("EVENT_REWARDED_AD_LOADED", 0);
  EXPECT_EQ(service->calls, 1);
  // Watches without owning, so it expires as soon as the last strong reference is gone.
  std::weak_ptr<Service> watch = service;
  service.reset();
  EXPECT_TRUE(watch.expired()) << "the bus does not keep the object alive";
  EXPECT_NO_THROW(QxMessenger::Broadcast<int>("EVENT_REWARDED_AD_LOADED", 0));
}

// A lambda has no name to be found by later. A callback keeps its identity when copied, so whoever
// wants to remove one must keep it or a copy; binding an equal lambda again makes a stranger that
// matches nothing.
TEST_F(QxMessengerTest, BoundCallablesAreRemovedThroughTheirCopies) {
  const auto first = QxCallback<std::string>::Bind([this](std::string s) { log_->push_back("first:" + s); });
  const auto second = QxCallback<std::string>::Bind([this](std::string s) { log_->push_back("second:" + s); });
  QxMessenger::AddListener("EVENT_PAY_FAILED", first);
  QxMessenger::AddListener("EVENT_PAY_FAILED", second);
  const auto copy = first;
  QxMessenger::RemoveListener("EVENT_PAY_FAILED", copy);
  QxMessenger::RemoveListener("EVENT_PAY_FAILED", QxCallback<std::string>::Bind([](std::string) {}));  // a stranger
  QxMessenger::Broadcast<std::string>("EVENT_PAY_FAILED", "AlreadyNotified");
  EXPECT_EQ(*log_, (Log{"second:AlreadyNotified"}));
}

TEST_F(QxMessengerTest, ABroadcastSeesTheHandlersOfItsStartAndStopsAtAFailure) {
  // The handler changes the table while the broadcast is walking it. The walk works on the
  // handlers present at its start, so the addition neither disturbs it nor runs within it.
  QxMessenger::AddListener("E", QxCallback<int>::Bind([this](int) {
    log_->push_back("adds");
    QxMessenger::AddListener("E", QxCallback<int>::Bind([this](int) { log_->push_back("late"); }));
  }));
  QxMessenger::AddListener("E", QxCallback<int>::Bind([](int) { throw std::runtime_error("handler failed"); }));
  QxMessenger::AddListener("E", QxCallback<int>::Bind([this](int) { log_->push_back("after"); }));
  // The second handler's exception leaves Broadcast unchanged, and the third handler, "after", is
  // not reached.
  EXPECT_THROW(QxMessenger::Broadcast<int>("E", 1), std::runtime_error);
  EXPECT_EQ(*log_, (Log{"adds"}));
}

TEST_F(QxMessengerTest, CleanupKeepsOnlyPermanentEvents) {
  Listener* a = Make("a");
  QxMessenger::MarkAsPermanent("KEEP");
  // Marking twice is allowed and stores the name twice, as the list compared at the end shows;
  // Cleanup is not affected by the repeat.
  QxMessenger::MarkAsPermanent("KEEP");
  QxMessenger::AddListener("KEEP", a, &Listener::OnNothing);
  QxMessenger::AddListener("DROP", a, &Listener::OnNothing);
  QxMessenger::Cleanup();
  QxMessenger::Broadcast("KEEP");
  QxMessenger::Broadcast("DROP");
  EXPECT_EQ(*log_, (Log{"a"}));
  EXPECT_EQ(QxMessenger::permanentMessages(), (std::vector<std::string>{"KEEP", "KEEP"}));
}

TEST_F(QxMessengerTest, TheEventTableDumpsWalkTheTableAndWriteNothing) {
  Listener* a = Make("a");
  QxMessenger::AddListener("KEEP", a, &Listener::OnNothing);
  QxMessenger::AddListener("TEXT", a, &Listener::OnText);
  LogCapture log;
  // Both dumps are called with entries of different signatures in the table, and neither adds a
  // record to the log.
  QxMessenger::PrintEventTable();
  QxMessenger::LogEventTable("start");
  EXPECT_TRUE(log.Records().empty());
  // The walk leaves every entry and its handlers in place.
  QxMessenger::Broadcast("KEEP");
  QxMessenger::Broadcast<std::string>("TEXT", "t");
  EXPECT_EQ(*log_, (Log{"a", "a:t"}));
}

TEST_F(QxMessengerTest, TheHelperObjectIsMadeOnFirstUseAndSurvivesSceneLoads) {
  // The scene needs no content; loading it serves to end the previous scene and everything that
  // belongs to it.
  SceneManager::RegisterScene("MainScene", [](Scene&) {});
  QxMessengerHelper* helper = QxMessenger::messengerHelper();
  ASSERT_NE(helper, nullptr);
  EXPECT_EQ(helper->sceneObject()->name(), "QxMessengerHelper");
  // A Ref turns false when its object is destroyed, so the check after the load does not depend on
  // a pointer that may dangle.
  Ref<QxMessengerHelper> watch(helper);
  ASSERT_NE(SceneManager::LoadSceneAsync("MainScene"), nullptr);
  // The load is asynchronous and needs frames to pass before the new scene becomes active.
  StepFrames(3);
  EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainScene");
  ASSERT_TRUE(watch);
  // Survival comes from the object living in the kept scene, which a load does not clear.
  EXPECT_EQ(watch->sceneObject()->scene(), &SceneManager::KeptScene());
  EXPECT_EQ(QxMessenger::messengerHelper(), helper) << "made once";
}

}  // namespace
}  // namespace nv1::game
