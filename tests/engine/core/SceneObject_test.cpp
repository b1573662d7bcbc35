/*
 * Checks the life of scene objects and their components, from waking through updates to
 * destruction, and the tree they form. LifecycleRecorder components write their callbacks to the
 * fixture's journal, and the tests compare it after a change or after some frames. Awake,
 * OnEnable, OnDisable and OnDestroy come within the call that causes them, whereas Start and the
 * updates need a frame and freeing waits for its end unless DestroyImmediate is used. The later
 * tests cover lookups, sibling order and the swapping of transforms.
 */
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/core/SceneManager.h"
#include "support/EngineFixture.h"
#include "support/LifecycleRecorder.h"

namespace nv1 {
namespace {

using testing::Journal;
using testing::LifecycleRecorder;

// Tells when a component's memory is really freed, which OnDestroy does not show. The destructor
// writes through flag, so the bool must outlive the component.
struct FreeProbe : Component {
  NV1_COMPONENT(FreeProbe)
 public:
  explicit FreeProbe(bool* f) : flag(f) {}
  ~FreeProbe() override { *flag = true; }
  bool* flag;
};

// Has no behaviour of its own; the lookup test searches for it by type.
struct Marker : Component {
  NV1_COMPONENT(Marker)
};

class SceneObjectTest : public testing::EngineFixture {
 protected:
  std::shared_ptr<Journal> journal = std::make_shared<Journal>();

  LifecycleRecorder* Recorder(SceneObject* o) { return o->AddComponent<LifecycleRecorder>(journal); }
  // Hands over the entries and empties the journal, so an expectation covers just what happened
  // since the previous call. A bare Take() throws away the entries of the setup.
  Journal Take() {
    Journal out = *journal;
    journal->clear();
    return out;
  }
};

TEST_F(SceneObjectTest, ComponentOnActiveObjectWakesAtOnceAndStartsBeforeItsFirstUpdate) {
  SceneObject* a = SceneObject::Create("a");
  Recorder(a);
  EXPECT_EQ(Take(), (Journal{"a:Awake", "a:OnEnable"}));
  StepFrames(2);
  // Start comes once, in the first frame, ahead of that frame's Update; the second frame has
  // updates alone.
  EXPECT_EQ(Take(), (Journal{"a:Start", "a:Update", "a:LateUpdate", "a:Update", "a:LateUpdate"}));
}

TEST_F(SceneObjectTest, ComponentOnInactiveObjectWaitsForActivation) {
  SceneObject* a = SceneObject::Create("a");
  a->SetActive(false);
  Recorder(a);
  StepFrames(1);
  EXPECT_TRUE(Take().empty());
  a->SetActive(true);
  // Activation wakes the component inside the SetActive call; Start is missing because no frame
  // has run since.
  EXPECT_EQ(Take(), (Journal{"a:Awake", "a:OnEnable"}));
}

TEST_F(SceneObjectTest, DisabledComponentWakesButNeitherEnablesNorStartsUntilEnabled) {
  SceneObject* a = SceneObject::Create("a");
  a->SetActive(false);
  LifecycleRecorder* r = Recorder(a);
  // The component's own flag is separate from the object's activity: Awake needs just the active
  // object, while OnEnable, Start and the updates need both.
  r->SetEnabled(false);
  a->SetActive(true);
  StepFrames(1);
  EXPECT_EQ(Take(), (Journal{"a:Awake"}));
  r->SetEnabled(true);
  StepFrames(1);
  EXPECT_EQ(Take(), (Journal{"a:OnEnable", "a:Start", "a:Update", "a:LateUpdate"}));
  EXPECT_TRUE(r->HasStarted());
}

TEST_F(SceneObjectTest, DeactivatingAnAncestorDisablesTheActiveSubtreeInTreeOrder) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* child = SceneObject::Create("child", root);
  SceneObject* grandchild = SceneObject::Create("grandchild", child);
  SceneObject* sleeper = SceneObject::Create("sleeper", root);
  // Switched off by its own flag, so neither turning the root off nor turning it back on may reach
  // its recorder.
  sleeper->SetActive(false);
  for (SceneObject* o : {root, child, grandchild, sleeper}) Recorder(o);
  StepFrames(1);
  Take();

  root->SetActive(false);
  EXPECT_EQ(Take(), (Journal{"root:OnDisable", "child:OnDisable", "grandchild:OnDisable"}));
  EXPECT_FALSE(grandchild->activeInHierarchy());
  // The grandchild's own flag stays set while an ancestor is off, which is how it comes back with
  // the root.
  EXPECT_TRUE(grandchild->activeSelf());
  StepFrames(1);
  EXPECT_TRUE(Take().empty());

  root->SetActive(true);
  EXPECT_EQ(Take(), (Journal{"root:OnEnable", "child:OnEnable", "grandchild:OnEnable"}));
  EXPECT_FALSE(sleeper->activeInHierarchy());
}

TEST_F(SceneObjectTest, MovingUnderAnInactiveParentDisablesAndMovingBackEnables) {
  SceneObject* off = SceneObject::Create("off");
  off->SetActive(false);
  SceneObject* a = SceneObject::Create("a");
  Recorder(a);
  Take();
  // No OnTransformParentChanged is journalled here, as the object is inactive after the move. On
  // the way back it is active again and hears of the change after its OnEnable.
  a->SetParent(off);
  EXPECT_EQ(Take(), (Journal{"a:OnDisable"}));
  a->SetParent(nullptr);
  EXPECT_EQ(Take(), (Journal{"a:OnEnable", "a:OnTransformParentChanged"}));
}

TEST_F(SceneObjectTest, DestroyRunsDisableThenDestroyAtOnceAndFreesAtTheEndOfTheFrame) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* child = SceneObject::Create("child", root);
  Recorder(root);
  Recorder(child);
  StepFrames(1);
  Take();

  bool freed = false;
  // The probe sits on the child, so it also shows that the subtree is freed along with the root.
  child->AddComponent<FreeProbe>(&freed);
  Ref<SceneObject> rootRef(root);
  Ref<LifecycleRecorder> childRecorder(child->GetComponent<LifecycleRecorder>());

  Object::Destroy(root);
  // The whole subtree is disabled before the first OnDestroy, so a component being destroyed finds
  // the others already off.
  EXPECT_EQ(Take(), (Journal{"root:OnDisable", "child:OnDisable", "root:OnDestroy", "child:OnDestroy"}));
  EXPECT_FALSE(rootRef);
  EXPECT_FALSE(childRecorder);
  EXPECT_EQ(SceneManager::GetActiveScene().rootCount(), 0u);
  // The references read as dead at once, though the memory is held until the end of the frame;
  // using one throws instead of reaching the old object.
  EXPECT_FALSE(freed);
  EXPECT_THROW(childRecorder->enabled(), InvalidOperationError);

  StepFrames(1);
  EXPECT_TRUE(freed);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneObjectTest, DestroyImmediateFreesNowAndDestroyingTwiceIsHarmless) {
  SceneObject* a = SceneObject::Create("a");
  Recorder(a);
  Take();
  Ref<SceneObject> ref(a);
  Object::DestroyImmediate(a);
  // The reference gives null once its object is gone, so this second call destroys nothing and
  // adds no callbacks.
  Object::Destroy(ref.get());
  EXPECT_EQ(Take(), (Journal{"a:OnDisable", "a:OnDestroy"}));
  EXPECT_EQ(ref.get(), nullptr);
}

TEST_F(SceneObjectTest, ComponentThatNeverWokeGetsNoDestroy) {
  SceneObject* a = SceneObject::Create("a");
  a->SetActive(false);
  Recorder(a);
  // OnDestroy is the counterpart of Awake: a component whose object was never active gets neither.
  Object::Destroy(a);
  StepFrames(1);
  EXPECT_TRUE(Take().empty());
}

TEST_F(SceneObjectTest, DestroyingOneComponentLeavesTheObject) {
  SceneObject* a = SceneObject::Create("a");
  LifecycleRecorder* r = Recorder(a);
  Take();
  Object::Destroy(r);
  EXPECT_EQ(Take(), (Journal{"a:OnDisable", "a:OnDestroy"}));
  EXPECT_EQ(a->GetComponent<LifecycleRecorder>(), nullptr);
  EXPECT_TRUE(a->IsAlive());
  LogCapture log;
  // An object has to keep its transform, so the request is refused with an error and the transform
  // stays alive.
  Object::Destroy(a->transform());
  EXPECT_TRUE(log.Contains(LogLevel::Error, "A Transform cannot be destroyed"));
  EXPECT_TRUE(a->transform()->IsAlive());
}

TEST_F(SceneObjectTest, ObjectDestroyedDuringUpdateGetsNoUpdateLaterInThatFrame) {
  SceneObject* first = SceneObject::Create("first");
  SceneObject* second = SceneObject::Create("second");
  Recorder(first)->onUpdate = [second](LifecycleRecorder&) { Object::Destroy(second); };
  Recorder(second);
  Take();
  StepFrames(1);
  // Both Starts come before the first Update, so second has started by the time it is destroyed.
  // Its teardown appears in the middle of the update pass, and it gets neither Update nor
  // LateUpdate.
  EXPECT_EQ(Take(), (Journal{"first:Start", "second:Start", "first:Update", "second:OnDisable",
                             "second:OnDestroy", "first:LateUpdate"}));
}

TEST_F(SceneObjectTest, ComponentsThatMovedUpTheUpdateListStillLeaveItWhenDestroyed) {
  // Destroying the first frees a slot; the list closes the gap after the frame, and the
  // second, destroyed later, must leave from its new place.
  SceneObject* first = SceneObject::Create("first");
  SceneObject* second = SceneObject::Create("second");
  SceneObject* third = SceneObject::Create("third");
  Recorder(first);
  Recorder(second);
  Recorder(third);
  StepFrames(1);
  Object::Destroy(first);
  StepFrames(1);
  Object::Destroy(second);
  // Drops the teardown entries of first and second, so only the last frame is compared.
  Take();
  StepFrames(1);
  EXPECT_EQ(Take(), (Journal{"third:Update", "third:LateUpdate"}));
}

TEST_F(SceneObjectTest, UpdatesKeepTheirOrderWhileComponentsComeAndGo) {
  std::vector<LifecycleRecorder*> r;
  for (const char* n : {"a", "b", "c", "d"}) r.push_back(Recorder(SceneObject::Create(n)));
  StepFrames(1);
  // Reduces the journal to the first letter of the objects that were updated, which is why their
  // names are single, distinct letters.
  auto updates = [this] {
    Journal out;
    for (auto& e : Take())
      if (e.find(":Update") != std::string::npos) out.push_back(e.substr(0, 1));
    return out;
  };
  Take();
  r[1]->SetEnabled(false);
  StepFrames(1);
  EXPECT_EQ(updates(), (Journal{"a", "c", "d"}));
  // After the list was squeezed, turning off a later one must hit that one only.
  r[3]->SetEnabled(false);
  // Enabling again puts a component at the end of the update list, so b now follows c instead of
  // returning to its old place.
  r[1]->SetEnabled(true);
  StepFrames(1);
  EXPECT_EQ(updates(), (Journal{"a", "c", "b"}));
}

TEST_F(SceneObjectTest, ExceptionInACallbackIsLoggedAndTheFrameGoesOn) {
  LogCapture log;
  SceneObject* bad = SceneObject::Create("bad");
  Recorder(bad)->onUpdate = [](LifecycleRecorder&) { throw std::runtime_error("update blew up"); };
  SceneObject* good = SceneObject::Create("good");
  Recorder(good);
  StepFrames(2);
  auto records = log.Records();
  // The throwing component is not switched off: it fails again in the second frame, and its
  // LateUpdate still runs in both.
  ASSERT_EQ(log.Messages(LogLevel::Error), (std::vector<std::string>{"update blew up", "update blew up"}));
  // The log record carries the name of the object whose callback failed.
  EXPECT_EQ(records[0].context, "bad");
  Journal j = Take();
  EXPECT_EQ(std::count(j.begin(), j.end(), "good:Update"), 2);
  EXPECT_EQ(std::count(j.begin(), j.end(), "bad:LateUpdate"), 2);
}

TEST_F(SceneObjectTest, SelfDisableInsideOnEnableLeavesTheComponentOff) {
  SceneObject* a = SceneObject::Create("a");
  // The object starts inactive so that onEnable can be set before the first OnEnable runs.
  a->SetActive(false);
  LifecycleRecorder* r = Recorder(a);
  r->onEnable = [](LifecycleRecorder& self) { self.SetEnabled(false); };
  a->SetActive(true);
  StepFrames(1);
  // OnDisable follows within the activation, and the frame after it brings neither Start nor
  // Update.
  EXPECT_EQ(Take(), (Journal{"a:Awake", "a:OnEnable", "a:OnDisable"}));
  EXPECT_FALSE(r->isActiveAndEnabled());
}

TEST_F(SceneObjectTest, FreeTreeGetsNoCallbacksUntilAdoptedThenWakesInTreeOrder) {
  // A free tree belongs to no scene and is owned by the returned pointer. Adopt takes that
  // ownership over, and the tree joins its new parent's scene.
  auto tree = SceneObject::CreateFree("root");
  SceneObject* child = SceneObject::Create("child", tree.get());
  Recorder(tree.get());
  Recorder(child);
  EXPECT_EQ(tree->scene(), nullptr);
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(Take().empty());

  SceneObject* parent = SceneObject::Create("parent");
  SceneObject* root = SceneObject::Adopt(std::move(tree), parent);
  // The tree wakes object by object: the root gets both Awake and OnEnable before its child gets
  // Awake.
  EXPECT_EQ(Take(), (Journal{"root:Awake", "root:OnEnable", "child:Awake", "child:OnEnable"}));
  EXPECT_EQ(root->parent(), parent);
  EXPECT_EQ(child->scene(), &SceneManager::GetActiveScene());
}

TEST_F(SceneObjectTest, LookupsFollowTreeOrderAndActivity) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* a = SceneObject::Create("a", root);
  SceneObject* a1 = SceneObject::Create("a1", a);
  SceneObject* b = SceneObject::Create("b", root);
  // Inactive a also makes a1 inactive in the hierarchy, though a1's own flag is set. The tree is
  // root with children a and b, and a1 below a.
  a->SetActive(false);
  a1->AddComponent<Marker>();
  b->AddComponent<Marker>();
  Marker* onRoot = root->AddComponent<Marker>();

  struct Case {
    const char* what;
    Marker* got;
    Marker* want;
  };
  // The results are looked up while this array is built, before onRoot is destroyed below. The
  // bool argument asks for inactive objects to be included.
  const Case cases[] = {
      {"in children finds self first", root->GetComponentInChildren<Marker>(), onRoot},
      {"in children of inactive, not asked", a->GetComponentInChildren<Marker>(false), nullptr},
      {"in children of inactive, asked", a->GetComponentInChildren<Marker>(true), a1->GetComponent<Marker>()},
      {"in parent skips inactive self", a1->GetComponentInParent<Marker>(false), onRoot},
      {"in parent includes self when asked", a1->GetComponentInParent<Marker>(true), a1->GetComponent<Marker>()},
      {"first of type in scenes", SceneManager::FindFirstObjectOfType<Marker>(), onRoot},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;

  Object::DestroyImmediate(onRoot);
  // The marker on a1 comes earlier in tree order but is inactive, so the search passes on to b.
  // With inactive objects included, the next lookup lists a1 first.
  EXPECT_EQ(SceneManager::FindFirstObjectOfType<Marker>(), b->GetComponent<Marker>());
  auto all = root->GetComponentsInChildren<Marker>(true);
  EXPECT_EQ(all, (std::vector<Marker*>{a1->GetComponent<Marker>(), b->GetComponent<Marker>()}));
  // The path is relative to root, with names parted by slashes, and it also leads through inactive
  // objects.
  EXPECT_EQ(root->Find("a/a1"), a1);
  EXPECT_EQ(root->Find("a/zz"), nullptr);
}

TEST_F(SceneObjectTest, SiblingOrderAndCycleRefusal) {
  SceneObject* root = SceneObject::Create("root");
  SceneObject* x = SceneObject::Create("x", root);
  SceneObject::Create("y", root);
  SceneObject* z = SceneObject::Create("z", root);
  auto names = [root] {
    std::string s;
    for (size_t i = 0; i < root->childCount(); ++i) s += root->GetChild(i)->name();
    return s;
  };
  z->SetAsFirstSibling();
  EXPECT_EQ(names(), "zxy");
  z->SetAsLastSibling();
  EXPECT_EQ(names(), "xyz");
  // The index is the place after the move: x at 1 turns xyz into yxz. An index past the end, such
  // as 99, puts the child last.
  x->SetSiblingIndex(1);
  EXPECT_EQ(names(), "yxz");
  x->SetSiblingIndex(99);
  EXPECT_EQ(names(), "yzx");
  EXPECT_EQ(x->GetSiblingIndex(), 2);
  // Reading is stricter than moving: with three children, index 3 throws instead of being clamped.
  EXPECT_THROW(root->GetChild(3), ArgumentOutOfRangeError);

  LogCapture log;
  // Putting root under its own child would close a loop in the tree, so the call logs an error and
  // leaves the parent as it was.
  root->SetParent(x);
  EXPECT_EQ(root->parent(), nullptr);
  EXPECT_TRUE(log.Contains(LogLevel::Error, "under itself"));
}

TEST_F(SceneObjectTest, RectTransformReplacesAPlainTransformKeepingPlacement) {
  SceneObject* a = SceneObject::Create("a");
  a->transform()->SetLocalPosition({3, 4, 5});
  Ref<Transform> old(a->transform());
  RectTransform* rt = a->AddComponent<RectTransform>();
  // The plain transform is destroyed in the exchange, so references and pointers taken before it
  // no longer lead to the object's transform.
  EXPECT_FALSE(old);
  EXPECT_EQ(a->rectTransform(), rt);
  EXPECT_EQ(rt->localPosition(), (Vector3{3, 4, 5}));
  // Without a parent there is no anchor offset, so the anchored position equals the local x and y.
  EXPECT_EQ(rt->anchoredPosition(), (Vector2{3, 4}));
  // Asking for a plain Transform gives back the existing rect transform; an object does not get a
  // second one.
  EXPECT_EQ(a->AddComponent<Transform>(), static_cast<Transform*>(rt));
}

TEST_F(SceneObjectTest, TypeNamesAreStable) {
  SceneObject* a = SceneObject::Create("a", nullptr, TransformKind::Rect);
  EXPECT_EQ(a->transform()->TypeName(), "RectTransform");
  // The name is the bare class name, without the testing namespace.
  EXPECT_EQ(Recorder(a)->TypeName(), "LifecycleRecorder");
}

}  // namespace
}  // namespace nv1
