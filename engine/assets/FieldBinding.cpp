/*
 * Turns a dotted field name into a setter that takes a float. Bind answers "enabled" and the
 * transforms itself; for other components it passes a Finder through Reflect, which compares each
 * declared name with the wanted one and keeps the address and kind of the match. The setter then
 * writes straight to that address, with no further walk, after checking through a Ref that the
 * component still lives. FindFloat makes the same walk but hands out the address itself.
 */
#include "engine/assets/FieldBinding.h"

#include <cmath>
#include <string>
#include <tuple>

#include "engine/assets/Reflector.h"
#include "engine/core/Component.h"
#include "engine/core/RectTransform.h"

namespace nv1 {

namespace {

enum class Kind { None, Bool, Int32, Int64, Float, Double };

// Finds the address of the one field whose full dotted name is wanted.
class Finder final : public Reflector {
 public:
  explicit Finder(std::string_view wanted) : wanted_(wanted) {}
  void* address = nullptr;
  Kind kind = Kind::None;

  void Field(std::string_view n, bool& v) override { Match(n, &v, Kind::Bool); }
  void Field(std::string_view n, int32_t& v) override { Match(n, &v, Kind::Int32); }
  void Field(std::string_view n, int64_t& v) override { Match(n, &v, Kind::Int64); }
  void Field(std::string_view n, float& v) override { Match(n, &v, Kind::Float); }
  void Field(std::string_view n, double& v) override { Match(n, &v, Kind::Double); }
  // Strings, enums, references, assets and arrays have no float form here, so they leave address
  // null.
  void Field(std::string_view, std::string&) override {}
  void Field(std::string_view n, Vector2& v) override { Parts(n, {{"x", &v.x}, {"y", &v.y}}); }
  void Field(std::string_view n, Vector3& v) override { Parts(n, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}}); }
  void Field(std::string_view n, Vector4& v) override { Parts(n, {{"x", &v.x}, {"y", &v.y}, {"z", &v.z}, {"w", &v.w}}); }
  void Field(std::string_view n, Color& v) override { Parts(n, {{"r", &v.r}, {"g", &v.g}, {"b", &v.b}, {"a", &v.a}}); }
  void Field(std::string_view n, Rect& v) override {
    Parts(n, {{"x", &v.x}, {"y", &v.y}, {"width", &v.width}, {"height", &v.height}});
  }
  void EnumField(std::string_view, int64_t&, std::span<const EnumMember>) override {}
  void ReferenceField(std::string_view, ReferenceSlot) override {}
  void AssetField(std::string_view, AssetSlot) override {}
  bool BeginArray(std::string_view, size_t&) override { return false; }
  void EndArray() override {}
  bool BeginStruct(std::string_view n) override {
    // Each entry already contains the outer ones and ends in a dot: inside "padding" the prefix is
    // "padding.", so a field "left" is compared as "padding.left".
    prefixes_.push_back(Full(n) + ".");
    return true;
  }
  void EndStruct() override { prefixes_.pop_back(); }
  // A fixed field of the same name wins, so the keyed writer is only made after the walk.
  void KeyedValues(KeyedValuesSlot slot) override {
    // Full("") is the prefix of the struct being walked. The wanted name must start with it and go
    // on past it; the rest becomes the key. The first slot that fits is kept.
    const std::string prefix = Full("");
    if (keyed.bind || wanted_.size() <= prefix.size() || wanted_.compare(0, prefix.size(), prefix) != 0) return;
    keyed = slot;
    keyedKey = wanted_.substr(prefix.size());
  }
  KeyedValuesSlot keyed;
  std::string keyedKey;

 private:
  std::string Full(std::string_view n) const { return (prefixes_.empty() ? std::string() : prefixes_.back()) + std::string(n); }
  void Match(std::string_view n, void* p, Kind k) {
    // The first match wins; later fields of the same full name are ignored.
    if (!address && Full(n) == wanted_) {
      address = p;
      kind = k;
    }
  }
  void Parts(std::string_view n, std::initializer_list<std::pair<const char*, float*>> parts) {
    // For a colour named "color" the base is "color.", so "color.a" finds its alpha, while "color"
    // alone matches nothing.
    const std::string base = Full(n) + ".";
    for (const auto& [suffix, p] : parts)
      if (!address && base + suffix == wanted_) {
        address = p;
        kind = Kind::Float;
      }
  }
  std::string wanted_;
  std::vector<std::string> prefixes_;
};

std::function<void(float)> TransformSetter(Transform& t, std::string_view field) {
  Ref<Transform> life(&t);
  auto axis = [&](std::string_view prefix) -> int {
    // The size test comes first so that the index after the prefix is in range. "localPosition.y"
    // has 13 + 2 characters and gives 1; an ending such as ".w" gives -1.
    if (field.size() != prefix.size() + 2 || field.substr(0, prefix.size()) != prefix || field[prefix.size()] != '.') return -1;
    char c = field.back();
    return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
  };
  for (auto [name, set, get] : {std::tuple{"localPosition", &Transform::SetLocalPosition, &Transform::localPosition},
                                std::tuple{"localScale", &Transform::SetLocalScale, &Transform::localScale}}) {
    if (int a = axis(name); a >= 0)
      return [life, a, set = set, get = get](float v) {
        if (Transform* t = life.get()) {
          // The vector is read anew at each call, so setters bound to different axes of one
          // transform don't overwrite each other's values.
          Vector3 value = (t->*get)();
          (a == 0 ? value.x : a == 1 ? value.y : value.z) = v;
          (t->*set)(value);
        }
      };
  }
  if (field == "localRotation")
    return [life](float v) {
      if (Transform* t = life.get()) t->SetLocalRotation(v);
    };
  if (auto* rect = dynamic_cast<RectTransform*>(&t)) {
    Ref<RectTransform> rectLife(rect);
    for (auto [name, set, get] : {std::tuple{"anchoredPosition", &RectTransform::SetAnchoredPosition, &RectTransform::anchoredPosition},
                                  std::tuple{"sizeDelta", &RectTransform::SetSizeDelta, &RectTransform::sizeDelta}}) {
      // These vectors have no z, so axis 2 is refused and the name ends up unbound.
      if (int a = axis(name); a >= 0 && a < 2)
        return [rectLife, a, set = set, get = get](float v) {
          if (RectTransform* r = rectLife.get()) {
            Vector2 value = (r->*get)();
            (a == 0 ? value.x : value.y) = v;
            (r->*set)(value);
          }
        };
    }
  }
  return {};
}

}  // namespace

std::function<void(float)> FieldBinding::Bind(Component& component, std::string_view field) {
  Ref<Component> life(&component);
  if (field == "enabled")
    return [life](float v) {
      // SetEnabled is called only when the flag really changes, so an animation may repeat the
      // same value each frame. Exactly 0.5 counts as off.
      if (Component* c = life.get(); c && c->enabled() != (v > 0.5f)) c->SetEnabled(v > 0.5f);
    };
  // A transform returns here even when the name is unknown; its values change through its set
  // methods, not by writes to storage.
  if (auto* transform = dynamic_cast<Transform*>(&component)) return TransformSetter(*transform, field);
  Finder finder(field);
  component.Reflect(finder);
  if (!finder.address) {
    if (!finder.keyed.bind) return {};
    // An empty function from bind means the key was not accepted, and Bind then reports the field
    // as absent.
    std::function<void(float)> write = finder.keyed.bind(finder.keyed.owner, finder.keyedKey);
    if (!write) return {};
    return [life, write = std::move(write)](float v) {
      if (life.get()) write(v);
    };
  }
  // A raw pointer found by the walk: it is valid only while the component lives and the field
  // stays in place, hence the life check in each setter below.
  void* p = finder.address;
  switch (finder.kind) {
    case Kind::Bool: return [life, p](float v) { if (life.get()) *static_cast<bool*>(p) = v > 0.5f; };
    // lround takes halves away from zero: 2.5 writes 3 and -2.5 writes -3.
    case Kind::Int32: return [life, p](float v) { if (life.get()) *static_cast<int32_t*>(p) = int32_t(std::lround(v)); };
    case Kind::Int64: return [life, p](float v) { if (life.get()) *static_cast<int64_t*>(p) = std::llround(v); };
    case Kind::Float: return [life, p](float v) { if (life.get()) *static_cast<float*>(p) = v; };
    case Kind::Double: return [life, p](float v) { if (life.get()) *static_cast<double*>(p) = v; };
    case Kind::None: break;
  }
  return {};
}

// The parts of vectors, colours and rects count as floats too, so "color.a" gives a pointer.
// Unlike Bind's setter the pointer carries no life check, so the caller must drop it before the
// component is destroyed.
float* FieldBinding::FindFloat(Component& component, std::string_view field) {
  if (field == "enabled" || dynamic_cast<Transform*>(&component)) return nullptr;
  Finder finder(field);
  component.Reflect(finder);
  return finder.kind == Kind::Float ? static_cast<float*>(finder.address) : nullptr;
}

}  // namespace nv1
