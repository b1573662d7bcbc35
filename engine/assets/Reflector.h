#pragma once
// The visitor a component declares its serialized fields to, once, in Reflect(Reflector&):
//
//   void Reflect(Reflector& r) override {
//     r.Field("color", color_);             // bool, int32, int64, float, double, string,
//     r.Field("sprite", sprite_);           //   Vector2/3/4, Color, Rect, std::shared_ptr<Asset>
//     r.Field("target", target_);           // Ref<SceneObject> or Ref<SomeComponent>
//     r.Field("points", points_);           // std::vector of any of these
//     r.Field("style", style_, kStyleMembers);  // an enum class with its members
//     r.Field("padding", padding_);         // a struct with its own Reflect(Reflector&)
//   }
//
// The same declaration serves reading templates (TemplateReader), cloning on instantiate
// (TemplateCloner) and animation bindings (FieldBinding). Visitors see fields in declaration
// order; elements of arrays are visited with an empty name.
//
// Values a component keeps by key rather than in fixed members (a renderer's material
// property block) are declared with KeyedValues: only animation bindings reach them, by the
// key itself as the field's name; templates do not store them and copies do not take them.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetTraits.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace nv1 {

class Object;
class Component;
class SceneObject;

struct EnumMember {
  std::string_view name;
  int64_t value;
};

// A Ref<T> field without its T: what a visitor needs to read, write or remap it.
struct ReferenceSlot {
  void* ref = nullptr;
  bool toComponent = false;  // T is a component type (else SceneObject)
  Object* (*get)(void* ref) = nullptr;
  bool (*set)(void* ref, Object* target) = nullptr;  // false when target is not a T

  template <class T>
  static ReferenceSlot Of(Ref<T>& r) {
    static_assert(std::is_base_of_v<Object, T>, "a Ref field must point at an engine object");
    ReferenceSlot slot;
    slot.ref = &r;
    slot.toComponent = !std::is_same_v<T, SceneObject>;
    slot.get = [](void* p) -> Object* { return static_cast<Ref<T>*>(p)->get(); };
    slot.set = [](void* p, Object* target) -> bool {
      auto& field = *static_cast<Ref<T>*>(p);
      if (!target) {
        field.reset();
        return true;
      }
      T* typed = dynamic_cast<T*>(target);
      if (!typed) return false;
      field = Ref<T>(typed);
      return true;
    };
    return slot;
  }
};

// A std::shared_ptr<T> asset field without its T.
struct AssetSlot {
  void* field = nullptr;
  const AssetTypeInfo* type = nullptr;
  std::shared_ptr<void> (*get)(void* field) = nullptr;
  void (*set)(void* field, std::shared_ptr<void> asset) = nullptr;

  template <LoadableAsset T>
  static AssetSlot Of(std::shared_ptr<T>& f) {
    AssetSlot slot;
    slot.field = &f;
    slot.type = &AssetTypeInfoOf<T>();
    slot.get = [](void* p) -> std::shared_ptr<void> { return *static_cast<std::shared_ptr<T>*>(p); };
    slot.set = [](void* p, std::shared_ptr<void> a) { *static_cast<std::shared_ptr<T>*>(p) = std::static_pointer_cast<T>(a); };
    return slot;
  }
};

// Values kept by key, created when first written.
struct KeyedValuesSlot {
  void* owner = nullptr;
  // A writer for the value `key` names, or an empty function when the owner keeps no such key.
  std::function<void(float)> (*bind)(void* owner, std::string_view key) = nullptr;
};

class Reflector;

template <class S>
concept ReflectedStruct = requires(S& s, Reflector& r) { s.Reflect(r); } && !std::is_base_of_v<Object, S>;

class Reflector {
 public:
  virtual ~Reflector() = default;

  virtual void Field(std::string_view name, bool& value) = 0;
  virtual void Field(std::string_view name, int32_t& value) = 0;
  virtual void Field(std::string_view name, int64_t& value) = 0;
  virtual void Field(std::string_view name, float& value) = 0;
  virtual void Field(std::string_view name, double& value) = 0;
  virtual void Field(std::string_view name, std::string& value) = 0;
  virtual void Field(std::string_view name, Vector2& value) = 0;
  virtual void Field(std::string_view name, Vector3& value) = 0;
  virtual void Field(std::string_view name, Vector4& value) = 0;
  virtual void Field(std::string_view name, Color& value) = 0;
  virtual void Field(std::string_view name, Rect& value) = 0;
  // An enumeration's value with its members (templates store the member's name).
  virtual void EnumField(std::string_view name, int64_t& value, std::span<const EnumMember> members) = 0;
  virtual void ReferenceField(std::string_view name, ReferenceSlot slot) = 0;
  virtual void AssetField(std::string_view name, AssetSlot slot) = 0;
  // Arrays: BeginArray gives the element count (a reader may change it: the caller resizes),
  // and returns false to skip the array. Structs: BeginStruct returns false to skip.
  virtual bool BeginArray(std::string_view name, size_t& size) = 0;
  virtual void EndArray() = 0;
  virtual bool BeginStruct(std::string_view name) = 0;
  virtual void EndStruct() = 0;
  // Only visitors that bind animated fields look at keyed values.
  virtual void KeyedValues(KeyedValuesSlot /*slot*/) {}

  template <class E>
    requires std::is_enum_v<E>
  void Field(std::string_view name, E& value, std::span<const EnumMember> members) {
    int64_t raw = static_cast<int64_t>(value);
    EnumField(name, raw, members);
    value = static_cast<E>(raw);
  }
  template <class T>
  void Field(std::string_view name, Ref<T>& ref) {
    ReferenceField(name, ReferenceSlot::Of(ref));
  }
  template <LoadableAsset T>
  void Field(std::string_view name, std::shared_ptr<T>& asset) {
    AssetField(name, AssetSlot::Of(asset));
  }
  template <ReflectedStruct S>
  void Field(std::string_view name, S& value) {
    if (!BeginStruct(name)) return;
    value.Reflect(*this);
    EndStruct();
  }
  template <class T>
  void Field(std::string_view name, std::vector<T>& values) {
    size_t size = values.size();
    if (!BeginArray(name, size)) return;
    values.resize(size);
    for (size_t i = 0; i < size; ++i) {
      if constexpr (std::is_same_v<T, bool>) {
        bool element = values[i];
        Field("", element);
        values[i] = element;
      } else {
        Field("", values[i]);
      }
    }
    EndArray();
  }
  template <class E>
    requires std::is_enum_v<E>
  void Field(std::string_view name, std::vector<E>& values, std::span<const EnumMember> members) {
    size_t size = values.size();
    if (!BeginArray(name, size)) return;
    values.resize(size);
    for (size_t i = 0; i < size; ++i) Field("", values[i], members);
    EndArray();
  }
};

}  // namespace nv1
