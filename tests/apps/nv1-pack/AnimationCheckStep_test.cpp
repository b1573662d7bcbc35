// Every animation template is checked when the package is built: it loads with the game's
// components, draws only on leaves, keeps containers at identity, gives every drawn node its
// node state and the flash material, lasts its timeline's frames and loops where it plays
// looping. A broken template fails the build naming the template and the rule.
#include "apps/nv1-pack/AnimationCheckStep.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "apps/nv1-pack/PackPipeline.h"
#include "engine/assets/PackageFixture.h"

namespace nv1::pack {
namespace {

namespace fs = std::filesystem;

// Gives each test its own copy of the fixture content, so it can damage files on disk and pack
// them. Read and Write take paths relative to the root of that copy.
class AnimationCheckStepTest : public nv1::testing::PackageFixture {
 protected:
  void SetUp() override {
    // The base fixture has to be set up explicitly, since this override replaces its SetUp. The
    // copy below sets no overwrite option, so it throws if a file is already there.
    nv1::testing::PackageFixture::SetUp();
    fs::copy(fs::path(NV1_FIXTURES_DIR) / "anim/content", content_.path(), fs::copy_options::recursive);
  }
  // Runs the full pipeline rather than the check alone, so a broken template has to stop a whole
  // build. The outcome is read from the result's ok and error.
  PackResult Pack() {
    PackOptions options;
    options.content = content_.path();
    options.out = out_.path() / "package";
    return PackPipeline::Run(options);
  }
  nlohmann::json Read(const std::string& relative) const {
    return nlohmann::json::parse(testing::ReadText(content_.path() / relative));
  }
  void Write(const std::string& relative, const nlohmann::json& doc) const { content_.Write(relative, doc.dump(1)); }

  nv1::testing::TempDirectory content_;
  nv1::testing::TempDirectory out_;
};

TEST_F(AnimationCheckStepTest, FixtureTemplatesPass) {
  PackResult result = Pack();
  ASSERT_TRUE(result.ok) << result.error;
  bool reported = false;
  // The count is that of the fixture content, so adding or removing a fixture template means
  // changing it here.
  for (const std::string& line : result.report) reported = reported || line.starts_with("animations: 25 templates");
  EXPECT_TRUE(reported);
}

TEST_F(AnimationCheckStepTest, BrokenTemplatesFailNamingTheTemplateAndTheRule) {
  // In this template root.children[0] is body, whose children are arm at 0 and head at 1. In head,
  // component 0 draws the sprite and component 1 is the node state.
  const std::string tree = "anim/templates/mov_fixture_tree.json";
  struct Case {
    const char* what;
    std::string file;
    std::function<void(nlohmann::json&)> damage;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"unknown component", tree, [](nlohmann::json& t) { t["root"]["components"].push_back({{"type", "NoSuchThing"}}); },
       "does not load"},
      {"drawn node below a sprite", tree,
       [](nlohmann::json& t) {
         // Hangs a copy of head below arm, while head itself stays where it was.
         auto& arm = t["root"]["children"][0]["children"][0];
         arm["children"] = nlohmann::json::array({t["root"]["children"][0]["children"][1]});
       },
       "body/arm: a sprite node has drawn nodes below it"},
      {"moved container", tree, [](nlohmann::json& t) { t["root"]["children"][0]["transform"]["position"] = {3, 0, 0}; },
       "body: a container's transform is not identity"},
      {"sprite on the root", tree,
       [](nlohmann::json& t) { t["root"]["components"].push_back(t["root"]["children"][0]["children"][0]["components"][0]); },
       "the root carries a sprite renderer"},
      {"drawn node without node state", tree,
       [](nlohmann::json& t) { t["root"]["children"][0]["children"][1]["components"].erase(1); },
       "body/head: a drawn node without QxFlashNodeState"},
      {"default material", tree,
       [](nlohmann::json& t) { t["root"]["children"][0]["children"][1]["components"][0]["fields"].erase("material"); },
       "body/head: a drawn node without the flash sprite material"},
      {"clip length", "anim/controllers/mov_fixture_tree.json", [](nlohmann::json& c) { c["clips"][0]["length"] = 0.5; },
       "lasts 0.5"},
      {"loop flag", "anim/controllers/mov_stand_char1.json", [](nlohmann::json& c) { c["clips"][0]["loop"] = false; },
       "plays looping but has no loop flag"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    const nlohmann::json original = Read(k.file);
    nlohmann::json damaged = original;
    k.damage(damaged);
    Write(k.file, damaged);
    PackResult result = Pack();
    EXPECT_FALSE(result.ok);
    // The error names the template by its package path, even when the damage is in a controller
    // file as in the last two cases.
    EXPECT_NE(result.error.find("Assets/QxRes/FlashGO_nv1/"), std::string::npos) << result.error;
    EXPECT_NE(result.error.find(k.expected), std::string::npos) << result.error;
    // Several cases damage the same file, so it is restored before the next one. EXPECT, unlike
    // ASSERT, lets the loop get here after a failed comparison.
    Write(k.file, original);
  }
}

}  // namespace
}  // namespace nv1::pack
