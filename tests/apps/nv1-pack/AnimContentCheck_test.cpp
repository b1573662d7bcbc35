/*
 * Tests the animation content rules on the demo game's own data. TheDemo loads and bakes the
 * animations once and keeps their facts, the requirements drawn from the tables and the known
 * paths as one shared constant. The first test expects that data to pass. The broken-case test
 * copies it, changes one thing per case and looks for the expected words in the thrown PackError.
 * The last two tests leave the animations alone and edit freshly loaded tables, to see how a
 * changed skill row alters what AnimContentCheck::Require asks for or refuses.
 */
#include "apps/nv1-pack/anim/AnimContentCheck.h"

#include <gtest/gtest.h>

#include <functional>

#include "apps/nv1-pack/PackContext.h"
#include "apps/nv1-pack/anim/AnimBaker.h"
#include "apps/nv1-pack/anim/AnimLibrary.h"
#include "src/app/QxUtility.h"

namespace nv1::pack::anim {
namespace {

using Json = nlohmann::ordered_json;

// The demo's animations as the package holds them, the rules its tables ask for, and the paths
// of its sprites and of every sound the rules name.
struct Demo {
  std::vector<TemplateFacts> facts;
  Requirements required;
  std::set<std::string> paths;
};

const Demo& TheDemo() {
  // The static local is built on the first call only, so the library is loaded and baked once
  // however many cases run. It is const and shared, so a test that wants to change something must
  // copy it first.
  static const Demo demo = [] {
    Demo d;
    const std::filesystem::path content = std::filesystem::path(NV1_SOURCE_DIR) / "content";
    const AnimLibrary library = AnimLibrary::Load(content / "anim");
    for (const AnimDoc& doc : library.docs) {
      const BakedAnimation baked = AnimBaker::Bake(doc);
      // Kept in a local because FactsOf takes the controller by pointer and needs it alive during
      // the call below.
      const Json controller = Json::parse(baked.controllerJson);
      d.facts.push_back(AnimContentCheck::FactsOf(doc.name, Json::parse(baked.templateJson), &controller));
    }
    // Must come before the sound loop below, which reads the required sounds.
    d.required = AnimContentCheck::Require(TableSources::Load(content));
    for (const auto& [name, image] : library.sprites) d.paths.insert(game::QxUtility::QxBuildFlashSpritePath(name));
    // A required sound is entered as present without looking for its file, so the missing-sound
    // case has to erase an entry to fail.
    for (const auto& [name, why] : d.required.sounds) d.paths.insert("Assets/QxRes/Audio/" + name + ".wav");
    return d;
  }();
  return demo;
}

// Searches by name and returns a reference into the vector, so an edit through it changes the
// caller's set. The reference is lost when the vector grows. An unknown name throws, which keeps a
// mistyped name in a case from passing unnoticed.
TemplateFacts& Facts(std::vector<TemplateFacts>& all, const std::string& name) {
  for (TemplateFacts& t : all)
    if (t.name == name) return t;
  throw std::runtime_error("no template " + name);
}

TEST(AnimContentCheck, DemoKeepsEveryRule) {
  const Demo& demo = TheDemo();
  EXPECT_NO_THROW(AnimContentCheck::Check(demo.facts, demo.required, demo.paths));
  // A left-facing variant that keeps its clip's timeline is welcome.
  std::vector<TemplateFacts> withLeft = demo.facts;
  TemplateFacts left = Facts(withLeft, "mov_atk_1_char1");
  // The suffix ties the variant to its clip: mov_atk_1_char1 becomes mov_atk_1_char1_r. All its
  // other facts stay equal, so the two timelines agree.
  left.name += "_r";
  withLeft.push_back(left);
  EXPECT_NO_THROW(AnimContentCheck::Check(withLeft, demo.required, demo.paths));
  // The set is the whole game's: every character's actions and the fixed names.
  EXPECT_GT(demo.facts.size(), 500u);
  EXPECT_TRUE(demo.required.templates.count("mov_skill_5_char3"));   // Mabel's halo stand
  EXPECT_TRUE(demo.required.templates.count("mov_skill_11_char5"));  // Orlo's bats, not his own clip
  EXPECT_TRUE(demo.required.templates.count("mov_ui_mapicon_4_confirm"));
  EXPECT_TRUE(demo.required.avatars.count(2));
}

// One way to break the demo. breakIt may change the facts, the paths or both; message is a piece
// of the error text that names the template or file at fault together with the rule.
struct BrokenCase {
  const char* what;
  std::function<void(std::vector<TemplateFacts>&, std::set<std::string>&)> breakIt;
  const char* message;
};

TEST(AnimContentCheck, BrokenTemplatesFailNamingTheRule) {
  // Each victim is a template its rule applies to. Clearing the collisions of mov_atk_1_char1
  // fails because an attack must hit, while mov_stand_char101 fails for the opposite reason once
  // it is given collision frame 2.
  const BrokenCase cases[] = {
      {"a missing attack clip",
       [](auto& f, auto&) { std::erase_if(f, [](const TemplateFacts& t) { return t.name == "mov_atk_2_char7"; }); },
       "mov_atk_2_char7.prefab: missing, needed by tables/EN/role.json hero 7"},
      {"an attack without collision", [](auto& f, auto&) { Facts(f, "mov_atk_1_char1").collisions.clear(); },
       "mov_atk_1_char1.prefab: has no collision frame"},
      {"a stand clip with a collision", [](auto& f, auto&) { Facts(f, "mov_stand_char101").collisions = {2}; },
       "mov_stand_char101.prefab: has collision frames, but a loop's hits are never consumed"},
      {"a death clip with a collision", [](auto& f, auto&) { Facts(f, "mov_dead_3_char104").collisions = {2}; },
       "mov_dead_3_char104.prefab: has collision frames, which nothing consumes"},
      {"a run clip that does not loop", [](auto& f, auto&) { Facts(f, "mov_run_char9").clipLoops = false; },
       "mov_run_char9.prefab: does not loop"},
      {"the loading view that does not loop", [](auto& f, auto&) { Facts(f, "mov_loading").clipLoops = false; },
       "mov_loading.prefab: does not loop, but it is played as an endless loop"},
      {"an attack that loops", [](auto& f, auto&) { Facts(f, "mov_atk_1_char1").clipLoops = true; },
       "mov_atk_1_char1.prefab: loops, but the action ends by its clip's length"},
      {"a win clip whose clips disagree on looping", [](auto& f, auto&) { Facts(f, "mov_win_char1").clipsLoopAlike = false; },
       "mov_win_char1.prefab: has clips that loop and clips that do not"},
      {"a halo skill with two collisions", [](auto& f, auto&) { Facts(f, "mov_skill_3_char3").collisions = {4, 8}; },
       "mov_skill_3_char3.prefab: lays its halo on every collision frame"},
      {"a big skill without stop", [](auto& f, auto&) { Facts(f, "mov_skill_2_char1").stopRanges = 0; },
       "mov_skill_2_char1.prefab: is a big skill and needs a stop range and a shake range"},
      {"a victory effect without collision", [](auto& f, auto&) { Facts(f, "mov_eff_48").collisions.clear(); },
       "mov_eff_48.prefab: has no collision frame: it would never hit"},
      {"a hit effect with a collision", [](auto& f, auto&) { Facts(f, "mov_eff_3").collisions = {1}; },
       "mov_eff_3.prefab: has collision frames, which nothing consumes"},
      {"a map opening at the battle's size", [](auto& f, auto&) { Facts(f, "mov_ui_map_open").width = 1136; },
       "mov_ui_map_open.prefab: must be authored at 960 x 640"},
      {"a clip shorter than its frames", [](auto& f, auto&) { Facts(f, "mov_hit_char2").clipLength = 0.1f; },
       "mov_hit_char2.prefab: its clip lasts"},
      {"a collision past the last frame", [](auto& f, auto&) { Facts(f, "mov_atk_1_char2").collisions = {99}; },
       "mov_atk_1_char2.prefab: collision frame 99 lies outside its frames"},
      {"a missing skin variant", [](auto&, auto& p) { p.erase("Assets/QxRes/FlashRuntime_nv1/sprite/char2/char2_wp+1.png"); },
       "char2/char2_wp+1.png: missing, the avatar 1 of"},
      {"a missing sound", [](auto&, auto& p) { p.erase("Assets/QxRes/Audio/sound_533.wav"); },
       "Assets/QxRes/Audio/sound_533.wav: missing, needed by tables/EN/role.json hero 4 skill 40"},
  };
  // A drawn left-facing variant of a clip, which the battle plays in its place facing left.
  const auto addLeftVariant = [](std::vector<TemplateFacts>& f, const std::string& name) -> TemplateFacts& {
    // Copied before the push_back, because Facts returns a reference into f and growing the vector
    // may invalidate it.
    TemplateFacts left = Facts(f, name);
    left.name = name + "_r";
    f.push_back(left);
    // The caller damages the variant through this reference and the original clip stays whole, so
    // the error has to name the _r template.
    return f.back();
  };
  // These lambdas capture addLeftVariant by reference, so the table must follow its definition and
  // stay in its scope. The second case moves the last collision frame by one: the variant still
  // hits, but no longer on its clip's frame.
  const BrokenCase leftCases[] = {
      {"a left-facing attack without collision",
       [&](auto& f, auto&) { addLeftVariant(f, "mov_atk_1_char1").collisions.clear(); },
       "mov_atk_1_char1_r.prefab: has no collision frame: its hit would never land (the left-facing"},
      {"a left-facing attack that hits at other frames",
       [&](auto& f, auto&) { addLeftVariant(f, "mov_atk_1_char1").collisions.back() += 1; },
       "mov_atk_1_char1_r.prefab: its frames or collision frames differ from"},
      {"a left-facing stand that does not loop",
       [&](auto& f, auto&) { addLeftVariant(f, "mov_stand_char2").clipLoops = false; },
       "mov_stand_char2_r.prefab: does not loop"},
  };
  std::vector<BrokenCase> all(std::begin(cases), std::end(cases));
  all.insert(all.end(), std::begin(leftCases), std::end(leftCases));
  for (const BrokenCase& c : all) {
    // Fresh copies keep one case's damage out of the next. The requirements are passed on
    // unchanged, since these cases break the content and not the tables.
    std::vector<TemplateFacts> facts = TheDemo().facts;
    std::set<std::string> paths = TheDemo().paths;
    // Called outside the try block, so a lookup that throws for an unknown name ends the test
    // instead of being taken for the expected error.
    c.breakIt(facts, paths);
    try {
      AnimContentCheck::Check(facts, TheDemo().required, paths);
      // Reached only when the broken set was accepted. The failure is recorded without leaving the
      // loop, so the cases after it still run.
      ADD_FAILURE() << c.what << ": passed";
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

TEST(AnimContentCheck, TablesDecideWhichClipsAStrikeNeeds) {
  TableSources tables = TableSources::Load(std::filesystem::path(NV1_SOURCE_DIR) / "content");
  // A random strike that names its caster's own skill clip asks that clip to hit on its own.
  for (Json& row : tables.Find("EN", "skill")->rows)
    if (row["skillId"] == 503) row["flyItemInfo.flyItemAniId"] = 3;
  // Skill 503 now names animation 3 of its own caster, so mov_skill_3_char5 is wanted twice: as
  // the big skill's clip and as the effect that strikes the field. The unedited tables ask for
  // mov_skill_11_char5 instead, and after the edit nothing does.
  const Requirements required = AnimContentCheck::Require(tables);
  // The uses are compared by position below, so a change in the order in which Require collects
  // them shows up here.
  const auto& uses = required.templates.at("mov_skill_3_char5");
  EXPECT_EQ(uses.size(), 2u);
  EXPECT_EQ(uses[0].first, TemplateUse::BigSkill);
  EXPECT_EQ(uses[1].first, TemplateUse::FieldEffect);
  EXPECT_EQ(required.templates.count("mov_skill_11_char5"), 0u);
}

TEST(AnimContentCheck, ASkillThatMayHaveNoTargetCannotLaunchAnAimedShot) {
  struct Case {
    int skillId, move;
    const char* message;  // empty: accepted
  };
  const Case cases[] = {
      {803, 0, "flyItemMoveType 0"},  // Encore, a shot without a target, made straight
      {803, 1, "flyItemMoveType 1"},
      {603, 0, "flyItemMoveType 0"},     // Whistle calls on every opponent, with or without a target
      {603, 3, ""},
      {803, 4, ""},
  };
  for (const Case& c : cases) {
    // Loaded anew for each case, because an edit would otherwise outlive it. Skill 803 would still
    // hold move type 1 from the second case when skill 603 with move type 3 is expected to pass.
    TableSources tables = TableSources::Load(std::filesystem::path(NV1_SOURCE_DIR) / "content");
    for (Json& row : tables.Find("EN", "skill")->rows)
      if (row["skillId"] == c.skillId) row["flyItemInfo.flyItemMoveType"] = c.move;
    if (std::string(c.message).empty()) {
      EXPECT_NO_THROW(AnimContentCheck::Require(tables)) << c.skillId << " " << c.move;
      continue;
    }
    try {
      AnimContentCheck::Require(tables);
      ADD_FAILURE() << c.skillId << " " << c.move << ": passed";
    } catch (const PackError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
      // The move type alone would not tell which row to mend, so the error must also name the
      // skill, "skill 803" in the first case.
      EXPECT_NE(std::string(e.what()).find("skill " + std::to_string(c.skillId)), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nv1::pack::anim
