#pragma once
// Which components are due for Start, Update and LateUpdate, and the objects destroyed this
// frame that wait to be freed. The object model tells it about every change of a component's
// live state; the frame loop runs its phases. Components are updated in the order in which
// they became live, so a run replays exactly.
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace nv1 {


class ComponentScheduler {
 public:
  // A component became enabled on an active object (after its OnEnable).
  static void BecameLive(Component& component);
  // A component stopped being live (before its OnDisable) or is being destroyed.
  static void BecameDormant(Component& component);

  // Start for every live component that has not started, including those that become live
  // during this phase.
  static void RunStart();
  static void RunUpdate();
  static void RunLateUpdate();

  // Keeps a destroyed object's memory until FreeDestroyed (end of frame).
  static void Bury(std::unique_ptr<Object> object);
  static void FreeDestroyed();

  // Live components that have started (updated every frame).
  static size_t UpdatedCount();
  static void ResetForTests();

 private:
  static void AddToUpdateList(Component& component);
  // Squeezes the holes out of the update list (never during a pass).
  static void Compact();
  static void RunPass(ComponentCallback callback);
};

}  // namespace nv1
