/*
 * Checks the rules of package.json as plain text functions, without packing anything: how a
 * pattern selects file names, how a target path is built from a source path, and which malformed
 * rules are refused. The tests are tables of cases, so a new rule usually needs just a new row.
 */
#include "apps/nv1-pack/PackRules.h"

#include <gtest/gtest.h>

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {
namespace {

// A pattern must cover the whole name and is case-sensitive; "*" may stand for nothing, "?" for
// exactly one character. In "*a*b" against "xxaxxbxb" the second star must run past the first b to
// reach the last one.
TEST(PackRules, FileNamePatterns) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.png", "bt_ok.png", true},       {"*.png", "bt_ok.png.meta.json", false},
      {"*.png", "png", false},            {"Localizable.strings", "Localizable.strings", true},
      {"Localizable.strings", "localizable.strings", false},
      {"t?.json", "t1.json", true},       {"t?.json", "t12.json", false},
      {"*a*b", "xxaxxbxb", true},         {"*", "", true},
  };
  for (const Case& c : cases) EXPECT_EQ(PackRules::Matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

// {name} drops the extension and {file} keeps it. With no folder, {dir} vanishes together with its
// slash, so "Panel.json" gives "Nv1/Panel.prefab" and not a double slash.
TEST(PackRules, TargetPlaceholders) {
  struct Case {
    const char* to;
    const char* relative;
    const char* expanded;
  };
  const Case cases[] = {
      {"Assets/QxRes/UIImage/{dir}/{name}.png", "EN/bt_ok.png", "Assets/QxRes/UIImage/EN/bt_ok.png"},
      {"Assets/QxRes/Prefabs/Nv1/{dir}/{name}.prefab", "Panel.json", "Assets/QxRes/Prefabs/Nv1/Panel.prefab"},
      {"Assets/QxRes/GameData/{dir}/{file}.bytes", "EN/Localizable.strings", "Assets/QxRes/GameData/EN/Localizable.strings.bytes"},
      {"{name}", "deep/er/QxSO_InitInfo_1.json", "QxSO_InitInfo_1"},
  };
  for (const Case& c : cases) EXPECT_EQ(PackRules::Expand(c.to, c.relative), c.expanded) << c.to;
}

TEST(PackRules, MalformedRulesNameTheFileAndTheRule) {
  struct Case {
    const char* text;
    const char* message;
  };
  // Among the fallback cases, x is accepted as another listed font and w is refused, and a font
  // may not name itself.
  const Case cases[] = {
      {"[]", "package.json: not a JSON object"},
      {R"({"assets": {}})", "\"assets\" must be a list"},
      {R"({"assets": [{"from": "a", "match": "*", "kind": "text"}]})", "package.json assets[0]: \"to\" is missing"},
      {R"({"fonts": [{"to": "x", "system": "/y", "face": -1}]})", "fonts[0]: \"face\" must be a face number"},
      {R"({"fonts": [{"to": "x", "system": "/y", "fallbacks": "z"}]})", "fonts[0]: \"fallbacks\" must be a list of font paths"},
      {R"({"fonts": [{"to": "x", "system": "/y", "fallbacks": [""]}]})", "fonts[0]: \"fallbacks\" must be a list of font paths"},
      {R"({"fonts": [{"to": "x", "system": "/y"}, {"to": "z", "system": "/y", "fallbacks": ["x", "w"]}]})",
       "package.json fonts[1]: fallback w is not another font of the list"},
      {R"({"fonts": [{"to": "x", "system": "/y", "fallbacks": ["x"]}]})", "fonts[0]: fallback x is not another font"},
      {R"({"screen": {"layers": [[1136, 640]]}})", "package.json screen: needs \"largest\""},
      {R"({"screen": {"largest": [2340]}})", "screen largest: must be [width, height] above 0"},
      {R"({"screen": {"largest": [2340, 1080], "layers": [[1136, 0]]}})", "screen layers[0]: must be [width, height] above 0"},
  };
  for (const Case& c : cases) {
    try {
      PackRules::Parse(c.text, "package.json");
      // Reached only when Parse accepts the text. An exception of another type is not caught here
      // and fails the test as well.
      ADD_FAILURE() << c.text;
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nv1::pack
