#pragma once
// A template: an object tree with its components and their serialized fields, loaded from the
// package ("template" entries: interface templates, animation templates) or from the built-in
// resources ("scene" entries). The tree is free: it is never active, gets no callbacks, and can
// be read without instantiating it (Template::root()->GetComponent<T>(); pass includeInactive
// to the InChildren searches). Instantiate (Instantiate.h) clones it into a scene.
//
// Format (JSON):
//   { "format": "nv1-template", "formatVersion": 1,
//     "root": NODE }                         // a template; a scene has "roots": [NODE, ...]
//   NODE = { "name": "Panel", "active": true, "layer": 5,
//            "transform": { "position": [x, y, z], "rotation": degrees, "scale": [x, y, z] },
//            // or "rectTransform": { "anchorMin": [x, y], "anchorMax": [x, y], "pivot": [x, y],
//            //   "anchoredPosition": [x, y], "sizeDelta": [w, h], "z": 0, "rotation": 0,
//            //   "scale": [x, y, z] }
//            "components": [ { "type": "SpriteRenderer", "enabled": true,
//                              "fields": { "name as in Reflect": value, ... } } ],
//            "children": [ NODE, ... ] }
//   A node with "template": "Assets/.../Other.prefab" is a copy of that template's root; its
//   "name", "active", "layer" and transform, when given, replace the copy's, and its
//   "components" and "children" are added to it.
// Field values: true/false; numbers; strings; [x, y], [x, y, z], [x, y, z, w] for vectors;
// [r, g, b, a] or "#rrggbbaa" for colours; [x, y, w, h] for rects; the member's name (or its
// value) for enumerations; arrays; objects for structs; a package path (or null) for assets;
// for references inside the template the path of names from the root ("" is the root itself,
// "body/arm" below it), or { "path": "body/arm", "component": "SpriteRenderer", "index": 0 }
// for a component, or null.
//
// Loading fails with an InvalidDataError that names the file, the object path and the field
// for an unknown component type or field, a value of the wrong kind, a reference that leads
// nowhere, a missing asset, or a template that includes itself.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/AssetTraits.h"
#include "engine/core/SceneObject.h"

namespace nv1 {

class Template {
 public:
  Template(std::string path, std::vector<std::unique_ptr<SceneObject>> roots);
  ~Template();
  Template(const Template&) = delete;
  Template& operator=(const Template&) = delete;

  const std::string& path() const { return path_; }
  const std::string& name() const { return name_; }
  // The template's root (the first root of a scene).
  SceneObject* root() const { return roots_.empty() ? nullptr : roots_.front().get(); }
  const std::vector<std::unique_ptr<SceneObject>>& roots() const { return roots_; }
  // A component on the root, read without instantiating.
  template <class T>
  T* GetComponent() const {
    return root() ? root()->GetComponent<T>() : nullptr;
  }

  // Parses a template; `dependencies` loads the assets and nested templates it names.
  static std::shared_ptr<Template> Parse(std::string_view json, const std::string& sourceName,
                                         AssetDependencies& dependencies);

 private:
  std::string path_;
  std::string name_;
  std::vector<std::unique_ptr<SceneObject>> roots_;
};

template <>
struct AssetTraits<Template> {
  static constexpr std::string_view kTypeName = "Template";
  static bool AcceptsKind(std::string_view kind) { return kind == "template" || kind == "scene"; }
  static std::shared_ptr<Template> Load(const AssetLoadRequest& request);
};

}  // namespace nv1
