/*
 * Builds, moves, activates and destroys the nodes of the scene tree. A node is linked into its
 * parent's children or a scene's roots, and that list owns it; a free root has neither link and
 * its holder owns it. Creation, adoption and moves first link the node, then let its transform
 * react, and then spread activity downwards, which refreshes components and may run callbacks.
 * Since callbacks can change the tree, those passes work on handles or indices and recheck state.
 * Destruction runs callbacks over a subtree before marking it destroyed and unlinking it.
 */
#include "engine/core/SceneObject.h"

#include <algorithm>
#include <array>

#include "engine/core/ComponentScheduler.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "engine/core/LogContext.h"
#include "engine/core/RectTransform.h"
#include "engine/core/SceneManager.h"

namespace nv1 {

std::string DescribeLogContext(const SceneObject* context) { return context ? context->name() : std::string(); }

// --- creation and ownership --------------------------------------------------------------

SceneObject::SceneObject(std::string name) : name_(std::move(name)) {}

SceneObject::~SceneObject() {
  // Children go first so that a component never outlives the object it belongs to.
  children_.clear();
  // The cached matches hold raw pointers to the components, so they go before the components do.
  typeMatches_.clear();
  components_.clear();
}

std::unique_ptr<SceneObject> SceneObject::Make(std::string name, TransformKind kind) {
  // The constructor is private, which rules out make_unique here.
  std::unique_ptr<SceneObject> o(new SceneObject(std::move(name)));
  std::unique_ptr<Transform> t;
  if (kind == TransformKind::Rect)
    t = std::make_unique<RectTransform>();
  else
    t = std::make_unique<Transform>();
  t->owner_ = o.get();
  // The transform must be the first component, because transform() casts the front slot without
  // checking.
  o->components_.push_back(std::move(t));
  return o;
}

SceneObject* SceneObject::Create(std::string name, SceneObject* parent, TransformKind kind) {
  if (parent && !parent->IsAlive())
    throw InvalidOperationError("Cannot create \"" + name + "\" under a destroyed object.");
  std::unique_ptr<SceneObject> o = Make(std::move(name), kind);
  SceneObject* raw = o.get();
  // Moving the unique_ptr leaves the object at the same address, so raw stays usable after
  // ownership passes to the tree.
  raw->PlaceUnder(std::move(o), parent, parent ? nullptr : &SceneManager::GetActiveScene(), false);
  return raw;
}

std::unique_ptr<SceneObject> SceneObject::CreateFree(std::string name, TransformKind kind) {
  return Make(std::move(name), kind);
}

SceneObject* SceneObject::Adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent, bool worldPositionStays) {
  if (!tree) throw ArgumentNullError("Adopt needs an object tree.");
  // No parent and no scene is what marks a free root. Anything else already has an owner in the
  // tree, and a second one would free it twice.
  if (tree->parent_ || tree->scene_) throw ArgumentError("Only a free object tree can be adopted.");
  if (parent && !parent->IsAlive()) throw InvalidOperationError("Cannot adopt under a destroyed object.");
  SceneObject* raw = tree.get();
  raw->PlaceUnder(std::move(tree), parent, parent ? nullptr : &SceneManager::GetActiveScene(), worldPositionStays);
  return raw;
}

SceneObject* SceneObject::Adopt(std::unique_ptr<SceneObject> tree, Scene& scene) {
  if (!tree) throw ArgumentNullError("Adopt needs an object tree.");
  if (tree->parent_ || tree->scene_) throw ArgumentError("Only a free object tree can be adopted.");
  SceneObject* raw = tree.get();
  raw->PlaceUnder(std::move(tree), nullptr, &scene, false);
  return raw;
}

void SceneObject::InsertChild(std::unique_ptr<SceneObject> child, size_t index) {
  child->parent_ = this;
  // Only roots carry a scene pointer; scene() climbs to the root to find it.
  child->scene_ = nullptr;
  index = std::min(index, children_.size());
  SceneObject* raw = child.get();
  children_.insert(children_.begin() + static_cast<std::ptrdiff_t>(index), std::move(child));
  // Marking after parent_ is set lets the mark climb through the new ancestors.
  raw->SetLayoutDirty();
}

void SceneObject::SetLayoutDirty() {
  if (pausedLayoutMarks_ > 0) return;
  layoutMarksPending_ = true;
  layoutMarks_ |= kLayoutChanged;
  // The climb stops at the first ancestor that already has kLayoutBelow, taking those above it as
  // marked too. Clearing an ancestor's marks while a node beneath keeps kLayoutBelow would
  // therefore hide later changes from that ancestor.
  for (SceneObject* o = parent_; o && !(o->layoutMarks_ & kLayoutBelow); o = o->parent_) o->layoutMarks_ |= kLayoutBelow;
}

bool SceneObject::TakeLayoutMarksPending() {
  const bool pending = layoutMarksPending_;
  layoutMarksPending_ = false;
  return pending;
}

// Unlinks this object and hands its ownership to the caller; dropping the result deletes the
// object. A free root yields null and stays unchanged.
std::unique_ptr<SceneObject> SceneObject::DetachFromOwner() {
  std::vector<std::unique_ptr<SceneObject>>* list = nullptr;
  if (parent_)
    list = &parent_->children_;
  else if (scene_)
    list = &scene_->roots_;
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [this](const auto& p) { return p.get() == this; });
  if (it == list->end()) return nullptr;
  if (parent_) parent_->SetLayoutDirty();
  // Ownership moves out before the erase, which would otherwise delete this object in the middle
  // of its own method.
  std::unique_ptr<SceneObject> self = std::move(*it);
  list->erase(it);
  parent_ = nullptr;
  scene_ = nullptr;
  return self;
}

// self is this object, already detached. The world placement before the move is taken here
// so that a transform can keep it.
void SceneObject::PlaceUnder(std::unique_ptr<SceneObject> self, SceneObject* parent, Scene* scene,
                             bool worldPositionStays) {
  Transform* t = transform();
  // The object has no parent yet, so its local matrix is also its world matrix.
  Affine2D world = t->LocalMatrix();
  float worldZ = t->localPosition().z;
  float worldZScale = t->localScale().z;
  if (parent) {
    parent->InsertChild(std::move(self), parent->children_.size());
  } else {
    scene_ = scene;
    scene->roots_.push_back(std::move(self));
    SetLayoutDirty();
  }
  // Placement is settled before activation, so callbacks run by PropagateActive see the object
  // where it ends up.
  t->OnParentChanged(worldPositionStays, world, worldZ, worldZScale);
  PropagateActive(ParentActive());
}

// --- hierarchy ---------------------------------------------------------------------------

Scene* SceneObject::scene() const {
  const SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o->scene_;
}

SceneObject* SceneObject::root() {
  SceneObject* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays) {
  if (destroying_ || !IsAlive() || parent == parent_) return;
  if (parent && (!parent->IsAlive() || parent->destroying_)) {
    Log::Error("Cannot move an object under a destroyed object.", this);
    return;
  }
  // IsChildOf also returns true for the object itself, so this one test covers both cases. Without
  // it the subtree would own itself and be cut off from the scene.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("Cannot move an object under itself or its own children.", this);
    return;
  }
  // The scene is looked up now because detaching clears the links that lead to it.
  Scene* targetScene = parent ? nullptr : scene();
  if (!parent && !targetScene) throw InvalidOperationError("An object of a free tree can only move under another object.");
  Transform* t = transform();
  // World values depend on the old ancestors, so they are read before the object is unlinked.
  Affine2D world = t->LocalToWorldMatrix();
  float worldZ = t->position().z;
  float worldZScale = t->WorldZScale();
  std::unique_ptr<SceneObject> self = DetachFromOwner();
  // Reached when a free root is given a parent: its owner is outside the tree, so there is no list
  // to take it from.
  if (!self) throw InvalidOperationError("A free tree's root cannot be moved; adopt it instead.");
  if (parent)
    parent->InsertChild(std::move(self), parent->children_.size());
  else {
    scene_ = targetScene;
    targetScene->roots_.push_back(std::move(self));
    SetLayoutDirty();
  }
  t->OnParentChanged(worldPositionStays, world, worldZ, worldZScale);
  // Activation callbacks may destroy this object, so the handle is tested before the object is
  // used again.
  Ref<SceneObject> alive(this);
  PropagateActive(ParentActive());
  if (alive) NotifyParentChanged();
}

void SceneObject::NotifyParentChanged() {
  // Passing false leaves out inactive objects together with everything beneath them.
  ForEachInSubtree([](SceneObject& o) { o.SendToComponents(ComponentCallback::OnTransformParentChanged); }, false);
}

SceneObject* SceneObject::GetChild(size_t index) const {
  if (index >= children_.size())
    throw ArgumentOutOfRangeError("Child index " + std::to_string(index) + " is out of range for \"" + name_ + "\".");
  return children_[index].get();
}

namespace {
template <class List>
int IndexIn(const List& list, const SceneObject* o) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == o) return static_cast<int>(i);
  return 0;
}
}  // namespace

int SceneObject::GetSiblingIndex() const {
  if (parent_) return IndexIn(parent_->children_, this);
  if (scene_) return IndexIn(scene_->roots_, this);
  return 0;
}

// Moves the object within its parent's children or the scene's roots. A free root has no siblings,
// so the call does nothing.
void SceneObject::SetSiblingIndex(int index) {
  std::vector<std::unique_ptr<SceneObject>>* list = parent_ ? &parent_->children_ : scene_ ? &scene_->roots_ : nullptr;
  if (!list) return;
  int from = GetSiblingIndex();
  // The list holds at least this object, so the upper bound is never below 0.
  int to = std::clamp(index, 0, static_cast<int>(list->size()) - 1);
  if (from == to) return;
  std::unique_ptr<SceneObject> self = std::move((*list)[static_cast<size_t>(from)]);
  list->erase(list->begin() + from);
  // The target is the final index, counted after the removal. In A B C D, moving A to 2 first
  // leaves B C D, then gives B C A D.
  list->insert(list->begin() + to, std::move(self));
  SetLayoutDirty();
}

// The list size is one past the last index and SetSiblingIndex clamps it: with 4 siblings, 4
// becomes 3.
void SceneObject::SetAsLastSibling() { SetSiblingIndex(static_cast<int>(parent_ ? parent_->children_.size() : scene_ ? scene_->roots_.size() : 0)); }

bool SceneObject::IsChildOf(const SceneObject* ancestor) const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (o == ancestor) return true;
  return false;
}

// Descends one name at a time, taking the first child that matches, without backtracking: if two
// children are called A and only the second has a B, "A/B" gives null. An empty path also gives
// null.
SceneObject* SceneObject::Find(std::string_view path) const {
  const SceneObject* at = this;
  while (!path.empty()) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    // Empty parts are skipped, so "A//B/" finds the same object as "A/B".
    if (part.empty()) continue;
    const SceneObject* next = nullptr;
    for (const auto& c : at->children_) {
      if (c->name_ == part) {
        next = c.get();
        break;
      }
    }
    if (!next) return nullptr;
    at = next;
  }
  return at == this ? nullptr : const_cast<SceneObject*>(at);
}

Transform* SceneObject::transform() const { return static_cast<Transform*>(components_.front().get()); }

RectTransform* SceneObject::rectTransform() const { return transform()->AsRectTransform(); }

// --- activation --------------------------------------------------------------------------

bool SceneObject::ParentActive() const { return parent_ ? parent_->activeInHierarchy_ : scene_ != nullptr; }

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // Under an inactive parent the result stays inactive, so this call changes nothing further and
  // the flag takes effect once the parent becomes active.
  PropagateActive(ParentActive());
}

namespace {

// Handles to an object's components or children taken before callbacks run (a callback may
// change the lists). Objects hold a few of each, so the handles usually live on the stack:
// activation and animation notices reach many objects every frame.
template <class T, size_t N = 12>
class HandleSnapshot {
 public:
  template <class List>
  explicit HandleSnapshot(const List& list) : count_(list.size()) {
    // Up to 12 handles use the inline array; from 13 on all of them go to the heap, and data()
    // picks the same side by count.
    if (count_ > N) heap_.resize(count_);
    Ref<T>* out = data();
    for (size_t i = 0; i < count_; ++i) out[i] = list[i].get();
  }
  Ref<T>* begin() { return data(); }
  Ref<T>* end() { return data() + count_; }

 private:
  Ref<T>* data() { return count_ > N ? heap_.data() : inline_.data(); }
  size_t count_;
  std::array<Ref<T>, N> inline_;
  std::vector<Ref<T>> heap_;
};

}  // namespace

void SceneObject::PropagateActive(bool parentActive) {
  bool now = parentActive && activeSelf_ && !destroying_;
  // An unchanged state ends the spread here, so the subtree below is not visited.
  if (now == activeInHierarchy_) return;
  // The new state is stored before any callback, so nested changes compare against it.
  activeInHierarchy_ = now;
  SetLayoutDirty();
  Ref<SceneObject> self(this);
  // A callback may change the tree under us: work on snapshots and stop as soon as this
  // object's state is no longer the one being spread (the nested change has done the rest).
  HandleSnapshot<Component> comps(components_);
  for (auto& c : comps) {
    if (!self || activeInHierarchy_ != now) return;
    if (Component* p = c.get()) {
      p->Refresh();
      if (!now) p->StopAllRoutines();
    }
  }
  HandleSnapshot<SceneObject> kids(children_);
  for (auto& k : kids) {
    if (!self || activeInHierarchy_ != now) return;
    SceneObject* child = k.get();
    // A callback may have moved the child elsewhere; its activity then comes from its new parent.
    if (child && child->parent_ == this) child->PropagateActive(now);
  }
}

void SceneObject::SendToComponents(ComponentCallback callback) {
  if (!activeInHierarchy_) return;
  // An animation writes fields without their setters.
  if (callback == ComponentCallback::OnDidApplyAnimationProperties) SetLayoutDirty();
  HandleSnapshot<Component> comps(components_);
  for (auto& c : comps) {
    Component* p = c.get();
    // Components that have not awoken or are being destroyed get no callback.
    if (p && p->awoken_ && !p->destroying_) Component::Send(*p, callback);
  }
}

// --- components --------------------------------------------------------------------------

Component* SceneObject::AttachComponent(std::unique_ptr<Component> component) {
  if (!IsAlive()) throw InvalidOperationError("Cannot add a component to a destroyed object.");
  Component* raw = component.get();
  raw->owner_ = this;
  // The component is owned and listed before Refresh, so callbacks run from there can already find
  // it on the object.
  components_.push_back(std::move(component));
  // Cached lookups, including those that found nothing, no longer match the component list.
  typeMatches_.clear();
  SetLayoutDirty();
  raw->Refresh();
  return raw;
}

Transform* SceneObject::ReplaceTransform(std::unique_ptr<Transform> replacement) {
  if (!IsAlive()) throw InvalidOperationError("Cannot add a component to a destroyed object.");
  Transform* raw = replacement.get();
  raw->owner_ = this;
  std::unique_ptr<Component> old = std::move(components_.front());
  // The replacement takes over the front slot, keeping the transform first. The old one lives on
  // in a local until its placement has been copied.
  components_.front() = std::move(replacement);
  typeMatches_.clear();
  SetLayoutDirty();
  raw->CopyPlacementFrom(static_cast<const Transform&>(*old));
  old.reset();
  raw->Refresh();
  // Child rectangles measured against the old transform's zero size are measured again.
  for (auto& child : children_)
    if (RectTransform* rt = child->rectTransform()) rt->Recalculate();
  return raw;
}

// --- destruction -------------------------------------------------------------------------

void SceneObject::RunDestroyCallbacks() {
  ForEachInSubtree([](SceneObject& o) {
    // The whole subtree is flagged before the first callback. A callback that then tries to move,
    // reactivate or destroy one of these objects again is turned away by the destroying_ checks.
    o.destroying_ = true;
    for (auto& c : o.components_) c->destroying_ = true;
  });
  Ref<SceneObject> self(this);
  // OnDisable through the whole subtree before any OnDestroy, each pass in tree order.
  ForEachInSubtree([](SceneObject& o) {
    o.activeInHierarchy_ = false;
    // Indexing, with the size read again each round, tolerates a callback that adds a component
    // and reallocates the list.
    for (size_t i = 0; i < o.components_.size(); ++i) {
      o.components_[i]->GoDormant();
      o.components_[i]->StopAllRoutines();
    }
  });
  ForEachInSubtree([](SceneObject& o) {
    for (size_t i = 0; i < o.components_.size(); ++i) {
      Component& c = *o.components_[i];
      // A component that never awoke gets no OnDestroy.
      if (c.awoken_) Component::Send(c, ComponentCallback::OnDestroy);
    }
  });
}

void SceneObject::MarkSubtreeDestroyed() {
  ForEachInSubtree([](SceneObject& o) {
    for (auto& c : o.components_) {
      ComponentScheduler::BecameDormant(*c);
      c->MarkDestroyed();
    }
    o.MarkDestroyed();
  });
}

namespace {

SceneObject* OwnerOf(Object* object) {
  if (auto* so = dynamic_cast<SceneObject*>(object)) return so;
  if (auto* c = dynamic_cast<Component*>(object)) return c->sceneObject();
  return nullptr;
}

}  // namespace

// Returns the unlinked memory for the caller to bury or free, or null when nothing was destroyed.
// The object is marked destroyed before it is handed back.
std::unique_ptr<Object> SceneObject::DestroyAndTake(Object* object) {
  if (!object || !object->IsAlive()) return nullptr;
  if (auto* so = dynamic_cast<SceneObject*>(object)) {
    // Stops a repeated destroy of the same object from within its own callbacks.
    if (so->destroying_) return nullptr;
    if (!so->parent_ && !so->scene_) {
      Log::Error("A free object tree cannot be destroyed; whoever holds it frees it.", so);
      return nullptr;
    }
    so->RunDestroyCallbacks();
    so->MarkSubtreeDestroyed();
    return so->DetachFromOwner();
  }
  // Whatever is not a SceneObject is taken to be a Component, without a check.
  auto* c = static_cast<Component*>(object);
  if (c->destroying_) return nullptr;
  SceneObject* owner = c->sceneObject();
  if (dynamic_cast<Transform*>(c)) {
    Log::Error("A Transform cannot be destroyed; destroy its object instead.", owner);
    return nullptr;
  }
  c->destroying_ = true;
  c->GoDormant();
  c->StopAllRoutines();
  if (c->awoken_) Component::Send(*c, ComponentCallback::OnDestroy);
  ComponentScheduler::BecameDormant(*c);
  c->MarkDestroyed();
  auto& list = owner->components_;
  // The position is searched only now because the callbacks may have shifted the list.
  auto it = std::find_if(list.begin(), list.end(), [c](const auto& p) { return p.get() == c; });
  if (it == list.end()) return nullptr;
  std::unique_ptr<Object> taken = std::move(*it);
  list.erase(it);
  owner->typeMatches_.clear();
  owner->SetLayoutDirty();
  return taken;
}

void Object::Destroy(Object* object) {
  // The memory goes to the scheduler instead of being freed here, unlike in DestroyImmediate,
  // where it is gone before the call returns.
  if (std::unique_ptr<Object> dead = SceneObject::DestroyAndTake(object)) ComponentScheduler::Bury(std::move(dead));
}

void Object::DestroyImmediate(Object* object) { SceneObject::DestroyAndTake(object).reset(); }

void Object::DontDestroyOnLoad(Object* object) {
  if (!object || !object->IsAlive()) return;
  SceneObject* so = OwnerOf(object);
  if (!so) return;
  if (so->parent_) {
    Log::Warning("DontDestroyOnLoad only works for root objects or components on root objects.", so);
    return;
  }
  Scene& kept = SceneManager::KeptScene();
  if (!so->scene_ || so->scene_ == &kept) return;
  std::unique_ptr<SceneObject> self = so->DetachFromOwner();
  // Detaching cleared scene_, so it is set afterwards. The object goes from root to root, so
  // neither its placement nor its activity needs updating.
  so->scene_ = &kept;
  kept.roots_.push_back(std::move(self));
}

}  // namespace nv1
