#pragma once
// Interface recipes (content/ui/*.json): a short form of interface templates that nv1-pack
// writes out in the engine's template format (engine/assets/Template.h).
//
//   { "name": "Nv1DialogView",        // default: the file name; written to
//                                     //   "Assets/QxRes/Prefabs/Nv1/<name>.prefab" (or "to")
//     "design": [1334, 750],          // the root's size, the units of every rect
//     "styles": { ... }, "widgets": { ... },   // added to the shared ones of content/ui/_*.json
//     "root": NODE }
//
//   NODE = { "name": "panel",         // referenced as "@panel" wherever it is unique
//     "rect": [x, y, w, h],           // top-left x, y (rightward, downward) and size in the
//                                     // parent's units
//     "anchor": "top-left",           // top-left (default), top, top-right, left, center, right,
//                                     // bottom-left, bottom, bottom-right, or [ax, ay] (y up);
//                                     // "stretch" fills the parent (inset to "rect" when given)
//     "pivot": [px, py],              // default: the anchor's own point
//     "active": false, "layer": 5, "rectTransform": { ... }, "transform": { ... },  // as they stand
//     "Image": { "style": "panel", "sprite": "info", ... },   // a component per key that
//     "Text": { "style": "title", "text": "..." },           // begins with a capital: its
//     "Button": { "targetGraphic": "@.:Image" },              // type and fields, in key order
//     "components": [ { "type": ..., "fields": ... } ],       // or the engine's list
//     "children": [ NODE, ... ],
//     "repeat": { "count": 3, "step": [36, 0] },  // copies with {i} = 1, 2, 3, each moved by
//                                                 // the step from the one before
//     "use": "button", "with": { "label": "OK" },  // a widget: its node with the parameters filled
//                                                  // in; this node's keys are laid over it
//     "template": "Nv1Other", "override": { "@label": { "Text": { "fontSize": 30 } } } }
//                                     // a copy of another recipe's tree with fields changed by
//                                     // unique name (another template's path: nested as it is)
//
// Field values are the engine's, with these forms added:
//   "@name", "@name/child", "@name:Type", "@.:Type" (the node itself), "@" (the root): a reference
//     by unique node name; "@@text" is the text "@text";
//   "style": "title" in a component: the style's fields (a style may name a "base" style), the
//     component's own fields winning;
//   "sprite": "bt_yes": the English interface image of that name (a value with a '/' stays as
//     it is).
// Widgets: { "button": { "params": { "label": "" }, "node": NODE } }; "{label}" anywhere in the
// node is replaced by the parameter (a string that is exactly "{label}" takes the value itself).
// A layout that cannot be written (an unknown style, widget or anchor, a reference to no node
// or to a name that is not unique, a rect off a parent of unknown size) is a PackError naming
// the recipe and the node.
#include <functional>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace nv1::pack {

// What recipes share: the style and widget tables, and the other recipes by name.
struct UiLibrary {
  nlohmann::ordered_json styles = nlohmann::ordered_json::object();
  nlohmann::ordered_json widgets = nlohmann::ordered_json::object();
  // The recipe of that name, or none (a nested template that is not a recipe).
  std::function<const nlohmann::ordered_json*(const std::string& name)> recipe;
  // Adds a file's "styles" and "widgets"; a name given twice is a PackError naming `source`.
  void Add(const nlohmann::ordered_json& file, const std::string& source);
};

class UiRecipe {
 public:
  static constexpr const char* kTemplateFolder = "Assets/QxRes/Prefabs/Nv1/";
  static constexpr const char* kImageFolder = "Assets/QxRes/UIImage/EN/";

  // The package path a recipe is written to.
  static std::string TargetPath(const nlohmann::ordered_json& recipe, const std::string& fileName);
  // The template JSON of a recipe. `source` names it in errors.
  static nlohmann::ordered_json Compile(const nlohmann::ordered_json& recipe, const UiLibrary& library,
                                        const std::string& source);
};

}  // namespace nv1::pack
