#include "engine/core/Object.h"

namespace nv1 {
namespace {
int NextInstanceId() {
  static int next = 0;
  return ++next;
}
}  // namespace

Object::Object() : cell_(std::make_shared<detail::LiveCell>()), instanceId_(NextInstanceId()) {
  cell_->target = this;
}

// An object freed without Destroy (a template tree dropped by its holder, engine teardown)
// still reads as null through every handle.
Object::~Object() { MarkDestroyed(); }

}  // namespace nv1
