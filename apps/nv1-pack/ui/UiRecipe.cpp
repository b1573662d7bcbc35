/*
 * Turns a short JSON recipe into the engine's template JSON in three passes. Expansion replaces
 * widgets, copied recipes and repeats by plain nodes. Emission writes those nodes in the engine's
 * format and notes the path of each named one. Resolution then swaps the "@name" references in
 * component fields for those paths, which has to wait until the whole tree is emitted. The style
 * and widget tables start as copies of the shared library's and can grow during expansion, and the
 * checks along the way throw a PackError naming the source.
 */
#include "apps/nv1-pack/ui/UiRecipe.h"

#include <cctype>
#include <map>
#include <vector>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/ui/ImageRecipes.h"

namespace nv1::pack {

namespace {

using Json = nlohmann::ordered_json;

// Each level of "children" counts toward this limit in Expand too, so it also bounds how deep a
// plain tree may go. Style uses the same limit for chains of "base".
constexpr int kMaximumDepth = 32;  // widgets in widgets and templates in templates

// The cast matters: std::isupper is undefined for a negative char, which a key starting with a
// non-ASCII byte could give.
bool IsComponentKey(const std::string& key) { return !key.empty() && std::isupper(static_cast<unsigned char>(key[0])); }

// A node's size in its own units. While `known` is false, children can still be placed from the
// top-left corner, but not from another anchor.
struct Size {
  float w = 0, h = 0;
  bool known = false;
};

// The root's path is the empty string, so a child of the root gets its bare name without a leading
// slash.
std::string Join(const std::string& parent, const std::string& name) { return parent.empty() ? name : parent + "/" + name; }

float Num(const Json& j, const std::string& where, const char* what) {
  if (!j.is_number()) throw PackError(where + ": " + what + " must be a number, not " + j.dump());
  return j.get<float>();
}

std::pair<float, float> Pair(const Json& j, const std::string& where, const char* what) {
  if (!j.is_array() || j.size() != 2) throw PackError(where + ": " + what + " must be [x, y], not " + j.dump());
  return {Num(j[0], where, what), Num(j[1], where, what)};
}

// Lays `over` on `base`: component keys merge their fields, "children" are appended, anything
// else is replaced.
void Overlay(Json& base, const Json& over, std::initializer_list<const char*> skip) {
  for (auto it = over.begin(); it != over.end(); ++it) {
    bool skipped = false;
    for (const char* s : skip) skipped |= it.key() == s;
    if (skipped) continue;
    // The merge goes one level deep: {"fontSize": 20, "text": "A"} under {"fontSize": 30} gives 30
    // and "A", while a field that is itself an object or list is replaced whole. A "style" laid
    // over this way replaces the old style name, but the base's explicit fields stay and still win
    // over the new style.
    if (IsComponentKey(it.key()) && base.contains(it.key()) && base[it.key()].is_object() && it->is_object()) {
      for (auto f = it->begin(); f != it->end(); ++f) base[it.key()][f.key()] = *f;
    } else if (it.key() == "children" && base.contains("children") && base["children"].is_array() && it->is_array()) {
      // The base's children keep their place and the added ones follow them.
      for (const Json& child : *it) base["children"].push_back(child);
    } else {
      base[it.key()] = *it;
    }
  }
}

// Compiles one recipe and is then done with: the tables and the name index hold that recipe's
// state.
class Compiler {
 public:
  Compiler(const UiLibrary& library, std::string source) : library_(library), source_(std::move(source)) {}

  Json Run(const Json& recipe) {
    if (!recipe.is_object()) Fail("", "a recipe must be a JSON object");
    for (auto it = recipe.begin(); it != recipe.end(); ++it)
      if (it.key() != "name" && it.key() != "to" && it.key() != "design" && it.key() != "root" && it.key() != "styles" &&
          it.key() != "widgets" && it.key() != "_comment")
        Fail("", "unknown key \"" + it.key() + "\"");
    // Copies, because the recipe's own entries and those of templates it copies are added below,
    // and the shared library must stay the same for the next recipe.
    styles_ = library_.styles;
    widgets_ = library_.widgets;
    if (recipe.contains("styles")) Merge(styles_, recipe["styles"], "styles");
    if (recipe.contains("widgets")) Merge(widgets_, recipe["widgets"], "widgets");
    // For the root this size stands in for the parent's, so it is marked known.
    Size design{1334, 750, true};
    if (recipe.contains("design")) {
      auto [w, h] = Pair(recipe["design"], source_, "\"design\"");
      design = {w, h, true};
    }
    if (!recipe.contains("root") || !recipe["root"].is_object()) Fail("", "\"root\" must be a node");
    // The order is fixed: Emit rejects keys that Expand should have consumed, and ResolveAll needs
    // the name index that Emit fills. A reference may therefore name a node that comes later in
    // the recipe.
    Json root = Expand(recipe["root"], "root", 0);
    Json out = Emit(root, design, "", true);
    ResolveAll(out, "");
    return {{"format", "nv1-template"}, {"formatVersion", 1}, {"root", out}};
  }

  // A recipe's root expanded on its own, for templates that copy it.
  Json ExpandRoot(const Json& recipe, int depth) {
    // The copied root is expanded with the tables of the recipe that copies it. The other recipe's
    // "design" is not read.
    if (!recipe.contains("root") || !recipe["root"].is_object()) Fail("", "\"root\" must be a node");
    return Expand(recipe["root"], "root", depth);
  }

 private:
  [[noreturn]] void Fail(const std::string& where, const std::string& why) const {
    throw PackError(source_ + (where.empty() ? "" : " " + where) + ": " + why);
  }

  void Merge(Json& into, const Json& more, const char* what) const {
    if (!more.is_object()) Fail("", std::string("\"") + what + "\" must be an object");
    // An entry of the same name is replaced whole; its fields are not merged.
    for (auto it = more.begin(); it != more.end(); ++it) into[it.key()] = *it;
  }

  // ---- expansion: widgets, copies of other recipes and repeats, down to plain nodes ----
  Json Expand(const Json& node, const std::string& where, int depth) {
    // This is also what ends a widget that uses itself or a recipe that copies itself, since each
    // round adds to the depth.
    if (depth > kMaximumDepth) Fail(where, "widgets or templates nest deeper than " + std::to_string(kMaximumDepth));
    if (!node.is_object()) Fail(where, "a node must be a JSON object");
    Json current = node;
    if (auto use = current.find("use"); use != current.end()) {
      if (!use->is_string()) Fail(where, "\"use\" must name a widget");
      const std::string widgetName = use->get<std::string>();
      auto widget = widgets_.find(widgetName);
      if (widget == widgets_.end() || !widget->is_object() || !widget->contains("node"))
        Fail(where, "unknown widget \"" + widgetName + "\"");
      // The declared parameters serve as defaults and as the list of allowed names, so a misspelt
      // key in "with" fails instead of being ignored.
      Json params = widget->value("params", Json::object());
      if (auto with = current.find("with"); with != current.end()) {
        if (!with->is_object()) Fail(where, "\"with\" must be an object");
        for (auto it = with->begin(); it != with->end(); ++it) {
          if (!params.contains(it.key())) Fail(where, "the widget \"" + widgetName + "\" has no parameter \"" + it.key() + "\"");
          params[it.key()] = *it;
        }
      }
      // Parameters are filled in before the node's own keys are laid over, so "{label}" in those
      // keys is not replaced by this widget's value.
      Json base = ImageRecipes::Substitute((*widget)["node"], params);
      Overlay(base, current, {"use", "with"});
      // The widget's node may itself use another widget or a template, so the merged result goes
      // through expansion again.
      return Expand(base, where, depth + 1);
    }
    if (auto tmpl = current.find("template"); tmpl != current.end() && tmpl->is_string()) {
      const std::string name = tmpl->get<std::string>();
      // Without a lookup function, or for a name it does not know, "template" stays on the node
      // and Emit writes it as a nested template.
      const Json* other = library_.recipe ? library_.recipe(name) : nullptr;
      if (other) {
        // The copied recipe's own styles and widgets come with it; this recipe's win.
        for (const char* table : {"styles", "widgets"})
          if (auto own = other->find(table); own != other->end() && own->is_object())
            for (auto it = own->begin(); it != own->end(); ++it) {
              Json& into = std::string(table) == "styles" ? styles_ : widgets_;
              if (!into.contains(it.key())) into[it.key()] = *it;
            }
        // The tables have to be filled before this call, because the copied tree looks up its
        // widgets in them. Overrides come after it, so they can also name nodes that came out of a
        // widget.
        Json base = ExpandRoot(*other, depth + 1);
        if (auto over = current.find("override"); over != current.end()) ApplyOverrides(base, *over, where, depth);
        Overlay(base, current, {"template", "override"});
        // The copied tree is already plain, but the keys just laid over it may bring children with
        // widgets or repeats of their own.
        return Expand(base, where, depth + 1);
      }
      // A template that is not a recipe has no tree here in which the named nodes could be found.
      if (current.contains("override")) Fail(where, "\"override\" needs a template written as a recipe; \"" + name + "\" is not one");
    }
    if (auto children = current.find("children"); children != current.end()) {
      if (!children->is_array()) Fail(where, "\"children\" must be a list");
      Json expanded = Json::array();
      for (size_t i = 0; i < children->size(); ++i) {
        const Json& child = (*children)[i];
        // Error messages point at a child by name, or by its index, such as "root/[2]", when it
        // has none.
        const std::string at = where + "/" + (child.is_object() && child.contains("name") && child["name"].is_string()
                                                   ? child["name"].get<std::string>()
                                                   : "[" + std::to_string(i) + "]");
        // Repeat comes first, so "{i}" is already a number when a copy passes it to a widget
        // through "with". Only entries of "children" are repeated: a "repeat" on the root or on a
        // widget's top node reaches Emit and fails there as an unknown key.
        for (const Json& copy : Repeat(child, at)) expanded.push_back(Expand(copy, at, depth + 1));
      }
      current["children"] = std::move(expanded);
    }
    return current;
  }

  std::vector<Json> Repeat(const Json& node, const std::string& where) const {
    if (!node.is_object() || !node.contains("repeat")) return {node};
    const Json& r = node["repeat"];
    // Negative and fractional counts are refused. A count of 0 is valid and yields no node.
    if (!r.is_object() || !r.contains("count") || !r["count"].is_number_unsigned())
      Fail(where, "\"repeat\" must be {\"count\": n, \"step\": [dx, dy]}");
    const int count = r["count"].get<int>();
    float dx = 0, dy = 0;
    if (r.contains("step")) std::tie(dx, dy) = Pair(r["step"], where, "\"step\"");
    Json base = node;
    // Emit does not know this key, so it must not survive in the copies.
    base.erase("repeat");
    std::vector<Json> copies;
    for (int i = 0; i < count; ++i) {
      Json copy = ImageRecipes::Substitute(base, Json{{"i", i + 1}});
      if (copy.contains("rect")) {
        Json& rect = copy["rect"];
        if (!rect.is_array() || rect.size() != 4) Fail(where, "\"rect\" must be [x, y, w, h]");
        // The first copy stays where it is: x = 10 with a step of 36 gives 10, 46 and 82 for a
        // count of 3, while {i} runs from 1 to 3.
        rect[0] = Num(rect[0], where, "rect x") + dx * float(i);
        rect[1] = Num(rect[1], where, "rect y") + dy * float(i);
      } else if (dx != 0 || dy != 0) {
        Fail(where, "a repeat with a step needs a \"rect\"");
      }
      copies.push_back(std::move(copy));
    }
    return copies;
  }

  // Finds the nodes named `name` below (and including) node.
  static void FindNamed(Json& node, const std::string& name, std::vector<Json*>& found) {
    // The pointers collected here point into the tree and hold only until it is changed.
    if (node.value("name", std::string()) == name) found.push_back(&node);
    if (auto children = node.find("children"); children != node.end() && children->is_array())
      for (Json& child : *children) FindNamed(child, name, found);
  }

  void ApplyOverrides(Json& tree, const Json& overrides, const std::string& where, int depth) {
    if (!overrides.is_object()) Fail(where, "\"override\" must be an object of \"@name\": changes");
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
      const std::string key = it.key();
      if (key.size() < 2 || key[0] != '@') Fail(where, "an override is named \"@node\", not \"" + key + "\"");
      std::vector<Json*> found;
      // Searched afresh for each override, since the one before may have replaced or added nodes.
      // Exactly one match is required, so that a change cannot land on the wrong node.
      FindNamed(tree, key.substr(1), found);
      if (found.empty()) Fail(where, "override " + key + ": no node of that name in the template");
      if (found.size() > 1) Fail(where, "override " + key + ": " + std::to_string(found.size()) + " nodes have that name");
      if (!it->is_object()) Fail(where, "override " + key + " must be an object");
      // Expanded again afterwards, because an override may bring in a widget, a template or new
      // children.
      Overlay(*found.front(), *it, {});
      *found.front() = Expand(*found.front(), where + " " + key, depth + 1);
    }
  }

  // ---- emission: the engine's node format ----
  Json Style(const std::string& name, const std::string& where, int depth = 0) const {
    // A cycle of "base" names has no end of its own, so the depth stops it.
    if (depth > kMaximumDepth) Fail(where, "style \"" + name + "\" names itself as its base");
    auto it = styles_.find(name);
    if (it == styles_.end() || !it->is_object()) Fail(where, "unknown style \"" + name + "\"");
    Json fields = Json::object();
    if (auto base = it->find("base"); base != it->end()) {
      if (!base->is_string()) Fail(where, "style \"" + name + "\": \"base\" must name a style");
      fields = Style(base->get<std::string>(), where, depth + 1);
    }
    // The base is resolved first and then overlaid: with "body" {"fontSize": 20, "color": c} as
    // base, a "title" of {"fontSize": 30} yields 30 and c. The "base" key itself is dropped.
    for (auto f = it->begin(); f != it->end(); ++f)
      if (f.key() != "base") fields[f.key()] = *f;
    return fields;
  }

  // Builds the final fields of a component: the named style first, then the given fields over it.
  Json Fields(const Json& given, const std::string& where) const {
    if (!given.is_object()) Fail(where, "component fields must be an object");
    Json fields = Json::object();
    if (auto style = given.find("style"); style != given.end()) {
      if (!style->is_string()) Fail(where, "\"style\" must name a style");
      fields = Style(style->get<std::string>(), where);
    }
    for (auto it = given.begin(); it != given.end(); ++it)
      if (it.key() != "style") fields[it.key()] = *it;
    // Done after the merge, so a sprite name that comes from a style is completed as well: "info"
    // becomes "Assets/QxRes/UIImage/EN/info.png".
    if (auto sprite = fields.find("sprite"); sprite != fields.end() && sprite->is_string()) {
      const std::string name = sprite->get<std::string>();
      if (name.find('/') == std::string::npos) *sprite = std::string(UiRecipe::kImageFolder) + name + ".png";
    }
    return fields;
  }

  // Anchors have y pointing up, so 1 is the top edge, while a recipe's rect has y pointing down.
  // An unknown name sets `ok` to false and the caller raises the error.
  static std::pair<float, float> NamedAnchor(const std::string& name, bool& ok) {
    static const std::map<std::string, std::pair<float, float>> kAnchors = {
        {"top-left", {0, 1}},    {"top", {0.5f, 1}},   {"top-right", {1, 1}},     {"left", {0, 0.5f}},
        {"center", {0.5f, 0.5f}}, {"right", {1, 0.5f}}, {"bottom-left", {0, 0}}, {"bottom", {0.5f, 0}},
        {"bottom-right", {1, 0}}};
    auto it = kAnchors.find(name);
    ok = it != kAnchors.end();
    return ok ? it->second : std::pair<float, float>{0, 0};
  }

  // The node's rect transform in the engine's terms, and its own size for its children.
  Json RectOf(const Json& node, const Size& parent, Size& own, bool isRoot, const std::string& where) const {
    // Keys given in "rectTransform" are the starting point. Anchors, pivot, position and size
    // worked out below replace the same keys there, and other keys are kept.
    Json rt = node.contains("rectTransform") ? node["rectTransform"] : Json::object();
    if (!rt.is_object()) Fail(where, "\"rectTransform\" must be an object");
    const bool hasRect = node.contains("rect");
    float minX = 0, minY = 1, maxX = 0, maxY = 1;  // default: the top-left corner
    bool stretch = false;
    if (auto anchor = node.find("anchor"); anchor != node.end()) {
      if (anchor->is_string() && anchor->get<std::string>() == "stretch") {
        minX = minY = 0;
        maxX = maxY = 1;
        stretch = true;
      } else if (anchor->is_string()) {
        bool ok = false;
        auto [ax, ay] = NamedAnchor(anchor->get<std::string>(), ok);
        if (!ok) Fail(where, "unknown anchor \"" + anchor->get<std::string>() + "\"");
        minX = maxX = ax;
        minY = maxY = ay;
      } else {
        std::tie(minX, minY) = Pair(*anchor, where, "\"anchor\"");
        maxX = minX;
        maxY = minY;
      }
    } else if (!hasRect) {
      if (isRoot) {
        // A screen's root: centred, at the design size.
        for (auto [key, value] : {std::pair<const char*, Json>{"anchorMin", Json::array({0.5, 0.5})},
                                  {"anchorMax", Json::array({0.5, 0.5})},
                                  {"pivot", Json::array({0.5, 0.5})},
                                  {"sizeDelta", Json::array({parent.w, parent.h})}})
          if (!rt.contains(key)) rt[key] = value;
        // For the root, `parent` is the design size, so its children may use any anchor.
        own = parent;
      } else {
        // Nothing here tells the size, so it is passed on as unknown rather than guessed from
        // "rectTransform".
        own = {};
      }
      return rt;
    }
    // A stretched node has no single anchor point, so its pivot defaults to the middle.
    float px = stretch ? 0.5f : minX, py = stretch ? 0.5f : minY;
    if (auto pivot = node.find("pivot"); pivot != node.end()) {
      if (pivot->is_string() && pivot->get<std::string>() == "center") px = py = 0.5f;
      else std::tie(px, py) = Pair(*pivot, where, "\"pivot\"");
    }
    rt["anchorMin"] = Json::array({minX, minY});
    rt["anchorMax"] = Json::array({maxX, maxY});
    rt["pivot"] = Json::array({px, py});
    if (!hasRect) {  // stretched over the whole parent
      rt["anchoredPosition"] = Json::array({0, 0});
      rt["sizeDelta"] = Json::array({0, 0});
      own = parent;
      return rt;
    }
    const Json& rect = node["rect"];
    if (!rect.is_array() || rect.size() != 4) Fail(where, "\"rect\" must be [x, y, w, h]");
    const float x = Num(rect[0], where, "rect x"), y = Num(rect[1], where, "rect y");
    const float w = Num(rect[2], where, "rect w"), h = Num(rect[3], where, "rect h");
    // With both anchors at the top-left corner, the parent's width and height drop out of the
    // formulas below, so an unknown parent does no harm.
    const bool needsParent = minX != 0 || maxX != 0 || minY != 1 || maxY != 1;
    if (needsParent && !parent.known)
      Fail(where, "a rect anchored elsewhere than top-left needs a parent of known size (give the parent a \"rect\")");
    const float W = parent.w, H = parent.h;
    // Example: parent 200 x 100, anchor "center", rect [50, 20, 100, 40]. The reference point is
    // (100, 50) and the pivot (100, 40), both measured from the top-left, so anchoredPosition is
    // [0, 10]: ten units above the middle, as y now points up.
    const float refX = (minX + (maxX - minX) * px) * W;        // from the parent's left edge
    const float refY = (1 - (minY + (maxY - minY) * py)) * H;  // from the parent's top edge
    const float pivotX = x + px * w, pivotY = y + (1 - py) * h;
    rt["anchoredPosition"] = Json::array({pivotX - refX, refY - pivotY});
    // The size is relative to the span between the anchors. Equal anchors leave w and h as they
    // are; stretched over a 200 x 100 parent, a 180 x 80 rect gives [-20, -20].
    rt["sizeDelta"] = Json::array({w - (maxX - minX) * W, h - (maxY - minY) * H});
    own = {w, h, true};
    return rt;
  }

  // Writes one expanded node and, through recursion, its children. `path` is the parent's path,
  // and each named node is entered in named_ on the way.
  Json Emit(const Json& node, const Size& parent, const std::string& path, bool isRoot) {
    const std::string where = path.empty() ? "root" : path;
    static const std::vector<std::string> kKeys = {"name",     "active",     "layer",    "rect",     "anchor",
                                                   "pivot",    "rectTransform", "transform", "components", "children",
                                                   "template", "_comment"};
    Json out = Json::object();
    std::string name;
    if (auto n = node.find("name"); n != node.end()) {
      if (!n->is_string()) Fail(where, "\"name\" must be a string");
      name = n->get<std::string>();
    }
    const bool nested = node.contains("template");
    // A nested template may go without a name; a plain node may not.
    if (name.empty() && !nested) Fail(where, "a node needs a \"name\"");
    if (!name.empty()) out["name"] = name;
    const std::string own = isRoot ? "" : Join(path, name);
    // The root is entered with an empty path, so its name works as a reference too. Duplicate
    // names are accepted here and fail only when a reference uses one.
    if (!name.empty()) named_[name].push_back(own);
    if (nested) {
      if (!node["template"].is_string()) Fail(where, "\"template\" must name a template");
      std::string tmpl = node["template"].get<std::string>();
      // A bare "Nv1Other" becomes "Assets/QxRes/Prefabs/Nv1/Nv1Other.prefab"; a value with a slash
      // is taken as a full path.
      if (tmpl.find('/') == std::string::npos) tmpl = std::string(UiRecipe::kTemplateFolder) + tmpl + ".prefab";
      out["template"] = tmpl;
    }
    // Besides misspelt keys, this catches expansion keys that had no effect, such as a "with" that
    // has no "use".
    for (auto it = node.begin(); it != node.end(); ++it) {
      const std::string& key = it.key();
      if (IsComponentKey(key)) continue;
      bool known = false;
      for (const std::string& k : kKeys) known |= key == k;
      if (!known) Fail(Join(where, name), "unknown key \"" + key + "\"");
    }
    if (node.contains("active")) out["active"] = node["active"];
    if (node.contains("layer")) out["layer"] = node["layer"];
    Size size;
    // A given "transform" goes out unchanged and "rect" and "anchor" are then not read. The size
    // stays unknown for the children.
    if (node.contains("transform")) {
      out["transform"] = node["transform"];
    } else {
      Json rt = RectOf(node, parent, size, isRoot, isRoot ? "root" : own);
      // A nested template without any placement gets no "rectTransform" at all, while a plain node
      // gets one even if it is empty.
      if (!rt.empty() || !nested) out["rectTransform"] = rt;
    }
    Json components = Json::array();
    // The JSON type keeps keys in insertion order, so components come out in the order written,
    // with a "components" list taking its place among them.
    for (auto it = node.begin(); it != node.end(); ++it) {
      if (IsComponentKey(it.key())) {
        Json c = {{"type", it.key()}};
        if (!it->is_object()) Fail(isRoot ? "root" : own, it.key() + " must be an object of fields");
        Json fields = *it;
        // In the engine's format "enabled" stands beside "fields", so it is moved out before the
        // fields are built.
        if (auto enabled = fields.find("enabled"); enabled != fields.end()) {
          c["enabled"] = *enabled;
          fields.erase("enabled");
        }
        c["fields"] = Fields(fields, (isRoot ? "root" : own) + " " + it.key());
        components.push_back(std::move(c));
      } else if (it.key() == "components") {
        if (!it->is_array()) Fail(isRoot ? "root" : own, "\"components\" must be a list");
        for (Json c : *it) {
          // Listed components may use "style" and short sprite names too; their other keys stay as
          // given.
          if (c.is_object() && c.contains("fields")) c["fields"] = Fields(c["fields"], (isRoot ? "root" : own) + " " + c.value("type", ""));
          components.push_back(std::move(c));
        }
      }
    }
    if (!components.empty()) out["components"] = std::move(components);
    if (auto children = node.find("children"); children != node.end() && !children->empty()) {
      Json list = Json::array();
      for (const Json& child : *children) list.push_back(Emit(child, size, own, false));
      out["children"] = std::move(list);
    }
    return out;
  }

  // ---- references by unique name ----
  std::string PathOf(const std::string& ref, const std::string& self, const std::string& where) const {
    // A lone "@" refers to the root, whose path is empty.
    if (ref.empty()) return "";
    std::string head = ref, rest;
    if (size_t slash = ref.find('/'); slash != std::string::npos) {
      head = ref.substr(0, slash);
      rest = ref.substr(slash + 1);
    }
    std::string base;
    if (head == ".") {
      base = self;
    } else {
      auto it = named_.find(head);
      if (it == named_.end()) Fail(where, "@" + ref + " names no node");
      // Picking one of several nodes would make the reference depend on their order, so it fails
      // and lists the candidates.
      if (it->second.size() > 1) {
        std::string paths;
        for (const std::string& p : it->second) paths += (paths.empty() ? "" : ", ") + (p.empty() ? std::string("(root)") : p);
        Fail(where, "@" + ref + " is not unique: " + std::to_string(it->second.size()) + " nodes are named " + head +
                        " (" + paths + ")");
      }
      base = it->second.front();
    }
    // The part after the slash is appended without a lookup. With "panel" at "window/panel",
    // "@panel/icon" gives "window/panel/icon". This also lets a reference reach into a nested
    // template, whose nodes are not in the index.
    return rest.empty() ? base : Join(base, rest);
  }

  // Returns a copy of the value with references replaced at any depth of lists and objects.
  // Numbers, booleans and null pass through.
  Json Resolve(const Json& value, const std::string& self, const std::string& where) const {
    if (value.is_string()) {
      const std::string text = value.get<std::string>();
      if (text.empty() || text[0] != '@') return value;
      // Checked before the reference form; one "@" is removed, so "@@text" becomes the plain text
      // "@text".
      if (text.size() > 1 && text[1] == '@') return text.substr(1);
      std::string ref = text.substr(1), component;
      // "@label:Text" is split at the first colon and becomes an object with "path" and
      // "component"; without a type the result is just the path string.
      if (size_t colon = ref.find(':'); colon != std::string::npos) {
        component = ref.substr(colon + 1);
        ref = ref.substr(0, colon);
      }
      const std::string path = PathOf(ref, self, where);
      if (component.empty()) return path;
      return Json{{"path", path}, {"component", component}};
    }
    if (value.is_array()) {
      Json out = Json::array();
      for (const Json& v : value) out.push_back(Resolve(v, self, where));
      return out;
    }
    if (value.is_object()) {
      Json out = Json::object();
      for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = Resolve(*it, self, where);
      return out;
    }
    return value;
  }

  void ResolveAll(Json& node, const std::string& path) {
    // Only component fields are searched for references; names, layers and transforms are left
    // alone.
    if (auto components = node.find("components"); components != node.end())
      for (Json& c : *components)
        if (c.is_object() && c.contains("fields"))
          c["fields"] = Resolve(c["fields"], path, (path.empty() ? std::string("root") : path) + " " + c.value("type", ""));
    if (auto children = node.find("children"); children != node.end())
      for (Json& child : *children)
        ResolveAll(child, Join(path, child.value("name", std::string())));
  }

  // Held by reference, so the library must outlive the compiler.
  const UiLibrary& library_;
  std::string source_;
  Json styles_, widgets_;
  // Node name to the paths of the nodes that bear it.
  std::map<std::string, std::vector<std::string>> named_;
};

}  // namespace

// Fills the shared tables from one file. The tables persist between calls, so a name repeated in a
// later file is caught as well.
void UiLibrary::Add(const Json& file, const std::string& source) {
  if (!file.is_object()) throw PackError(source + ": not a JSON object");
  for (auto it = file.begin(); it != file.end(); ++it) {
    if (it.key() == "_comment") continue;
    if (it.key() != "styles" && it.key() != "widgets") throw PackError(source + ": unknown key \"" + it.key() + "\"");
    if (!it->is_object()) throw PackError(source + ": \"" + it.key() + "\" must be an object");
    Json& table = it.key() == "styles" ? styles : widgets;
    for (auto entry = it->begin(); entry != it->end(); ++entry) {
      if (table.contains(entry.key())) throw PackError(source + ": " + it.key() + " \"" + entry.key() + "\" is defined twice");
      table[entry.key()] = *entry;
    }
  }
}

std::string UiRecipe::TargetPath(const Json& recipe, const std::string& fileName) {
  // "to" is used as the full path; otherwise "name", or failing that the file name, is placed in
  // the template folder.
  if (recipe.contains("to") && recipe["to"].is_string()) return recipe["to"].get<std::string>();
  const std::string name = recipe.contains("name") && recipe["name"].is_string() ? recipe["name"].get<std::string>() : fileName;
  return std::string(kTemplateFolder) + name + ".prefab";
}

Json UiRecipe::Compile(const Json& recipe, const UiLibrary& library, const std::string& source) {
  // A fresh compiler for each call keeps one recipe's styles, widgets and node names out of the
  // next.
  return Compiler(library, source).Run(recipe);
}

}  // namespace nv1::pack
