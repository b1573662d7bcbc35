/*
 * Compiles small JSON layouts and compares the resulting node tree, or the error, with values
 * worked out by hand. A test parses a recipe and passes it through `Root`, which compiles it
 * against a library and returns the tree below "root"; the tests then read rect transforms,
 * components and children from that tree. The default library is built anew for each call, so
 * tests share no state, and a test that needs other recipes changes its own copy first. Layouts
 * that cannot be compiled must throw a `PackError` naming the recipe and the problem.
 */
#include "apps/nv1-pack/ui/UiRecipe.h"

#include <gtest/gtest.h>

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {
namespace {

using Json = nlohmann::ordered_json;

// "title" builds on "text": it keeps the colour and replaces the size 24 by 32. The button's
// `params` are defaults that an instance can replace through "with", and "@.:Image" points at the
// Image of the widget's own node, wherever the instance is placed.
UiLibrary Library() {
  UiLibrary library;
  library.Add(Json::parse(R"({
    "styles": { "text": { "fontSize": 24, "color": "#000000ff" }, "title": { "base": "text", "fontSize": 32, "fontStyle": "Bold" } },
    "widgets": { "button": { "params": { "sprite": "bt_ok", "w": 160 },
                             "node": { "rect": [0, 0, "{w}", 64], "Image": { "sprite": "{sprite}" }, "Button": { "targetGraphic": "@.:Image" },
                                       "children": [ { "name": "Label", "anchor": "stretch", "Text": { "style": "text" } } ] } } } })"),
              "_lib.json");
  return library;
}

// Returns a copy, because the compiled document is a temporary that ends with this line. The name
// "ui/Test.json" is what the failure test looks for in messages.
Json Root(const Json& recipe, const UiLibrary& library = Library()) {
  return UiRecipe::Compile(recipe, library, "ui/Test.json")["root"];
}

// The engine's rect transform fields of a node found by its path of names.
Json RectAt(const Json& root, std::initializer_list<const char*> path) {
  // Walks by pointer, so no subtree is copied. The nodes are const, and nlohmann's const
  // `operator[]` needs its key to exist, so a path may only pass through nodes that have
  // "children".
  const Json* node = &root;
  for (const char* name : path) {
    const Json* next = nullptr;
    for (const Json& child : (*node)["children"])
      if (child["name"] == name) next = &child;
    // A wrong path gives a null value, so the caller's comparisons fail with the expected numbers
    // instead of crashing.
    if (!next) return Json();
    node = next;
  }
  return (*node)["rectTransform"];
}

// Rects are written from the parent's top left with y downwards, while the compiled positions run
// upwards from the anchor. BottomRight shows the sum: its centre is 1036 + 50 = 1086 and 590 + 25
// = 615, the anchor is the corner (1136, 640), so the position is (1086 - 1136, 640 - 615) = (-50,
// 25).
TEST(UiRecipe, TopLeftRectsBecomeAnchorsPivotsAndPositionsOfTheParentsCorner) {
  Json root = Root(Json::parse(R"({ "design": [1136, 640], "root": { "name": "Screen", "children": [
    { "name": "TopLeft", "rect": [10, 20, 100, 50] },
    { "name": "Centred", "anchor": "center", "rect": [518, 295, 100, 50] },
    { "name": "BottomRight", "anchor": "bottom-right", "pivot": [0.5, 0.5], "rect": [1036, 590, 100, 50] },
    { "name": "Fill", "anchor": "stretch" },
    { "name": "Inset", "anchor": "stretch", "rect": [10, 20, 1116, 600] } ] } })"));
  EXPECT_EQ(root["rectTransform"]["sizeDelta"], Json::array({1136, 640})) << "a root without a rect has the design size";
  // For a stretched node `size` is the difference from the parent: Inset has 1116 - 1136 = -20 and
  // 600 - 640 = -40. Its margins are equal on opposite sides, so its position stays 0. nlohmann
  // compares numbers by value, so a compiled 0.0 equals the 0 written here.
  struct Row { const char* name; Json anchorMin, anchorMax, pivot, position, size; } rows[] = {
      {"TopLeft", {0, 1}, {0, 1}, {0, 1}, {10, -20}, {100, 50}},
      {"Centred", {0.5, 0.5}, {0.5, 0.5}, {0.5, 0.5}, {0, 0}, {100, 50}},
      {"BottomRight", {1, 0}, {1, 0}, {0.5, 0.5}, {-50, 25}, {100, 50}},
      {"Fill", {0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {0, 0}},
      {"Inset", {0, 0}, {1, 1}, {0.5, 0.5}, {0, 0}, {-20, -40}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    Json rt = RectAt(root, {row.name});
    EXPECT_EQ(rt["anchorMin"], row.anchorMin);
    EXPECT_EQ(rt["anchorMax"], row.anchorMax);
    EXPECT_EQ(rt["pivot"], row.pivot);
    EXPECT_EQ(rt["anchoredPosition"], row.position);
    EXPECT_EQ(rt["sizeDelta"], row.size);
  }
}

TEST(UiRecipe, WidgetsStylesSpritesAndReferencesByUniqueName) {
  Json root = Root(Json::parse(R"({ "root": { "name": "Dialog",
    "Holder": { "ok": "@Ok:Button", "panel": "@Panel", "label": "@Ok/Label:Text", "self": "@", "mail": "@@home" },
    "children": [ { "name": "Panel", "rect": [0, 0, 480, 280], "children": [
      { "name": "Ok", "use": "button", "with": { "sprite": "bt_yes" }, "rect": [160, 200, 160, 64],
        "Image": { "color": "#ff0000ff" } } ] } ] } })"));
  const Json& holder = root["components"][0];
  EXPECT_EQ(holder["type"], "Holder");
  // A name is found at any depth and becomes a path below the root, without the root's own name.
  // With a component after the colon the result is an object; without one, as for "@Panel", it is
  // the plain path.
  EXPECT_EQ(holder["fields"]["ok"], (Json{{"path", "Panel/Ok"}, {"component", "Button"}}));
  EXPECT_EQ(holder["fields"]["panel"], "Panel");
  EXPECT_EQ(holder["fields"]["label"], (Json{{"path", "Panel/Ok/Label"}, {"component", "Text"}}));
  EXPECT_EQ(holder["fields"]["self"], "");
  // A doubled "@" is an escape: one is dropped and the rest stays ordinary text, so "home" is not
  // looked up as a node.
  EXPECT_EQ(holder["fields"]["mail"], "@home");

  const Json& ok = root["children"][0]["children"][0];
  EXPECT_EQ(ok["rectTransform"]["anchoredPosition"], Json::array({160, -200})) << "the instance's rect wins";
  EXPECT_EQ(ok["components"][0]["type"], "Image");
  // A bare sprite name becomes a full path in the EN image folder. The name itself comes from
  // "with", in place of the default bt_ok.
  EXPECT_EQ(ok["components"][0]["fields"]["sprite"], "Assets/QxRes/UIImage/EN/bt_yes.png");
  EXPECT_EQ(ok["components"][0]["fields"]["color"], "#ff0000ff") << "the instance's fields merge into the widget's";
  EXPECT_EQ(ok["components"][1]["fields"]["targetGraphic"], (Json{{"path", "Panel/Ok"}, {"component", "Image"}}));
  // Compares the whole object, so it also shows that the "style" key is gone once its fields are
  // filled in.
  EXPECT_EQ(ok["children"][0]["components"][0]["fields"], (Json{{"fontSize", 24}, {"color", "#000000ff"}}));
}

TEST(UiRecipe, RepeatsNumberTheirCopiesAndStepTheirRects) {
  Json root = Root(Json::parse(R"({ "root": { "name": "Row", "children": [
    { "name": "Star{i}", "repeat": { "count": 3, "step": [36, 0] }, "rect": [4, 2, 32, 32] } ] } })"));
  ASSERT_EQ(root["children"].size(), 3u);
  // "{i}" counts from 1, so the copy at index 2 is Star3. It is moved two steps: 4 + 2 * 36 = 76.
  EXPECT_EQ(root["children"][2]["name"], "Star3");
  EXPECT_EQ(root["children"][2]["rectTransform"]["anchoredPosition"], Json::array({76, -2}));
}

TEST(UiRecipe, NestedRecipesAreCopiedWithTheirFieldsOverridden) {
  UiLibrary library = Library();
  Json row = Json::parse(R"({ "root": { "name": "Row", "rect": [0, 0, 300, 40], "children": [
    { "name": "Caption", "rect": [0, 0, 300, 40], "Text": { "style": "title", "text": "A" } } ] } })");
  // Returns a pointer to `row`, which therefore has to outlive the compile. Null means that no
  // recipe has this name; the node then keeps a "template" with a prefab path, as "Other" shows
  // below.
  library.recipe = [&](const std::string& name) -> const Json* { return name == "Row" ? &row : nullptr; };
  Json root = Root(Json::parse(R"({ "root": { "name": "List", "children": [
    { "name": "First", "template": "Row", "rect": [0, 40, 300, 40], "override": { "@Caption": { "Text": { "fontSize": 20 } } } },
    { "name": "Other", "template": "Nv1HandWritten" } ] } })"), library);
  const Json& first = root["children"][0];
  EXPECT_EQ(first["name"], "First");
  EXPECT_FALSE(first.contains("template")) << "a recipe is copied in, not nested";
  EXPECT_EQ(first["rectTransform"]["anchoredPosition"], Json::array({0, -40}));
  const Json& text = first["children"][0]["components"][0]["fields"];
  // Three layers meet here: 24 from "text", 32 from "title", and 20 from the override, which wins.
  EXPECT_EQ(text["fontSize"], 20);
  EXPECT_EQ(text["fontStyle"], "Bold") << "the copy keeps its other fields";
  EXPECT_EQ(text["text"], "A");
  EXPECT_EQ(root["children"][1]["template"], "Assets/QxRes/Prefabs/Nv1/Nv1HandWritten.prefab");
}

TEST(UiRecipe, LayoutsThatCannotBeWrittenNameTheRecipeAndTheNode) {
  // Each message is a fragment that the error must contain. In the case of B/C, node B has neither
  // a rect nor a stretch anchor, so there is no parent size from which to work out a centred
  // position.
  struct Case { const char* recipe; const char* message; } cases[] = {
      {R"({ "root": { "name": "A", "children": [ { "name": "B" }, { "name": "B" } ], "Holder": { "b": "@B" } } })",
       "is not unique: 2 nodes are named B (B, B)"},
      {R"({ "root": { "name": "A", "Holder": { "b": "@Nowhere" } } })", "@Nowhere names no node"},
      {R"({ "root": { "name": "A", "children": [ { "name": "B", "use": "slider" } ] } })", "root/B: unknown widget \"slider\""},
      {R"({ "root": { "name": "A", "children": [ { "name": "B", "use": "button", "with": { "colour": 1 } } ] } })",
       "has no parameter \"colour\""},
      {R"({ "root": { "name": "A", "Text": { "style": "heading" } } })", "unknown style \"heading\""},
      {R"({ "root": { "name": "A", "children": [ { "name": "B", "children": [ { "name": "C", "anchor": "center", "rect": [0, 0, 1, 1] } ] } ] } })",
       "B/C: a rect anchored elsewhere than top-left needs a parent of known size"},
      {R"({ "root": { "name": "A", "children": [ { "name": "B", "anchor": "middle" } ] } })", "unknown anchor \"middle\""},
      {R"({ "root": { "name": "A", "children": [ { "name": "B", "template": "Other", "override": { "@C": {} } } ] } })",
       "\"override\" needs a template written as a recipe"},
      {R"({ "root": { "name": "A", "colour": 1 } })", "unknown key \"colour\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recipe);
    try {
      // The result is dropped, since only the exception matters. An exception of another type than
      // `PackError` is not caught here and fails the test.
      Root(Json::parse(c.recipe));
      ADD_FAILURE() << "compiled";
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find("ui/Test.json"), std::string::npos) << e.what();
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nv1::pack
