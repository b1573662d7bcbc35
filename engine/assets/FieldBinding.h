#pragma once
// Animation bindings: a setter for one component field named as the component declares it in
// Reflect. Dotted names reach into vectors, colours, rects and structs ("color.a", "offset.x",
// "padding.left"); "enabled" is every component's enabled flag; transforms answer
// "localPosition.x|y|z", "localRotation", "localScale.x|y|z" and rect transforms also
// "anchoredPosition.x|y" and "sizeDelta.x|y". Bool fields take v > 0.5, whole numbers round.
// A name that is no declared field may still be one of the component's keyed values
// (Reflector::KeyedValues), such as a renderer's "_ClipRightLocalX" or "_ColorMul.a".
#include <functional>
#include <string_view>

namespace nv1 {

class Component;

class FieldBinding {
 public:
  // Empty when the component has no such field. The setter does nothing once the component
  // is destroyed.
  static std::function<void(float)> Bind(Component& component, std::string_view field);
  // The storage of a plain float field, which Bind's setter would write; null for any other
  // field (a transform's, "enabled", a keyed value, another type).
  static float* FindFloat(Component& component, std::string_view field);
};

}  // namespace nv1
