/*
 * Copies an object tree in two passes. CloneStructure first builds the objects, transforms and
 * components and records which copy stands for which source in the object map. CopyFields then
 * runs Reflect twice for each pair of components: once on the source with Capture, which writes
 * the values to a tape, and once on the copy with Apply, which reads them back. The map must be
 * complete before the second pass, because Apply looks up object references in it. The tape holds
 * no field names, so both Reflect calls must declare the same fields in the same order.
 */
#include "engine/assets/TemplateCloner.h"

#include <variant>

#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Reflector.h"
#include "engine/core/Errors.h"

namespace nv1 {

namespace {

// A type of its own, so that an array's length on the tape cannot be taken for an integer field.
struct ArraySize {
  size_t size;
};
// Carries no data; it marks where a struct begins, so Apply notices when the second Reflect call
// opens a struct at a different place.
struct StructMark {};
using Value = std::variant<bool, int32_t, int64_t, float, double, std::string, Vector2, Vector3, Vector4, Color, Rect,
                           Object*, std::shared_ptr<void>, ArraySize, StructMark>;

// Records a component's fields in the order Reflect declares them.
class Capture final : public Reflector {
 public:
  std::vector<Value> tape;
  void Field(std::string_view, bool& v) override { tape.emplace_back(v); }
  void Field(std::string_view, int32_t& v) override { tape.emplace_back(v); }
  void Field(std::string_view, int64_t& v) override { tape.emplace_back(v); }
  void Field(std::string_view, float& v) override { tape.emplace_back(v); }
  void Field(std::string_view, double& v) override { tape.emplace_back(v); }
  void Field(std::string_view, std::string& v) override { tape.emplace_back(v); }
  void Field(std::string_view, Vector2& v) override { tape.emplace_back(v); }
  void Field(std::string_view, Vector3& v) override { tape.emplace_back(v); }
  void Field(std::string_view, Vector4& v) override { tape.emplace_back(v); }
  void Field(std::string_view, Color& v) override { tape.emplace_back(v); }
  void Field(std::string_view, Rect& v) override { tape.emplace_back(v); }
  // Enums travel as int64_t and share that alternative with plain int64_t fields; copying a value
  // does not need the member list.
  void EnumField(std::string_view, int64_t& v, std::span<const EnumMember>) override { tape.emplace_back(v); }
  // Records the source's own target; remapping waits for Apply, which has the map.
  void ReferenceField(std::string_view, ReferenceSlot slot) override { tape.emplace_back(slot.get(slot.ref)); }
  void AssetField(std::string_view, AssetSlot slot) override { tape.emplace_back(slot.get(slot.field)); }
  // The length goes on the tape ahead of whatever Reflect declares for the elements: an array of
  // three int32_t gives ArraySize{3} and then three values.
  bool BeginArray(std::string_view, size_t& size) override {
    tape.emplace_back(ArraySize{size});
    return true;
  }
  void EndArray() override {}
  bool BeginStruct(std::string_view) override {
    tape.emplace_back(StructMark{});
    return true;
  }
  void EndStruct() override {}
};

// Plays a tape back into another component of the same type.
class Apply final : public Reflector {
 public:
  Apply(const std::vector<Value>& tape, const TemplateCloner::ObjectMap& map, std::string_view type)
      : tape_(tape), map_(map), type_(type) {}
  void Field(std::string_view, bool& v) override { v = Next<bool>(); }
  void Field(std::string_view, int32_t& v) override { v = Next<int32_t>(); }
  void Field(std::string_view, int64_t& v) override { v = Next<int64_t>(); }
  void Field(std::string_view, float& v) override { v = Next<float>(); }
  void Field(std::string_view, double& v) override { v = Next<double>(); }
  void Field(std::string_view, std::string& v) override { v = Next<std::string>(); }
  void Field(std::string_view, Vector2& v) override { v = Next<Vector2>(); }
  void Field(std::string_view, Vector3& v) override { v = Next<Vector3>(); }
  void Field(std::string_view, Vector4& v) override { v = Next<Vector4>(); }
  void Field(std::string_view, Color& v) override { v = Next<Color>(); }
  void Field(std::string_view, Rect& v) override { v = Next<Rect>(); }
  void EnumField(std::string_view, int64_t& v, std::span<const EnumMember>) override { v = Next<int64_t>(); }
  void ReferenceField(std::string_view, ReferenceSlot slot) override {
    Object* target = Next<Object*>();
    // A target without an entry in the map, null included, is passed on unchanged.
    if (auto it = map_.find(target); it != map_.end()) target = it->second;
    slot.set(slot.ref, target);
  }
  void AssetField(std::string_view, AssetSlot slot) override { slot.set(slot.field, Next<std::shared_ptr<void>>()); }
  bool BeginArray(std::string_view, size_t& size) override {
    // Hands the source's length back to Reflect through the reference, in place of the target's
    // own.
    size = Next<ArraySize>().size;
    return true;
  }
  void EndArray() override {}
  bool BeginStruct(std::string_view) override {
    Next<StructMark>();
    return true;
  }
  void EndStruct() override {}

 private:
  // Returns the entry at the read position and steps past it. The entry must hold exactly T: if
  // the tape has an int32_t next and Reflect asks for a float, this throws instead of converting,
  // and so does reading past the end.
  template <class T>
  const T& Next() {
    if (at_ >= tape_.size() || !std::holds_alternative<T>(tape_[at_]))
      throw InvalidOperationError("[Template] " + std::string(type_) +
                                  ".Reflect declares different fields from one call to the next");
    return std::get<T>(tape_[at_++]);
  }
  // Tape and map are held by reference and must outlive this object; CopyFields keeps both alive
  // for the whole replay.
  const std::vector<Value>& tape_;
  const TemplateCloner::ObjectMap& map_;
  std::string_view type_;
  size_t at_ = 0;
};

// Fills in a copy the caller has already created with its name, transform kind and active flag:
// layer, placement, components, then children by recursion. Field values are not touched here; the
// component pairs are queued for CloneTree.
void CloneStructure(const SceneObject& source, SceneObject& copy, TemplateCloner::ObjectMap& map,
                    std::vector<std::pair<Component*, Component*>>& pairs) {
  map[&source] = &copy;
  copy.SetLayer(source.layer());
  TemplateCloner::CopyPlacement(*source.transform(), *copy.transform());
  map[source.transform()] = copy.transform();
  // The transform was placed and mapped above, so the loop leaves out index 0.
  for (size_t i = 1; i < source.componentCount(); ++i) {
    Component* from = source.GetComponentAt(i);
    // A component that is no longer alive gets neither a copy nor a map entry.
    if (!from->IsAlive()) continue;
    const ComponentType* type = ComponentRegistry::Find(from->TypeName());
    if (!type)
      throw InvalidOperationError("[Template] cannot copy " + source.name() + ": component type " +
                                  std::string(from->TypeName()) + " is not registered");
    Component* to = type->add(copy);
    to->SetEnabled(from->enabled());
    map[from] = to;
    pairs.emplace_back(from, to);
  }
  for (size_t i = 0; i < source.childCount(); ++i) {
    const SceneObject* child = source.GetChild(i);
    if (!child->IsAlive()) continue;
    // Created with the source's transform kind, so CopyPlacement finds a RectTransform on both
    // sides or on neither.
    SceneObject* childCopy = SceneObject::Create(child->name(), &copy,
                                                 child->rectTransform() ? TransformKind::Rect : TransformKind::Plain);
    childCopy->SetActive(child->activeSelf());
    CloneStructure(*child, *childCopy, map, pairs);
  }
}

}  // namespace

void TemplateCloner::CopyPlacement(const Transform& from, Transform& to) {
  const auto* rectFrom = dynamic_cast<const RectTransform*>(&from);
  auto* rectTo = dynamic_cast<RectTransform*>(&to);
  // When only one side is a RectTransform, the anchors have no counterpart and the plain local
  // position is copied instead.
  if (rectFrom && rectTo) {
    rectTo->SetAnchorMin(rectFrom->anchorMin());
    rectTo->SetAnchorMax(rectFrom->anchorMax());
    rectTo->SetPivot(rectFrom->pivot());
    rectTo->SetSizeDelta(rectFrom->sizeDelta());
    rectTo->SetAnchoredPosition(rectFrom->anchoredPosition());
    // The anchored position has already settled x and y for the copy, so only z comes from the
    // source. With the copy at (4, 7, 0) and the source at (10, 20, 5), the result is (4, 7, 5).
    Vector3 p = rectTo->localPosition();
    rectTo->SetLocalPosition({p.x, p.y, from.localPosition().z});
  } else {
    to.SetLocalPosition(from.localPosition());
  }
  to.SetLocalRotation(from.localRotation());
  to.SetLocalScale(from.localScale());
}

void TemplateCloner::CopyFields(Component& from, Component& to, const ObjectMap& map) {
  Capture capture;
  from.Reflect(capture);
  Apply apply(capture.tape, map, from.TypeName());
  to.Reflect(apply);
}

std::unique_ptr<SceneObject> TemplateCloner::CloneTree(const SceneObject& source, ObjectMap* map) {
  ObjectMap local;
  // A caller's map is added to, not cleared, so entries it already holds also take part in the
  // remapping.
  ObjectMap& objects = map ? *map : local;
  std::unique_ptr<SceneObject> copy =
      SceneObject::CreateFree(source.name(), source.rectTransform() ? TransformKind::Rect : TransformKind::Plain);
  copy->SetActive(source.activeSelf());
  std::vector<std::pair<Component*, Component*>> pairs;
  CloneStructure(source, *copy, objects, pairs);
  // Fields last, so references anywhere in the tree find their copies.
  for (auto& [from, to] : pairs) CopyFields(*from, *to, objects);
  return copy;
}

}  // namespace nv1
