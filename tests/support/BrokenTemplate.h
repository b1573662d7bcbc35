#pragma once
// A screen's template with each of its references removed in turn. For a component on a real
// interface template, every reference field it declares (in declaration order, each array
// element on its own) is cleared on a fresh copy of the template, one at a time, and the test's
// operations run on that copy: a broken template must never crash the screen, and each removal
// must be logged with the component's tag.
//
//   nv1::testing::ForEachReferenceRemoved<Nv1GangRoleView>(*prefab, parent,
//       [](SceneObject* copy) { return copy->GetComponentInChildren<Nv1GangRoleView>(true); },
//       [&](Nv1GangRoleView& view, const std::string& removed) {
//         view.Initialize(nullptr);
//         view.Refresh(hero);
//       });
//
// `removed` names the cleared field ("itemImage", "starImages[2]"). Each copy is destroyed at
// once after its run; the number of references tried is returned.
#include <functional>
#include <string>
#include <vector>

#include "engine/assets/Instantiate.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/Template.h"
#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"

namespace nv1::testing {

// Visits a component's fields and clears the reference with a given visit number (or only
// counts them).
class ReferenceRemover final : public Reflector {
 public:
  explicit ReferenceRemover(int target) : target_(target) {}
  int count() const { return count_; }
  const std::string& removedName() const { return removed_; }

  void Field(std::string_view, bool&) override {}
  void Field(std::string_view, int32_t&) override {}
  void Field(std::string_view, int64_t&) override {}
  void Field(std::string_view, float&) override {}
  void Field(std::string_view, double&) override {}
  void Field(std::string_view, std::string&) override {}
  void Field(std::string_view, Vector2&) override {}
  void Field(std::string_view, Vector3&) override {}
  void Field(std::string_view, Vector4&) override {}
  void Field(std::string_view, Color&) override {}
  void Field(std::string_view, Rect&) override {}
  void EnumField(std::string_view, int64_t&, std::span<const EnumMember>) override {}
  void AssetField(std::string_view, AssetSlot) override {}
  void ReferenceField(std::string_view name, ReferenceSlot slot) override {
    const std::string full = arrays_.empty() ? std::string(name)
                                             : arrays_.back().name + "[" + std::to_string(arrays_.back().index++) + "]";
    if (count_++ == target_) {
      slot.set(slot.ref, nullptr);
      removed_ = full;
    }
  }
  bool BeginArray(std::string_view name, size_t&) override {
    arrays_.push_back({std::string(name), 0});
    return true;
  }
  void EndArray() override { arrays_.pop_back(); }
  bool BeginStruct(std::string_view) override { return true; }
  void EndStruct() override {}
  using Reflector::Field;

 private:
  struct OpenArray {
    std::string name;
    size_t index;
  };
  int target_;
  int count_ = 0;
  std::string removed_;
  std::vector<OpenArray> arrays_;
};

template <class C>
int ForEachReferenceRemoved(const Template& prefab, SceneObject* parent, const std::function<C*(SceneObject*)>& find,
                            const std::function<void(C&, const std::string& removed)>& drive) {
  int total = -1;
  for (int k = 0; total < 0 || k < total; ++k) {
    SceneObject* copy = Instantiate(prefab, parent);
    C* component = find(copy);
    if (!component) {
      Object::DestroyImmediate(copy);
      return 0;
    }
    ReferenceRemover remover(k);
    component->Reflect(remover);
    total = remover.count();
    if (k < total) drive(*component, remover.removedName());
    Object::DestroyImmediate(copy);
  }
  return total;
}

}  // namespace nv1::testing
