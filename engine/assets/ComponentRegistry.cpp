/*
 * Keeps component types in one process-wide map keyed by an owned copy of the name; adding a name
 * again replaces its entry, and pointers from Find last until ResetForTests.
 */
#include "engine/assets/ComponentRegistry.h"

#include <map>
#include <string>

namespace nv1 {

namespace {
std::map<std::string, ComponentType, std::less<>>& Types() {
  static std::map<std::string, ComponentType, std::less<>> types;
  return types;
}
}  // namespace

void ComponentRegistry::Add(ComponentType type) { Types().insert_or_assign(std::string(type.name), type); }

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto it = Types().find(name);
  return it == Types().end() ? nullptr : &it->second;
}

void ComponentRegistry::ResetForTests() { Types().clear(); }

}  // namespace nv1
