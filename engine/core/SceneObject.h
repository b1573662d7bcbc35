#pragma once
// SceneObject: a node of the scene tree. It has a name, an active flag of its own and the
// activity it gets from its ancestors, a layer, an ordered list of children and its components,
// the first of which is always its Transform (or RectTransform).
//
// Ownership follows the tree: a scene owns its root objects, an object owns its children and
// components. An object tree made with CreateFree belongs to whoever holds it (a loaded
// template, say): it is never active and gets no callbacks until Adopt puts it into a scene.
#include <memory>
#include <string>
#include <string_view>
#include <span>
#include <type_traits>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/RectTransform.h"

namespace nv1 {

class Scene;

enum class TransformKind { Plain, Rect };

class SceneObject final : public Object {
 public:
  ~SceneObject() override;

  // A new active object under parent, or a root of the active scene when parent is null.
  static SceneObject* Create(std::string name, SceneObject* parent = nullptr,
                             TransformKind kind = TransformKind::Plain);
  // A new object tree outside every scene, owned by the caller.
  static std::unique_ptr<SceneObject> CreateFree(std::string name, TransformKind kind = TransformKind::Plain);
  // Puts a free tree under parent (or at the root of the active scene); objects that become
  // active get Awake and OnEnable in tree order. Returns the adopted root.
  static SceneObject* Adopt(std::unique_ptr<SceneObject> tree, SceneObject* parent,
                            bool worldPositionStays = false);
  static SceneObject* Adopt(std::unique_ptr<SceneObject> tree, Scene& scene);

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // The scene this object's root belongs to; null for a free tree or a destroyed object.
  Scene* scene() const;
  SceneObject* parent() const { return parent_; }
  SceneObject* root();
  // Moves the object under parent (null: to the root of its scene). With worldPositionStays its
  // world placement is kept, otherwise its local one. Moving under its own subtree is refused.
  void SetParent(SceneObject* parent, bool worldPositionStays = true);
  size_t childCount() const { return children_.size(); }
  SceneObject* GetChild(size_t index) const;
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  // True when ancestor is this object or one of its ancestors.
  bool IsChildOf(const SceneObject* ancestor) const;
  // The descendant at a "child/grandchild" path of names, or null.
  SceneObject* Find(std::string_view path) const;

  Transform* transform() const;
  // The RectTransform, or null when the object has a plain Transform.
  RectTransform* rectTransform() const;

  // Adds a component. On an object active in a scene, Awake and OnEnable run before it returns.
  // Adding a RectTransform replaces a plain Transform (keeping its placement); a second
  // transform of the same kind returns the one there.
  template <class T, class... Args>
  T* AddComponent(Args&&... args);

  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object first, then each ancestor; inactive objects only when asked.
  template <class T>
  T* GetComponentInParent(bool includeInactive = false) const;
  // Pre-order (this object first, a parent before its children); inactive objects only when asked.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;

  // A component that is a T, and that component as a T.
  struct ComponentMatch {
    Component* component;
    void* as;
  };
  // The components that are T, in component order, destroyed ones included until they leave
  // the object (callers skip what is not alive). Found by type id, not by name: the casts run
  // once per type and object, and are kept until the object's components change.
  template <class T>
  std::span<const ComponentMatch> ComponentsOfType() const;

  size_t componentCount() const { return components_.size(); }
  Component* GetComponentAt(size_t index) const { return components_.at(index).get(); }

  // Sends a callback to every awoken component of this object (enabled or not), when the
  // object is active: OnDidApplyAnimationProperties and the like.
  void SendToComponents(ComponentCallback callback);

  // Pre-order walk of the subtree (this object first).
  template <class F>
  void ForEachInSubtree(F&& visit, bool includeInactive = true);

  // ---- layout marks, read by the interface's layout step (LayoutRebuilder) ----------------
  // Something here that a layout may read changed: the rectangle, the children, the activation
  // or the components of this object, or a layout property of one of them. The object gets
  // kLayoutChanged and every ancestor kLayoutBelow, so the layout step finds the layouts to
  // rebuild without looking at the rest. Nothing is marked while a LayoutMarksPaused lives.
  enum LayoutMark : uint8_t { kLayoutChanged = 1, kLayoutBelow = 2 };
  void SetLayoutDirty();
  uint8_t layoutMarks() const { return layoutMarks_; }
  void ClearLayoutMarks() { layoutMarks_ = 0; }
  // Whether anything was marked since the last call.
  static bool TakeLayoutMarksPending();
  // A layout's own writes during a rebuild mark nothing.
  class LayoutMarksPaused {
   public:
    LayoutMarksPaused() { ++pausedLayoutMarks_; }
    ~LayoutMarksPaused() { --pausedLayoutMarks_; }
    LayoutMarksPaused(const LayoutMarksPaused&) = delete;
    LayoutMarksPaused& operator=(const LayoutMarksPaused&) = delete;
  };

 private:
  friend class Object;
  friend class Component;
  friend class Scene;
  friend class SceneManager;
  friend class Transform;
  friend class RectTransform;

  explicit SceneObject(std::string name);
  static std::unique_ptr<SceneObject> Make(std::string name, TransformKind kind);
  Component* AttachComponent(std::unique_ptr<Component> component);
  Transform* ReplaceTransform(std::unique_ptr<Transform> replacement);
  void InsertChild(std::unique_ptr<SceneObject> child, size_t index);
  std::unique_ptr<SceneObject> DetachFromOwner();
  void PlaceUnder(std::unique_ptr<SceneObject> self, SceneObject* parent, Scene* scene,
                  bool worldPositionStays);
  bool ParentActive() const;
  void PropagateActive(bool parentActive);
  void NotifyParentChanged();
  // Shared by Destroy and DestroyImmediate: runs the callbacks and hands back the memory.
  static std::unique_ptr<Object> DestroyAndTake(Object* object);
  void RunDestroyCallbacks();
  void MarkSubtreeDestroyed();

  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = false;
  bool destroying_ = false;
  uint8_t layoutMarks_ = 0;
  static inline bool layoutMarksPending_ = false;
  static inline int pausedLayoutMarks_ = 0;
  SceneObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on roots only
  std::vector<std::unique_ptr<SceneObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  struct TypeMatches {
    const void* type = nullptr;
    std::vector<ComponentMatch> matches;
  };
  mutable std::vector<TypeMatches> typeMatches_;  // see ComponentsOfType
};

// The address is the type's id.
template <class T>
inline constexpr char kComponentTypeId = 0;

// --- templates ---------------------------------------------------------------------------

template <class T, class... Args>
T* SceneObject::AddComponent(Args&&... args) {
  static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a Component type");
  if constexpr (std::is_base_of_v<Transform, T>) {
    if (T* existing = dynamic_cast<T*>(components_.front().get())) return existing;
    return static_cast<T*>(ReplaceTransform(std::make_unique<T>(std::forward<Args>(args)...)));
  } else {
    return static_cast<T*>(AttachComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
}

template <class T>
std::span<const SceneObject::ComponentMatch> SceneObject::ComponentsOfType() const {
  const void* type = &kComponentTypeId<T>;
  for (const TypeMatches& known : typeMatches_) {
    if (known.type == type) return known.matches;
  }
  TypeMatches found;
  found.type = type;
  for (const auto& c : components_) {
    if (T* t = dynamic_cast<T*>(c.get())) found.matches.push_back({c.get(), t});
  }
  // The matches live in their own buffer, which stays put when the list of types grows.
  return typeMatches_.emplace_back(std::move(found)).matches;
}

template <class T>
T* SceneObject::GetComponent() const {
  for (const ComponentMatch& m : ComponentsOfType<T>()) {
    if (m.component->IsAlive()) return static_cast<T*>(m.as);
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const ComponentMatch& m : ComponentsOfType<T>()) {
    if (m.component->IsAlive()) out.push_back(static_cast<T*>(m.as));
  }
  return out;
}

template <class T>
T* SceneObject::GetComponentInParent(bool includeInactive) const {
  for (const SceneObject* o = this; o; o = o->parent_) {
    if (!includeInactive && !o->activeInHierarchy_) continue;
    if (T* t = o->GetComponent<T>()) return t;
  }
  return nullptr;
}

template <class T>
T* SceneObject::GetComponentInChildren(bool includeInactive) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  if (T* t = GetComponent<T>()) return t;
  for (const auto& child : children_) {
    if (T* t = child->GetComponentInChildren<T>(includeInactive)) return t;
  }
  return nullptr;
}

template <class T>
std::vector<T*> SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  const_cast<SceneObject*>(this)->ForEachInSubtree(
      [&out](SceneObject& o) {
        for (const ComponentMatch& m : o.ComponentsOfType<T>()) {
          if (m.component->IsAlive()) out.push_back(static_cast<T*>(m.as));
        }
      },
      includeInactive);
  return out;
}

template <class F>
void SceneObject::ForEachInSubtree(F&& visit, bool includeInactive) {
  if (!includeInactive && !activeInHierarchy_) return;
  visit(*this);
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->ForEachInSubtree(visit, includeInactive);
}

template <class T>
T* Component::GetComponent() const {
  return owner_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInParent(bool includeInactive) const {
  return owner_->GetComponentInParent<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
  return owner_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
std::vector<T*> Component::GetComponentsInChildren(bool includeInactive) const {
  return owner_->GetComponentsInChildren<T>(includeInactive);
}

}  // namespace nv1
