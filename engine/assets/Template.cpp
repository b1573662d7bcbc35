/*
 * Turns template JSON into free object trees. Template::Parse checks the document's outer keys and
 * gives each root node its own TemplateReader, which builds objects and components depth first. A
 * component's fields are read by handing a JsonFieldReader to its Reflect, so the component
 * decides which names and types are asked for. References are queued while the tree grows and
 * resolved by path once it is complete, because they may point at objects further down the JSON. A
 * thread-local chain of the templates being read stops a nested template from including itself.
 */
#include "engine/assets/Template.h"

#include <set>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetPackage.h"
#include "engine/assets/ComponentRegistry.h"
#include "engine/assets/Reflector.h"
#include "engine/assets/TemplateCloner.h"
#include "engine/assets/TextAsset.h"
#include "engine/core/Errors.h"
#include "engine/platform/SimdJson.h"

namespace nv1 {

namespace {

using Json = nlohmann::ordered_json;

// The slot holds the raw address of a field inside a component of the tree being built, so that
// component must stay alive and in place until ResolveReferences has run.
struct PendingReference {
  ReferenceSlot slot;
  std::string path;
  std::string component;  // empty: the object itself
  // Counts from 0 among the target's components of the named type, so 1 picks the second of two.
  int index = 0;
  std::string where;
};

class TemplateError : public InvalidDataError {
 public:
  using InvalidDataError::InvalidDataError;
};

// Sets a component's fields from a JSON object; references wait until the tree is complete.
class JsonFieldReader final : public Reflector {
 public:
  JsonFieldReader(const Json& fields, std::string where, AssetDependencies& dependencies,
                  std::vector<PendingReference>& pending)
      : where_(std::move(where)), dependencies_(dependencies), pending_(pending) {
    frames_.push_back({&fields, false, 0, {}, ""});
  }

  // Fields of the JSON that the component did not declare are mistakes in the template.
  void Finish() { CheckUnknown(frames_.back()); }

  // A name missing from the JSON leaves the value as it was, so the component's defaults stand;
  // this holds for the other overloads too. Kinds are not converted: 1 is refused where true is
  // wanted.
  void Field(std::string_view name, bool& v) override {
    if (const Json* j = Take(name)) v = Expect(j->is_boolean(), name, "true or false", *j).get<bool>();
  }
  void Field(std::string_view name, int32_t& v) override {
    if (const Json* j = Take(name)) {
      Expect(j->is_number_integer(), name, "a whole number", *j);
      // Read at 64 bits first so that 3000000000 is reported instead of wrapping to -1294967296.
      int64_t value = j->get<int64_t>();
      if (value < INT32_MIN || value > INT32_MAX) Fail(name, "is out of the 32-bit range");
      v = int32_t(value);
    }
  }
  void Field(std::string_view name, int64_t& v) override {
    if (const Json* j = Take(name)) v = Expect(j->is_number_integer(), name, "a whole number", *j).get<int64_t>();
  }
  void Field(std::string_view name, float& v) override {
    if (const Json* j = Take(name)) v = Expect(j->is_number(), name, "a number", *j).get<float>();
  }
  void Field(std::string_view name, double& v) override {
    if (const Json* j = Take(name)) v = Expect(j->is_number(), name, "a number", *j).get<double>();
  }
  void Field(std::string_view name, std::string& v) override {
    if (const Json* j = Take(name)) v = Expect(j->is_string(), name, "a string", *j).get<std::string>();
  }
  void Field(std::string_view name, Vector2& v) override {
    if (const Json* j = Take(name)) {
      auto n = Numbers(*j, name, 2, "[x, y]");
      v = {n[0], n[1]};
    }
  }
  void Field(std::string_view name, Vector3& v) override {
    if (const Json* j = Take(name)) {
      auto n = Numbers(*j, name, 3, "[x, y, z]");
      v = {n[0], n[1], n[2]};
    }
  }
  void Field(std::string_view name, Vector4& v) override {
    if (const Json* j = Take(name)) {
      auto n = Numbers(*j, name, 4, "[x, y, z, w]");
      v = {n[0], n[1], n[2], n[3]};
    }
  }
  void Field(std::string_view name, Color& v) override {
    if (const Json* j = Take(name)) v = ParseColor(*j, name);
  }
  void Field(std::string_view name, Rect& v) override {
    if (const Json* j = Take(name)) {
      auto n = Numbers(*j, name, 4, "[x, y, width, height]");
      v = Rect{n[0], n[1], n[2], n[3]};
    }
  }
  void EnumField(std::string_view name, int64_t& v, std::span<const EnumMember> members) override {
    const Json* j = Take(name);
    if (!j) return;
    // A member matches by name or by number. With a member "On" of value 1, both "On" and 1 store
    // 1, while a number outside the list is refused.
    for (const EnumMember& m : members) {
      if ((j->is_string() && j->get<std::string>() == m.name) || (j->is_number_integer() && j->get<int64_t>() == m.value)) {
        v = m.value;
        return;
      }
    }
    Fail(name, "is not a member of its enumeration: " + j->dump());
  }
  void ReferenceField(std::string_view name, ReferenceSlot slot) override {
    const Json* j = Take(name);
    if (!j) return;
    PendingReference ref{slot, {}, {}, 0, where_ + "." + FieldWhere(name)};
    if (j->is_null()) {
      // Null needs no target, so the field is cleared at once and nothing is queued.
      slot.set(slot.ref, nullptr);
      return;
    }
    if (j->is_string()) {
      ref.path = j->get<std::string>();
    } else if (j->is_object() && j->contains("path") && (*j)["path"].is_string()) {
      ref.path = (*j)["path"].get<std::string>();
      if (j->contains("component")) {
        if (!(*j)["component"].is_string()) Fail(name, "has a \"component\" that is not a type name");
        ref.component = (*j)["component"].get<std::string>();
      }
      if (j->contains("index")) {
        if (!(*j)["index"].is_number_unsigned()) Fail(name, "has an \"index\" that is not a count");
        ref.index = (*j)["index"].get<int>();
      }
    } else {
      Fail(name, "must be a path, {\"path\", \"component\"} or null, not " + j->dump());
    }
    // The plain string form can name an object but not a component, so it cannot fill a component
    // field; the object form without a "component" fails here as well.
    if (slot.toComponent && ref.component.empty())
      Fail(name, "refers to a component: give {\"path\": ..., \"component\": type}");
    pending_.push_back(std::move(ref));
  }
  void AssetField(std::string_view name, AssetSlot slot) override {
    const Json* j = Take(name);
    if (!j) return;
    if (j->is_null()) {
      slot.set(slot.field, nullptr);
      return;
    }
    Expect(j->is_string(), name, "a package path or null", *j);
    try {
      // The slot casts the untyped pointer back without a check, so the asset has to be loaded
      // with the slot's own type. A load error is rethrown as a template error that adds the
      // field's location.
      slot.set(slot.field, dependencies_.Load(*slot.type, j->get<std::string>()));
    } catch (const std::exception& e) {
      Fail(name, std::string("names an asset that does not load: ") + e.what());
    }
  }
  bool BeginArray(std::string_view name, size_t& size) override {
    const Json* j = Take(name);
    if (!j) return false;
    Expect(j->is_array(), name, "a list", *j);
    // The list sets the length: the caller resizes its vector to it, so an empty list clears the
    // field. The new frame's path is worked out while the parent frame is still on top.
    size = j->size();
    frames_.push_back({j, true, 0, {}, FieldWhere(name)});
    return true;
  }
  void EndArray() override { frames_.pop_back(); }
  bool BeginStruct(std::string_view name) override {
    const Json* j = Take(name);
    if (!j) return false;
    Expect(j->is_object(), name, "an object", *j);
    frames_.push_back({j, false, 0, {}, FieldWhere(name)});
    return true;
  }
  // The check has to wait until the struct's Reflect has asked for its fields, and to run before
  // the frame that recorded them is dropped.
  void EndStruct() override {
    CheckUnknown(frames_.back());
    frames_.pop_back();
  }

 private:
  // One open JSON object or list. Lists use next, the position of the element to hand out; objects
  // use seen, the names asked for so far, whether or not the JSON had them.
  struct Frame {
    const Json* node;
    bool array;
    size_t next;
    std::set<std::string, std::less<>> seen;
    std::string path;
  };

  const Json* Take(std::string_view name) {
    Frame& f = frames_.back();
    if (f.array) {
      // Kept apart from next, which moves on at once: for the third element currentIndex_ is 2 and
      // next becomes 3, and an error must name [2].
      currentIndex_ = f.next;
      return f.next < f.node->size() ? &(*f.node)[f.next++] : nullptr;
    }
    f.seen.insert(std::string(name));
    auto it = f.node->find(std::string(name));
    return it == f.node->end() ? nullptr : &*it;
  }
  // Builds the location from the top frame. For field "left" of the second struct in "items", the
  // list frame has path "items", the struct frame "items[1]", and the result is "items[1].left".
  std::string FieldWhere(std::string_view name) const {
    const Frame& f = frames_.back();
    if (f.array) return f.path + "[" + std::to_string(currentIndex_) + "]";
    return f.path.empty() ? std::string(name) : f.path + "." + std::string(name);
  }
  // If the component declares "color" and the JSON says "colour", seen holds "color" alone, so
  // "colour" is reported instead of being silently ignored.
  void CheckUnknown(const Frame& f) const {
    for (auto it = f.node->begin(); it != f.node->end(); ++it)
      if (!f.seen.count(it.key()))
        throw TemplateError(where_ + (f.path.empty() ? "" : "." + f.path) + ": unknown field \"" + it.key() + "\"");
  }
  [[noreturn]] void Fail(std::string_view name, const std::string& what) const {
    throw TemplateError(where_ + "." + FieldWhere(name) + " " + what);
  }
  const Json& Expect(bool ok, std::string_view name, const char* expected, const Json& j) const {
    if (!ok) Fail(name, std::string("must be ") + expected + ", not " + j.dump());
    return j;
  }
  std::vector<float> Numbers(const Json& j, std::string_view name, size_t count, const char* form) const {
    if (!j.is_array() || j.size() != count) Fail(name, std::string("must be ") + form + ", not " + j.dump());
    std::vector<float> out;
    for (const Json& n : j) {
      if (!n.is_number()) Fail(name, std::string("must be ") + form + ", not " + j.dump());
      out.push_back(n.get<float>());
    }
    return out;
  }
  Color ParseColor(const Json& j, std::string_view name) const {
    if (j.is_string()) {
      const std::string text = j.get<std::string>();
      // The digits are checked before std::stoi sees them, because it would accept a sign or stop
      // quietly at a bad character.
      if ((text.size() == 7 || text.size() == 9) && text[0] == '#' &&
          text.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos) {
        // Two hex digits scaled to 0..1: "#ff8000" gives 1, 128/255 (about 0.502) and 0, and its
        // seven characters mean alpha 1.
        auto channel = [&](size_t at) { return float(std::stoi(text.substr(at, 2), nullptr, 16)) / 255.0f; };
        return Color{channel(1), channel(3), channel(5), text.size() == 9 ? channel(7) : 1.0f};
      }
    } else if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
      auto n = Numbers(j, name, j.size(), "[r, g, b, a]");
      // List values are taken as they stand, neither divided by 255 nor clamped; a list of three
      // gets alpha 1.
      return Color{n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f};
    }
    Fail(name, "must be [r, g, b, a] or \"#rrggbbaa\", not " + j.dump());
  }

  std::string where_;
  AssetDependencies& dependencies_;
  std::vector<PendingReference>& pending_;
  std::vector<Frame> frames_;
  size_t currentIndex_ = 0;
};

// Templates being read on this thread, innermost first, chained through the readers' frames: a
// template that includes itself would never end. A plain pointer, because a thread_local with a
// destructor is registered under the dynamic loader's lock, which a library opening on another
// thread holds for as long as it loads.
struct ReadingTemplate {
  const std::string& path;
  const ReadingTemplate* outer;
};
// Head of the chain on this thread. Its entries live on the stack of the running Parse calls, so a
// Parse must unlink its own before it returns or throws.
thread_local const ReadingTemplate* tReading = nullptr;

// Serves one root: pending_ is not cleared after use. References are therefore looked up inside
// their own root, and one root of a scene cannot refer into another.
class TemplateReader {
 public:
  TemplateReader(std::string sourceName, AssetDependencies& dependencies)
      : source_(std::move(sourceName)), dependencies_(dependencies) {}

  std::unique_ptr<SceneObject> ReadRoot(const Json& node) {
    std::unique_ptr<SceneObject> root = ReadNode(node, nullptr, "");
    ResolveReferences(*root);
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& where, const std::string& what) const {
    throw TemplateError("[Template] " + source_ + ": " + (where.empty() ? "root" : where) + ": " + what);
  }

  // Null means the key is absent. A JSON null is a present member, so "name": null fails the type
  // check rather than counting as missing.
  static const Json* Member(const Json& node, const char* key) {
    auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
  }

  void CheckKeys(const Json& node, const std::string& where) const {
    static const std::set<std::string> kKeys = {"name", "active", "layer", "transform", "rectTransform",
                                                "components", "children", "template"};
    for (auto it = node.begin(); it != node.end(); ++it)
      if (!kKeys.count(it.key())) Fail(where, "unknown key \"" + it.key() + "\"");
  }

  std::vector<float> Numbers(const Json& j, size_t count, const std::string& where, const char* key) const {
    if (!j.is_array() || j.size() != count) Fail(where, std::string("\"") + key + "\" must list " + std::to_string(count) + " numbers");
    std::vector<float> out;
    for (const Json& n : j) {
      if (!n.is_number()) Fail(where, std::string("\"") + key + "\" must list numbers");
      out.push_back(n.get<float>());
    }
    return out;
  }

  // Keys that are absent leave the object alone, which lets a node override parts of a nested
  // copy's transform and keep the rest.
  void ApplyTransform(SceneObject& object, const Json& node, const std::string& where) const {
    if (const Json* t = Member(node, "transform")) {
      if (!t->is_object()) Fail(where, "\"transform\" must be an object");
      Transform& tr = *object.transform();
      for (auto it = t->begin(); it != t->end(); ++it) {
        if (it.key() == "position") { auto n = Numbers(*it, 3, where, "position"); tr.SetLocalPosition({n[0], n[1], n[2]}); }
        else if (it.key() == "rotation") { tr.SetLocalRotation(Numbers(Json::array({*it}), 1, where, "rotation")[0]); }
        else if (it.key() == "scale") { auto n = Numbers(*it, 3, where, "scale"); tr.SetLocalScale({n[0], n[1], n[2]}); }
        else Fail(where, "unknown transform key \"" + it.key() + "\"");
      }
    }
    if (const Json* t = Member(node, "rectTransform")) {
      if (!t->is_object()) Fail(where, "\"rectTransform\" must be an object");
      RectTransform* rt = object.rectTransform();
      if (!rt) Fail(where, "\"rectTransform\" on an object whose template has a plain transform");
      auto vec2 = [&](const char* key, void (RectTransform::*set)(Vector2)) {
        if (const Json* v = Member(*t, key)) { auto n = Numbers(*v, 2, where, key); (rt->*set)({n[0], n[1]}); }
      };
      // The setters below look keys up by name in a fixed order, whatever order the JSON has them
      // in, so unknown keys need this pass of their own.
      for (auto it = t->begin(); it != t->end(); ++it) {
        static const std::set<std::string> kRectKeys = {"anchorMin", "anchorMax", "pivot", "sizeDelta",
                                                        "anchoredPosition", "z", "rotation", "scale"};
        if (!kRectKeys.count(it.key())) Fail(where, "unknown rectTransform key \"" + it.key() + "\"");
      }
      // Anchors, pivot and size first: the anchored position is relative to them.
      vec2("anchorMin", &RectTransform::SetAnchorMin);
      vec2("anchorMax", &RectTransform::SetAnchorMax);
      vec2("pivot", &RectTransform::SetPivot);
      vec2("sizeDelta", &RectTransform::SetSizeDelta);
      vec2("anchoredPosition", &RectTransform::SetAnchoredPosition);
      if (const Json* z = Member(*t, "z")) {
        // SetLocalPosition takes x, y and z together, so x and y are read back and kept. Doing
        // this after the anchored position keeps the values that step left.
        Vector3 p = rt->localPosition();
        rt->SetLocalPosition({p.x, p.y, Numbers(Json::array({*z}), 1, where, "z")[0]});
      }
      if (const Json* r = Member(*t, "rotation")) rt->SetLocalRotation(Numbers(Json::array({*r}), 1, where, "rotation")[0]);
      if (const Json* s = Member(*t, "scale")) { auto n = Numbers(*s, 3, where, "scale"); rt->SetLocalScale({n[0], n[1], n[2]}); }
    }
  }

  std::unique_ptr<SceneObject> NestedCopy(const std::string& path, const std::string& where) {
    // The chain includes the template being read now. If A nests B and B nests A, reading B finds
    // A further out and stops before loading it again.
    for (const ReadingTemplate* reading = tReading; reading; reading = reading->outer)
      if (reading->path == path) Fail(where, "template " + path + " includes itself");
    std::shared_ptr<Template> nested;
    try {
      nested = dependencies_.Load<Template>(path);
    } catch (const std::exception& e) {
      Fail(where, std::string("nested template does not load: ") + e.what());
    }
    if (!nested->root()) Fail(where, "nested template " + path + " is empty");
    // The loaded template is left untouched and the node gets its own copy. Of a scene with
    // several roots, the first is copied.
    return TemplateCloner::CloneTree(*nested->root());
  }

  // Builds the node under parent (a free root when parent is null) and returns the free root.
  std::unique_ptr<SceneObject> ReadNode(const Json& node, SceneObject* parent, const std::string& parentWhere) {
    if (!node.is_object()) Fail(parentWhere, "an object node must be a JSON object");
    const Json* nameJson = Member(node, "name");
    const Json* templateJson = Member(node, "template");
    std::string name;
    if (nameJson) {
      if (!nameJson->is_string()) Fail(parentWhere, "\"name\" must be a string");
      name = nameJson->get<std::string>();
    } else if (!templateJson) {
      Fail(parentWhere, "an object needs a \"name\"");
    }
    // A nested template without a name of its own is named by its copy, known once it loads.
    std::string where = !nameJson ? parentWhere : parentWhere.empty() ? name : parentWhere + "/" + name;
    CheckKeys(node, where);

    // Set for a node without a parent. Otherwise the parent owns the object, the function returns
    // null, and the recursive calls below can ignore the result.
    std::unique_ptr<SceneObject> freeRoot;
    SceneObject* object = nullptr;
    if (templateJson) {
      if (!templateJson->is_string()) Fail(where, "\"template\" must be a package path");
      std::unique_ptr<SceneObject> copy = NestedCopy(templateJson->get<std::string>(), where);
      if (nameJson) copy->SetName(name);
      else where = parentWhere.empty() ? copy->name() : parentWhere + "/" + copy->name();
      object = copy.get();
      if (parent) SceneObject::Adopt(std::move(copy), parent, false);
      else freeRoot = std::move(copy);
    } else {
      // Decided at creation from the presence of the key, because ApplyTransform can fill a
      // rectangle but not turn a plain transform into one. A child does not inherit the kind from
      // its parent.
      const TransformKind kind = Member(node, "rectTransform") ? TransformKind::Rect : TransformKind::Plain;
      if (parent) {
        object = SceneObject::Create(name, parent, kind);
      } else {
        freeRoot = SceneObject::CreateFree(name, kind);
        object = freeRoot.get();
      }
    }
    if (const Json* active = Member(node, "active")) {
      if (!active->is_boolean()) Fail(where, "\"active\" must be true or false");
      object->SetActive(active->get<bool>());
    }
    if (const Json* layer = Member(node, "layer")) {
      if (!layer->is_number_integer()) Fail(where, "\"layer\" must be a whole number");
      object->SetLayer(layer->get<int>());
    }
    ApplyTransform(*object, node, where);

    if (const Json* components = Member(node, "components")) {
      if (!components->is_array()) Fail(where, "\"components\" must be a list");
      for (const Json& c : *components) ReadComponent(*object, c, where);
    }
    if (const Json* children = Member(node, "children")) {
      if (!children->is_array()) Fail(where, "\"children\" must be a list");
      for (const Json& child : *children) ReadNode(child, object, where);
    }
    return freeRoot;
  }

  void ReadComponent(SceneObject& object, const Json& c, const std::string& where) {
    if (!c.is_object()) Fail(where, "a component must be a JSON object");
    const Json* type = Member(c, "type");
    if (!type || !type->is_string()) Fail(where, "a component needs a \"type\"");
    const std::string typeName = type->get<std::string>();
    for (auto it = c.begin(); it != c.end(); ++it)
      if (it.key() != "type" && it.key() != "enabled" && it.key() != "fields")
        Fail(where, typeName + ": unknown key \"" + it.key() + "\"");
    const ComponentType* registered = ComponentRegistry::Find(typeName);
    if (!registered) Fail(where, "unknown component type \"" + typeName + "\"");
    // Added before its fields are read, since Reflect needs a live component. Without "fields",
    // Reflect is not called and the component keeps its defaults.
    Component* component = registered->add(object);
    if (const Json* enabled = Member(c, "enabled")) {
      if (!enabled->is_boolean()) Fail(where, typeName + ": \"enabled\" must be true or false");
      component->SetEnabled(enabled->get<bool>());
    }
    if (const Json* fields = Member(c, "fields")) {
      if (!fields->is_object()) Fail(where, typeName + ": \"fields\" must be an object");
      JsonFieldReader reader(*fields, "[Template] " + source_ + ": " + (where.empty() ? "root" : where) + ": " + typeName,
                             dependencies_, pending_);
      component->Reflect(reader);
      // Has to follow Reflect: before it no name has been asked for, and every key present would
      // be reported as unknown.
      reader.Finish();
    }
  }

  void ResolveReferences(SceneObject& root) {
    for (const PendingReference& ref : pending_) {
      SceneObject* target = ref.path.empty() ? &root : root.Find(ref.path);
      if (!target) throw TemplateError(RefWhere(ref) + " refers to \"" + ref.path + "\", which is not in the template");
      Object* pointee = target;
      if (!ref.component.empty()) {
        pointee = nullptr;
        int seen = 0;
        for (size_t i = 0; i < target->componentCount(); ++i) {
          Component* c = target->GetComponentAt(i);
          // The count moves only on a type match. For index 1 and the types A, B, A, the first A
          // compares 0 and raises seen to 1, B is skipped, and the last A matches.
          if (c->TypeName() == ref.component && seen++ == ref.index) {
            pointee = c;
            break;
          }
        }
        if (!pointee)
          throw TemplateError(RefWhere(ref) + " refers to " + ref.component + " on \"" + ref.path + "\", which has none");
      }
      // The slot tests the real type of the target. It refuses a component of another class, and a
      // component given to a field that holds an object.
      if (!ref.slot.set(ref.slot.ref, pointee))
        throw TemplateError(RefWhere(ref) + " refers to \"" + ref.path + "\"" +
                            (ref.component.empty() ? "" : " " + ref.component) + ", which is not of the field's type");
    }
  }
  std::string RefWhere(const PendingReference& ref) const { return ref.where; }

 public:
  std::vector<PendingReference> pending_;

 private:
  std::string source_;
  AssetDependencies& dependencies_;
};

}  // namespace

// name_ is computed from path_, since the parameter has been moved from. This relies on path_
// being declared before name_ in the class.
Template::Template(std::string path, std::vector<std::unique_ptr<SceneObject>> roots)
    : path_(std::move(path)), name_(AssetNameOf(path_)), roots_(std::move(roots)) {}

Template::~Template() = default;

std::shared_ptr<Template> Template::Parse(std::string_view json, const std::string& sourceName,
                                          AssetDependencies& dependencies) {
  Json doc = ParseJsonDocument<Json>(json);
  if (doc.is_discarded() || !doc.is_object()) throw InvalidDataError("[Template] " + sourceName + ": not a JSON object");
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (it.key() != "format" && it.key() != "formatVersion" && it.key() != "root" && it.key() != "roots")
      throw InvalidDataError("[Template] " + sourceName + ": unknown key \"" + it.key() + "\"");
  if (doc.contains("format") && doc["format"] != "nv1-template")
    throw InvalidDataError("[Template] " + sourceName + ": format is not nv1-template");
  if (doc.contains("formatVersion") && doc["formatVersion"] != 1)
    throw InvalidDataError("[Template] " + sourceName + ": unsupported formatVersion");
  // These point into doc, so doc must not change while they are in use. Indexing a missing key
  // would insert it, which is why each lookup follows a contains check.
  std::vector<const Json*> nodes;
  // When both keys are given, "root" comes first and is what Template::root() returns.
  if (doc.contains("root")) nodes.push_back(&doc["root"]);
  if (doc.contains("roots")) {
    if (!doc["roots"].is_array()) throw InvalidDataError("[Template] " + sourceName + ": \"roots\" must be a list");
    for (const Json& node : doc["roots"]) nodes.push_back(&node);
  }
  if (nodes.empty()) throw InvalidDataError("[Template] " + sourceName + ": no \"root\"");

  const ReadingTemplate reading{sourceName, tReading};
  tReading = &reading;
  // Unlinks on a throw as well; otherwise tReading would be left pointing at a dead stack frame.
  struct PopGuard {
    const ReadingTemplate* outer;
    ~PopGuard() { tReading = outer; }
  } pop{reading.outer};
  std::vector<std::unique_ptr<SceneObject>> roots;
  for (const Json* node : nodes) {
    TemplateReader reader(sourceName, dependencies);
    roots.push_back(reader.ReadRoot(*node));
  }
  return std::make_shared<Template>(sourceName, std::move(roots));
}

// The bytes are viewed in place, not copied. The entry's path becomes the source name, and that is
// what a nested "template" value is compared with to find a loop.
std::shared_ptr<Template> AssetTraits<Template>::Load(const AssetLoadRequest& request) {
  return Template::Parse(std::string_view(reinterpret_cast<const char*>(request.bytes.data()), request.bytes.size()),
                         request.entry.path, request.dependencies);
}

}  // namespace nv1
