/*
 * Tests the content rules by breaking the demo content one rule at a time. Demo loads the tables,
 * strings and store data once and adds the asset paths a finished package would hold. The first
 * test expects that set to pass. The second takes a copy for each case, applies the case's edit,
 * runs ContentValidator::Validate and searches the PackError for the expected text, which names
 * the file, row or asset and the rule. The helpers between them find tables and rows for the edits
 * and throw when there is nothing to find, so a case cannot edit the wrong place in silence.
 */
#include "apps/nv1-pack/ContentValidator.h"

#include <gtest/gtest.h>

#include <functional>

#include "apps/nv1-pack/PackContext.h"

namespace nv1::pack {
namespace {

using Json = nlohmann::ordered_json;

// The demo content as nv1-pack sees it, with the bank pictures, marker rings, skill icons and
// portraits its art recipes generate.
const ContentSet& Demo() {
  // Loaded once and shared by both tests. It is const, so a case has to copy it before breaking
  // anything.
  static const ContentSet demo = [] {
    // The tables must be loaded before the asset paths are added, because several loops below
    // build their paths from table rows. The paths are plain names: no picture is drawn or opened
    // for them here.
    ContentSet content = ContentSet::Load(std::filesystem::path(NV1_SOURCE_DIR) / "content");
    // The numbers stop at 5, and the "pictures exist" case counts on that: it points a product at
    // picture 9 and expects icon_money_9.png to be absent.
    for (int n = 1; n <= 5; ++n)
      for (const char* prefix : {"icon_money_", "icon_pwr_"})
        content.packageAssets.insert("Assets/QxRes/UIImage/EN/" + std::string(prefix) + std::to_string(n) + ".png");
    for (const char* ring : {"ring_1", "ring_2"})
      content.packageAssets.insert("Assets/QxRes/UIImage/EN/" + std::string(ring) + ".png");
    // The battle screen's backgrounds, loading portraits, pause button, lantern and templates.
    for (int n = 1; n <= 9; ++n) content.packageAssets.insert("Assets/QxRes/UIImage/EN/bg_" + std::to_string(n) + ".png");
    // Portraits run from 1 to 8. One case erases the last of them, and another makes a tip ask for
    // portrait 12, which lies outside this range and so must be reported.
    for (int n = 1; n <= 8; ++n)
      content.packageAssets.insert("Assets/QxRes/UIImage/EN/loading_" + std::to_string(n) + ".png");
    content.packageAssets.insert("Assets/QxRes/UIImage/EN/bt_pause.png");
    content.packageAssets.insert("Assets/QxRes/FlashGO_nv1/mov_loading.prefab");
    // Templates are listed by name, so one that the battle screen newly needs has to be added
    // here, or the unbroken demo fails along with the cases.
    for (const char* name : {"Nv1BattleHud", "Nv1BattleLoadingView", "Nv1BattleHpBar", "Nv1PointerTipsView"})
      content.packageAssets.insert("Assets/QxRes/Prefabs/Nv1/" + std::string(name) + ".prefab");
    // The pause view and the result modals: templates, pictures, item icons, stand animations.
    for (const char* name : {"Nv1BattlePauseView", "Nv1BattleWinView", "Nv1BattleFailedView", "Nv1BattleTrophyView",
                             "Nv1ArenaView", "Nv1NewHeroJoinView"})
      content.packageAssets.insert("Assets/QxRes/Prefabs/Nv1/" + std::string(name) + ".prefab");
    for (const char* name : {"plate_pause_text", "bt_resume", "bt_restart", "bt_mainmenu", "result_challenge", "bt_ok"})
      content.packageAssets.insert("Assets/QxRes/UIImage/EN/" + std::string(name) + ".png");
    // Six stats with two prefixes give twelve pictures, for example bt_att_spd.png and
    // text_spd.png for the suffix spd.
    for (const char* suffix : {"hp", "ap", "dp", "cri", "spd", "dmg"})
      for (const char* prefix : {"bt_att_", "text_"})
        content.packageAssets.insert("Assets/QxRes/UIImage/EN/" + std::string(prefix) + suffix + ".png");
    // Icon paths follow the item rows, so a new item brings its own path along. They are taken
    // from the unbroken tables: a case that edits a table later does not change which pictures
    // exist. at() throws if a row lacks the column.
    for (const Json& item : content.tables.Find("EN", "i")->rows)
      content.packageAssets.insert("Assets/QxRes/UIImage/EN/item_icon_" + std::to_string(item.at("iconImageId").get<int>()) + ".png");
    // The stand clip is named after the hero's aniId and not the charId, so two numbers that
    // happen to agree must not be swapped for each other.
    for (const Json& hero : content.tables.Find("EN", "role")->rows)
      content.packageAssets.insert("Assets/QxRes/FlashGO_nv1/mov_stand_char" + std::to_string(hero.at("aniId").get<int>()) + ".prefab");
    for (const Json& skill : content.tables.Find("EN", "skill")->rows)
      content.packageAssets.insert("Assets/QxRes/UIImage/EN/skill_icon_" + std::to_string(skill.at("iconId").get<int>()) +
                                   ".png");
    // These four icons are added apart from the skill rows, because talents that raise a stat use
    // them too: erasing number 203 makes the check complain about talent 103 in t1.json.
    for (int n = 201; n <= 204; ++n) content.packageAssets.insert("Assets/QxRes/UIImage/EN/skill_icon_" + std::to_string(n) + ".png");
    // Covers heroes 1 to 8 and the summon with charId 9, whose portrait has the same name pattern.
    for (int n = 1; n <= 9; ++n) content.packageAssets.insert("Assets/QxRes/UIImage/EN/head_icon_" + std::to_string(n) + ".png");
    return content;
  }();
  return demo;
}

// Finds a table by folder and name and returns a reference into the content, so an edit through it
// changes that content. A missing table throws here, before a null pointer could be used. The
// reference must not be kept across RemoveTable, which moves the tables about.
TableSource& Table(ContentSet& content, const std::string& folder, const std::string& name) {
  TableSource* table = content.tables.Find(folder, name);
  if (!table) throw std::runtime_error("no table " + folder + "/" + name);
  return *table;
}

// Returns the first row whose key column equals value, again as a reference for editing. The
// column must exist and hold a number in the rows it passes, since at() and get throw otherwise.
// If no row matches, the exception names the key, the value and the table.
Json& Row(TableSource& table, const char* key, int value) {
  for (Json& row : table.rows)
    if (row.at(key).get<int>() == value) return row;
  throw std::runtime_error("no row " + std::string(key) + " " + std::to_string(value) + " in " + table.sourceName);
}

// A per-language table is changed alike in every language, so only the rule under test breaks.
void InEveryLanguage(ContentSet& content, const std::string& name, const char* key, int value,
                     const std::function<void(Json&)>& edit) {
  // The row is looked up afresh in each folder before the edit runs, so an edit may change the
  // very key it was found by, as when charId 8 becomes 12. The edit runs once per language and
  // must therefore not depend on earlier runs.
  for (const std::string& folder : TableSources::LanguageFolders()) edit(Row(Table(content, folder, name), key, value));
}

// For tables in the Common folder, such as talents, waves and products, which have one copy for
// all languages and need a single edit.
void EditCommon(ContentSet& content, const std::string& name, const char* key, int value,
                const std::function<void(Json&)>& edit) {
  edit(Row(Table(content, "Common", name), key, value));
}

// Drops a table from the set as if its file did not exist. Nothing is reported when no table
// matches; a case with a wrong name would then leave the content whole and fail as accepted.
void RemoveTable(ContentSet& content, const std::string& folder, const std::string& name) {
  auto& sources = content.tables.sources();
  // remove_if only moves the kept tables to the front and returns the new end; the erase then cuts
  // off what is left behind it.
  sources.erase(std::remove_if(sources.begin(), sources.end(),
                               [&](const TableSource& s) { return s.folder == folder && s.name == name; }),
                sources.end());
}

// The baseline for the test below: if the unbroken demo already failed, the cases would meet that
// error and not their own.
TEST(ContentValidatorTest, DemoContentKeepsEveryRule) { EXPECT_NO_THROW(ContentValidator::Validate(Demo())); }

TEST(ContentValidatorTest, BrokenContentFailsNamingTheRowAndTheRule) {
  struct Case {
    const char* rule;
    // Gets a private copy of the content and may touch any part of it: table rows, strings, asset
    // paths or the store data.
    std::function<void(ContentSet&)> breakIt;
    // A piece of the expected error. Rows are counted from 1 in table order, not by id: hero 3
    // stands second in the list, so it is "row 2 (charId 3)". The id shown is the one after the
    // edit, as in "row 8 (charId 12)" for the former hero 8.
    const char* message;
  };
  // Validate throws, so a case sees a single error and its edit must not trip another rule first.
  // Edits made in all languages are reported for the English copy, and edits to one language for
  // that language's file. A column such as "buffer1.value" is one flat key with a dot in it, not a
  // path. Assigning through [] to a name that does not exist adds it instead of failing, so column
  // names must be spelled exactly.
  const Case cases[] = {
      // Heroes and their talents.
      {"hero ids 1 to 8", [](ContentSet& c) { InEveryLanguage(c, "role", "charId", 8, [](Json& r) { r["charId"] = 12; }); },
       "tables/EN/role.json row 8 (charId 12): hero ids run from 1 to 8"},
      {"hero 1 is a boxer", [](ContentSet& c) { InEveryLanguage(c, "role", "charId", 1, [](Json& r) { r["job"] = 2; }); },
       "row 1 (charId 1): hero 1 must be a boxer"},
      {"hero 3 is a healer", [](ContentSet& c) { InEveryLanguage(c, "role", "charId", 3, [](Json& r) { r["job"] = 1; }); },
       "row 2 (charId 3): hero 3 must be a healer"},
      {"hero 3 is second",
       [](ContentSet& c) {
         // Breaks the order and no value. Indexes count from 0, so this swaps the second and third
         // rows: hero 3 moves from row 2 to row 3, as the message says, and hero 2 takes its
         // place.
         for (const std::string& folder : TableSources::LanguageFolders()) std::swap(Table(c, folder, "role").rows[1], Table(c, folder, "role").rows[2]);
       },
       "row 3 (charId 3): hero 3, the barmaid, must be the second hero of the list"},
      {"hero 6 exists",
       [](ContentSet& c) {
         for (const std::string& folder : TableSources::LanguageFolders()) {
           // Taken by reference, so that the erase below shortens the table itself and not a copy
           // of its rows.
           Json& rows = Table(c, folder, "role").rows;
           // The hero is removed from each language, so the tables still agree with each other and
           // the gap in the ids is what gets reported.
           rows.erase(std::remove_if(rows.begin(), rows.end(), [](const Json& r) { return r["charId"] == 6; }), rows.end());
         }
       },
       "tables/EN/role.json: hero 6 is missing"},
      {"a team from the start",
       [](ContentSet& c) {
         // Both heroes must be moved. The rule asks for at least one hero with joinStageId 0, so
         // it breaks only when the last of them joins later.
         for (int hero : {1, 3}) InEveryLanguage(c, "role", "charId", hero, [](Json& r) { r["joinStageId"] = 102; });
       },
       "no hero has joinStageId 0"},
      {"one end point per page", [](ContentSet& c) { EditCommon(c, "t3", "talentId", 208, [](Json& r) { r["talentType"] = 0; }); },
       "tables/Common/t3.json page 2: 0 end points (talentType 2)"},
      {"end point reachable", [](ContentSet& c) { EditCommon(c, "t1", "talentId", 207, [](Json& r) { r["isLinkRight"] = false; }); },
       "tables/Common/t1.json row 16 (talentId 208): the end point cannot be reached from the start point"},
      {"barmaid's first point affordable", [](ContentSet& c) { EditCommon(c, "t3", "talentId", 101, [](Json& r) { r["price"] = 18; }); },
       "row 1 (talentId 101): the barmaid's first start point costs 18 CP, but the tutorial battle pays as little as 17"},
      {"boxer has a skill for the tutorial",
       [](ContentSet& c) { InEveryLanguage(c, "role", "charId", 1, [](Json& r) { r["defaultTPArray"] = Json::array(); }); },
       "row 1 (charId 1): hero 1 needs an active skill among its default talents"},
      {"the boxer's skill works alone",
       [](ContentSet& c) { InEveryLanguage(c, "skill", "skillId", 101, [](Json& r) { r["skillType"] = 3; }); },
       "row 1 (charId 1): hero 1's default skill 101 needs a teammate or a fallen hero"},
      {"default talents exist",
       [](ContentSet& c) { InEveryLanguage(c, "role", "charId", 6, [](Json& r) { r["defaultTPArray"] = Json::array({999}); }); },
       "default talent 999 is not in tables/Common/t6.json"},
      {"the tamer's dog",
       [](ContentSet& c) { InEveryLanguage(c, "skill", "skillId", 601, [](Json& r) { r["buffer1.value"] = 99; }); },
       "no hero has a skill whose BUFFER_WIDTH_DOG buffer names a summon row"},
      // Characters.
      {"summon ids apart", [](ContentSet& c) { InEveryLanguage(c, "summon", "charId", 9, [](Json& r) { r["charId"] = 2; }); },
       "tables/EN/summon.json row 1 (charId 2): a summon id must not be a hero id"},
      {"enemy ids apart", [](ContentSet& c) { InEveryLanguage(c, "enemy", "charId", 184, [](Json& r) { r["charId"] = 9; }); },
       "(charId 9): an enemy id must not be a hero or summon id"},
      {"enemy 111 exists", [](ContentSet& c) { InEveryLanguage(c, "enemy", "charId", 111, [](Json& r) { r["charId"] = 119; }); },
       "enemy 111 is missing"},
      {"rewards not negative", [](ContentSet& c) { InEveryLanguage(c, "world", "stageId", 102, [](Json& r) { r["moneyReward"] = -5; }); },
       "tables/EN/world.json row 2 (stageId 102): rewards must not be negative"},
      {"tutorial boss is not 111", [](ContentSet& c) { InEveryLanguage(c, "world", "stageId", 101, [](Json& r) { r["bossId"] = 111; }); },
       "tables/EN/world.json row 1 (stageId 101): the tutorial stage's boss must not be enemy 111"},
      {"no halo for enemies", [](ContentSet& c) { InEveryLanguage(c, "enemy", "charId", 112, [](Json& r) { r["skillId1"] = 303; }); },
       "(charId 112): skillId1: enemies cannot use skill 303"},
      // Skills.
      {"targetless flight goes to the centre",
       [](ContentSet& c) { InEveryLanguage(c, "skill", "skillId", 603, [](Json& r) { r["flyItemInfo.flyItemMoveType"] = 0; }); },
       "(skillId 603): a skill that may fly without a target needs a centre move type"},
      {"targetless area hits all", [](ContentSet& c) { InEveryLanguage(c, "skill", "skillId", 908, [](Json& r) { r["rangeType"] = false; }); },
       "(skillId 908): an area skill without a target needs rangeType true"},
      {"kill bonus is negative", [](ContentSet& c) { InEveryLanguage(c, "skill", "skillId", 404, [](Json& r) { r["buffer1.value"] = 3; }); },
       "(skillId 404): BUFFER_KILL_REDUCE_COOLDOWN must be negative"},
      {"random strikes bounded", [](ContentSet& c) { InEveryLanguage(c, "skill", "skillId", 503, [](Json& r) { r["lastTime"] = 100; }); },
       "(skillId 503): lastTime, the number of random strikes, must be 0 to 20"},
      {"slow-down above -100%", [](ContentSet& c) { InEveryLanguage(c, "skill", "skillId", 703, [](Json& r) { r["buffer2.value"] = -100; }); },
       "(skillId 703): an attack-speed change of -100% would bring the attack interval to zero or below"},
      {"upgrades name a skill", [](ContentSet& c) { InEveryLanguage(c, "skill", "skillId", 105, [](Json& r) { r["belongSkillId"] = 100; }); },
       "(skillId 105): belongSkillId 100 names no other skill"},
      // A forever passive whose kind a timed effect on its holder shares: an ally's brew, the
      // holder's own self-buff, an opponent's on-hit buffer.
      {"passive kept from an ally's timed buffer",
       [](ContentSet& c) {
         // Skill 804 is a passive of hero 8 that lasts forever. Giving it buffer kind 3 makes it
         // clash with the timed effect of skill 302, and the error is reported on the passive's
         // row.
         InEveryLanguage(c, "skill", "skillId", 804, [](Json& r) {
           r["buffer1.bufferType"] = 3;
           r["buffer1.value"] = 15;
         });
       },
       "(skillId 804): the forever passive of buffer kind 3 held by hero 8 shares its kind with a timed effect of skill 302"},
      {"passive kept from the holder's own timed buffer",
       [](ContentSet& c) { InEveryLanguage(c, "enemy", "charId", 174, [](Json& r) { r["skillId4"] = 920; }); },
       "(skillId 921): the forever passive of buffer kind 3 held by enemy 174 shares its kind with a timed effect of skill 920"},
      {"passive kept from an opponent's on-hit buffer",
       [](ContentSet& c) {
         // The clash needs two edits: the passive of skill 907 becomes kind 4, and skill 704 gets
         // the buffer type it is to clash through. The error names the passive's skill first, then
         // its holder, enemy 133, and the timed skill last.
         InEveryLanguage(c, "skill", "skillId", 907, [](Json& r) { r["buffer1.bufferType"] = 4; });
         InEveryLanguage(c, "skill", "skillId", 704, [](Json& r) { r["buffer1.bufferType"] = 22; });
       },
       "(skillId 907): the forever passive of buffer kind 4 held by enemy 133 shares its kind with a timed effect of skill 704"},
      // Items and groups.
      {"tutorial item drops identified",
       [](ContentSet& c) { InEveryLanguage(c, "i", "itemId", 311101, [](Json& r) { r["identifyPrice"] = 20; }); },
       "(itemId 311101): the tutorial's item must drop identified"},
      {"tutorial item fits anyone", [](ContentSet& c) { InEveryLanguage(c, "i", "itemId", 311101, [](Json& r) { r["heroId"] = 1; }); },
       "(itemId 311101): the tutorial's item must fit any hero"},
      {"items fit a slot", [](ContentSet& c) { InEveryLanguage(c, "i", "itemId", 321101, [](Json& r) { r["equipPos"] = 4; }); },
       "(itemId 321101): equipPos must be 1"},
      {"items keep an attack interval", [](ContentSet& c) { InEveryLanguage(c, "i", "itemId", 334101, [](Json& r) { r["atkSpeed"] = 95; }); },
       "the fastest items hero 1 can wear add 100% attack speed"},
      {"groups hold existing items", [](ContentSet& c) { EditCommon(c, "ig", "id", 1, [](Json& r) { r["itemId"] = 399999; }); },
       "tables/Common/ig.json row 1 (id 1): the item 399999 does not exist"},
      // Stages and waves.
      {"stages 103, 201, 203 exist",
       [](ContentSet& c) {
         InEveryLanguage(c, "world", "stageId", 201, [](Json& r) { r["stageId"] = 206; });
         // The waves of stage 201 move to its new number 206 as well. Left behind, they would
         // belong to a stage that no longer exists, and the case would break more than the rule it
         // is about.
         for (Json& wave : Table(c, "Common", "battle").rows)
           if (wave["fieldId"] == 201) wave["fieldId"] = 206;
       },
       "tables/EN/world.json: stage 201 is missing"},
      {"waves start at group 1", [](ContentSet& c) { EditCommon(c, "battle", "id", 1011, [](Json& r) { r["groupId"] = 2; }); },
       "tables/Common/battle.json row 1 (id 1011): the first wave of a stage needs groupId 1"},
      {"battles start at the first wave",
       [](ContentSet& c) { InEveryLanguage(c, "world", "stageId", 102, [](Json& r) { r["startGroupIndex"] = 0; }); },
       "(stageId 102): startGroupIndex must be -1"},
      {"wave regions exist", [](ContentSet& c) { EditCommon(c, "battle", "id", 1012, [](Json& r) { r["regionId2"] = 77; }); },
       "(id 1012): entry 2: the region 77 does not exist"},
      {"every stage opens", [](ContentSet& c) { InEveryLanguage(c, "world", "stageId", 103, [](Json& r) { r["isLinkRight"] = false; }); },
       "tables/EN/world.json row 4 (stageId 104): no chain of map links from the street's start stage opens this stage"},
      {"links reach the next cell", [](ContentSet& c) { InEveryLanguage(c, "world", "stageId", 104, [](Json& r) { r["x"] = 6; }); },
       "tables/EN/world.json row 3 (stageId 103): isLinkRight needs a stage in the next cell to the right"},
      {"down links reach the cell below", [](ContentSet& c) { InEveryLanguage(c, "world", "stageId", 104, [](Json& r) { r["isLinkDown"] = true; }); },
       "(stageId 104): isLinkDown needs a stage in the cell just below"},
      {"end stages have a boss", [](ContentSet& c) { InEveryLanguage(c, "world", "stageId", 204, [](Json& r) { r["bossId"] = 0; }); },
       "(stageId 204): an end stage needs a boss"},
      {"bosses are in the waves", [](ContentSet& c) { InEveryLanguage(c, "world", "stageId", 304, [](Json& r) { r["bossId"] = 144; }); },
       "(stageId 304): the boss 144 is in none of the stage's waves"},
      {"reward groups exist",
       [](ContentSet& c) { InEveryLanguage(c, "world", "stageId", 104, [](Json& r) { r["equipmentRewardIdArray"] = Json::array({3, 1, 1, 99}); }); },
       "(stageId 104): equipmentRewardIdArray: item group 99 does not exist"},
      {"arena thresholds ascend", [](ContentSet& c) { EditCommon(c, "ar1", "id", 30, [](Json& r) { r["id"] = 10; }); },
       "tables/Common/ar1.json row 3 (id 10): kill thresholds must be ascending"},
      {"both arena tables", [](ContentSet& c) { RemoveTable(c, "Common", "ar2"); }, "tables/Common/ar2.json: missing"},
      // Fame titles.
      {"no enemy bonus to zero HP", [](ContentSet& c) { InEveryLanguage(c, "ac", "achId", 19, [](Json& r) { r["addEnemyPro"] = -100; }); },
       "(achId 19): addEnemyPro -100 brings the enemies' HP to zero or below"},
      {"no title attack speed to zero", [](ContentSet& c) { InEveryLanguage(c, "ac", "achId", 9, [](Json& r) { r["addAtkSpd"] = 100; }); },
       "(achId 9): addAtkSpd of 100% or more"},
      {"title subjects exist",
       [](ContentSet& c) { InEveryLanguage(c, "ac", "achId", 1, [](Json& r) { r["conditionValue1"] = Json::array({9}); }); },
       "(achId 1): the hero 9 does not exist"},
      // Store.
      {"products grant something", [](ContentSet& c) { EditCommon(c, "iap", "id", 202, [](Json& r) { r["money"] = 0; }); },
       "tables/Common/iap.json row 2 (id 202): a product must grant money or CP above 0"},
      {"pictures at scale 100", [](ContentSet& c) { EditCommon(c, "iap", "id", 212, [](Json& r) { r["scale"] = 80; }); },
       "(id 212): scale must be 100"},
      {"pictures exist", [](ContentSet& c) { EditCommon(c, "iap", "id", 203, [](Json& r) { r["pictureId"] = 9; }); },
       "(id 203): the picture Assets/QxRes/UIImage/EN/icon_money_9.png is not in the package"},
      {"product ids set", [](ContentSet& c) { EditCommon(c, "iap", "id", 211, [](Json& r) { r["productIdentity"] = ""; }); },
       "(id 211): productIdentity, the store's product id, is empty"},
      {"product 201", [](ContentSet& c) { EditCommon(c, "iap", "id", 201, [](Json& r) { r["id"] = 209; }); }, "the product 201 is missing"},
      {"store stand-in lists every product",
       [](ContentSet& c) { c.store->at("products").erase(c.store->at("products").size() - 1); },
       "store.json: the product lanternside.bundle.1 of the iap table is not listed"},
      // Languages.
      {"every key in every language", [](ContentSet& c) { c.strings["SC"].erase("TEACH_END"); },
       "strings/SC/Localizable.strings: the key TEACH_END is missing"},
      {"placeholders kept",
       [](ContentSet& c) { c.strings["FR"]["GVC_TIP_MORE_THAN_3_DETAILS"] = "L'équipe de combat est pleine."; },
       "strings/FR/Localizable.strings: the key GVC_TIP_MORE_THAN_3_DETAILS does not keep the placeholders"},
      {"languages share the numbers", [](ContentSet& c) { Row(Table(c, "DE", "role"), "charId", 2)["baseAtk"] = 35; },
       "tables/DE/role.json row 3 (charId 2): \"baseAtk\" is 35 but 34 in English"},
      {"texts translated", [](ContentSet& c) { Row(Table(c, "JA", "i"), "itemId", 311102)["name"] = ""; },
       "tables/JA/i.json row 2 (itemId 311102): \"name\" is not translated"},
      {"every language has every table", [](ContentSet& c) { RemoveTable(c, "PT", "tips"); }, "tables/PT/tips.json: missing"},
      // Battle field images.
      {"skill icons", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/skill_icon_23.png"); },
       "the icon Assets/QxRes/UIImage/EN/skill_icon_23.png is not in the package"},
      {"a stat talent's icon", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/skill_icon_203.png"); },
       "tables/Common/t1.json row 3 (talentId 103): the icon Assets/QxRes/UIImage/EN/skill_icon_203.png is not in the package"},
      {"a hero's portrait", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/head_icon_3.png"); },
       "tables/EN/role.json row 2 (charId 3): the icon Assets/QxRes/UIImage/EN/head_icon_3.png is not in the package"},
      {"the hound's portrait", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/head_icon_9.png"); },
       "tables/EN/summon.json row 1 (charId 9): the icon Assets/QxRes/UIImage/EN/head_icon_9.png is not in the package"},
      {"the marker's rings", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/ring_2.png"); },
       "Assets/QxRes/UIImage/EN/ring_2.png: missing: the battle's target-selection marker"},
      // The battle screen.
      {"a background per stage", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/bg_5.png"); },
       "(stageId 501): the background Assets/QxRes/UIImage/EN/bg_5.png is not in the package"},
      {"the fallback background", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/bg_1.png"); },
       "the package lacks Assets/QxRes/UIImage/EN/bg_1.png: the battle's fallback background"},
      {"the random portraits", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/loading_8.png"); },
       "the package lacks Assets/QxRes/UIImage/EN/loading_8.png: a loading portrait a tip may draw at random"},
      {"a tip's portrait",
       [](ContentSet& c) {
         // Sets the same list in each language, so the missing picture is the only fault. Portrait
         // 12 is absent because Demo stops at 8.
         for (const std::string& folder : TableSources::LanguageFolders())
           Row(Table(c, folder, "tips"), "id", 2)["imageIds"] = Json::array({12});
       },
       "tables/EN/tips.json row 2 (id 2): the loading portrait loading_12 is not in the package"},
      {"the display's template",
       [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/Prefabs/Nv1/Nv1BattleHud.prefab"); },
       "the package lacks Assets/QxRes/Prefabs/Nv1/Nv1BattleHud.prefab: a template the battle screen loads"},
      // The pause view and the result modals.
      {"an icon per item", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/item_icon_14.png"); },
       "(itemId 323101): the icon Assets/QxRes/UIImage/EN/item_icon_14.png is not in the package"},
      {"the card's stat icons", [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/UIImage/EN/bt_att_spd.png"); },
       "the package lacks Assets/QxRes/UIImage/EN/bt_att_spd.png: the won-item card's stat icon"},
      {"a stand animation per hero",
       [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/FlashGO_nv1/mov_stand_char4.prefab"); },
       "(charId 4): the stand animation Assets/QxRes/FlashGO_nv1/mov_stand_char4.prefab is not in the package"},
      {"the pause view's template",
       [](ContentSet& c) { c.packageAssets.erase("Assets/QxRes/Prefabs/Nv1/Nv1BattlePauseView.prefab"); },
       "the package lacks Assets/QxRes/Prefabs/Nv1/Nv1BattlePauseView.prefab: a template the battle screen loads"},
      // Animation sprites.
      {"sprites in their group's folder",
       [](ContentSet& c) { c.packageAssets.insert("Assets/QxRes/FlashRuntime_nv1/sprite/eff/eff_char3_fire.png"); },
       "Assets/QxRes/FlashRuntime_nv1/sprite/eff/eff_char3_fire.png: the game looks for the sprite eff_char3_fire at "
       "Assets/QxRes/FlashRuntime_nv1/sprite/char3/eff_char3_fire.png"},
  };
  for (const Case& c : cases) {
    // Starts from the unbroken demo each time, so edits do not pile up and the cases can be
    // reordered, added or removed freely.
    ContentSet broken = Demo();
    // Stays outside the try block: a table or row that cannot be found is a mistake in the case
    // itself and must not count as the content being refused.
    c.breakIt(broken);
    try {
      ContentValidator::Validate(broken);
      // Reached when Validate let the broken content through. The loop goes on, so a single run
      // shows each rule that has stopped working.
      ADD_FAILURE() << c.rule << ": accepted";
    } catch (const PackError& e) {
      // Searches for the fragment instead of comparing the whole text, so the rest of the message
      // may change. On a mismatch the full error is printed, which shows whether another rule
      // fired first.
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.rule << ":\n  " << e.what();
    }
  }
}

}  // namespace
}  // namespace nv1::pack
