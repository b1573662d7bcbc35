#pragma once
// Base of everything the engine can destroy: scene objects and components. Each object owns a
// small shared cell that Ref<T> handles watch; the cell is cleared the moment the object is
// destroyed, so every handle reads as null from then on even while the memory waits for the
// end of the frame.
#include <memory>

namespace nv1 {

class Object;

namespace detail {
struct LiveCell {
  Object* target = nullptr;
};
}  // namespace detail

class Object {
 public:
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object();

  // Unique for the process; never reused.
  int GetInstanceID() const { return instanceId_; }
  // False once Destroy or DestroyImmediate has been called on this object (or on its owner).
  bool IsAlive() const { return cell_->target != nullptr; }

  // Runs OnDisable and OnDestroy at once and frees the object at the end of the frame.
  // Destroying a scene object destroys its whole subtree. Null or dead objects are ignored.
  static void Destroy(Object* object);
  // As Destroy, but frees now. Never call it on an object whose callback is on the stack.
  static void DestroyImmediate(Object* object);
  // Keeps a root scene object (or a component's root object) alive across single-mode loads.
  static void DontDestroyOnLoad(Object* object);

  // The cell a Ref watches (shared with every handle to this object).
  const std::shared_ptr<detail::LiveCell>& LifeCell() const { return cell_; }

 protected:
  Object();
  void MarkDestroyed() { cell_->target = nullptr; }

 private:
  std::shared_ptr<detail::LiveCell> cell_;
  int instanceId_;
};

}  // namespace nv1
