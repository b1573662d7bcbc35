/*
 * Checks loaded game content against the rules the game depends on and throws a PackError at the
 * first broken one, naming the table row or file. Checker runs in a fixed order: texts and
 * language agreement, then Index, which maps ids to rows, then the checks that look rows up
 * through those maps. Later checks use references that earlier ones have proved, without testing
 * them again. ContentSet::Load reads the tables, the string files and the store file; the caller
 * adds the package's asset paths before it calls Validate.
 */
#include "apps/nv1-pack/ContentValidator.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <regex>

#include "apps/nv1-pack/PackContext.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxSkillInfo.h"
#include "src/data/TipsInfo.h"

namespace nv1::pack {

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

// Values of the game's enumerations that the rules name.
constexpr int kJobBoxer = 1, kJobHealer = 3, kJobDog = 9, kJobEnemy = 98, kJobAll = 99;
constexpr int kStageStart = 1, kStageEnd = 2, kStageArena2 = 4;  // 3 and 4 are the two arena types
constexpr int kSkillBonusTeammate = 3, kSkillHalo = 5, kSkillPassive = 6, kSkillBonusAll = 7, kSkillReborn = 11;
constexpr int kSkillNoTarget = 2, kSkillCallAllAtk = 13, kSkillCallRandomAtk = 15;
constexpr int kMoveParabolaCenter = 2, kMovePlayInCenter = 4;
constexpr int kSkillBonusSelf = 4;
constexpr int kBufferHurt = 0, kBufferAddHp = 1, kBufferRecover = 2, kBufferChangeAtk = 3, kBufferChangeDef = 4;
constexpr int kBufferChangeAtkSpd = 6, kBufferChangeMovSpd = 7, kBufferStun = 8, kBufferPoison = 11, kBufferBlow = 12;
constexpr int kBufferFallDown = 15, kBufferAtkAndHealAll = 16, kBufferAtkAndHealLessHp = 17;
constexpr int kBufferNormalAtkWithStun = 19, kBufferNormalAtkWithDefDown = 22, kBufferHealWithAtkUp = 27;
constexpr int kBufferHealWithDefUp = 28, kBufferCriAtkWithPoison = 30, kBufferNormalAtkWithSlowdown = 32;
constexpr int kBufferWidthDog = 33, kBufferTriggerCrazy = 34, kBufferCon5AtkSpdUp = 49, kBufferKillReduceCooldown = 50;
constexpr int kBufferCrazy = 111;
constexpr int kTalentAddSkill = 4;
constexpr int kPages = 5;
constexpr int kTutorialItemId = 311101;
constexpr int kTutorialEnemyId = 111;
constexpr int kRequiredStages[] = {103, 201, 203};
constexpr int kRequiredProductId = 201;
constexpr int kStreetOfTutorial = 1;
// The worst rank pays 70 % of a stage's CP (1 - 0.1 x rank C).
constexpr float kWorstRankFactor = 0.7f;

// These four accessors expect rows that already fit the schema: a missing field or a wrong type
// throws the JSON library's own exception, which names no table or row. A dot in a field name is
// part of a flat key, not a path into a nested object.
int Int(const Json& row, const char* field) { return row.at(field).get<int>(); }
bool Bool(const Json& row, const char* field) { return row.at(field).get<bool>(); }
// Returns a reference into the row, so it lives only as long as the table's JSON does.
const std::string& Str(const Json& row, const char* field) { return row.at(field).get_ref<const std::string&>(); }
std::vector<int> Ints(const Json& row, const char* field) { return row.at(field).get<std::vector<int>>(); }

// Works on one ContentSet, which it holds by reference and never changes, so the row positions
// kept in its maps stay valid for the whole run.
class Checker {
 public:
  explicit Checker(const ContentSet& content) : content_(content) {}

  // The order is part of the logic. Index must come before the checks that use the id maps, and
  // CheckForeverPassives looks skills up without a test, so CheckTalents and
  // CheckSummonsAndEnemies must have proved the skill ids of heroes and enemies first. A new check
  // belongs after those whose results it relies on.
  void Run() {
    CheckStrings();
    // The English tables carry the rules; the other languages must agree with them.
    CheckLanguagesAgree();
    Index();
    CheckHeroes();
    CheckSummonsAndEnemies();
    CheckTalents();
    CheckSkills();
    CheckForeverPassives();
    CheckItems();
    CheckStages();
    CheckWaves();
    CheckArenas();
    CheckTitles();
    CheckStore();
    CheckAnimationSprites();
    CheckBattleMarker();
    CheckTableIcons();
    CheckBattleScreen();
    CheckBattleRewardModals();
  }

 private:
  // ---- messages ----
  [[noreturn]] static void Fail(const std::string& where, const std::string& why) { throw PackError(where + ": " + why); }
  // Rows are counted from 1 in messages, and the value of the table's first schema field is added
  // when it is an integer: index 4 with a first field "id" of 7 reads "row 5 (id 7)".
  [[noreturn]] static void FailRow(const TableSource& table, size_t index, const std::string& why) {
    const Json& row = table.rows[index];
    std::string where = table.sourceName + " row " + std::to_string(index + 1);
    const std::string& key = table.schema->fields.front().name;
    if (row.at(key).is_number_integer()) where += " (" + key + " " + std::to_string(row.at(key).get<int64_t>()) + ")";
    Fail(where, why);
  }

  // A table that was not loaded fails here, so callers can use the returned reference without a
  // test.
  const TableSource& Table(const std::string& folder, const std::string& name) const {
    const TableSource* table = content_.tables.Find(folder, name);
    if (!table) Fail(std::string(TableSources::kTablesFolder) + "/" + folder + "/" + name + ".json", "missing");
    return *table;
  }
  const TableSource& En(const std::string& name) const { return Table("EN", name); }
  const TableSource& Common(const std::string& name) const { return Table("Common", name); }

  // ---- texts ----
  void CheckStrings() {
    // The placeholders the game fills in: %d, %i, %@, %s, %% and {0}.
    auto placeholders = [](const std::string& text) {
      // Both characters of a found pair are skipped, so "%%d" gives "%%" and not a further "%d".
      // The text "{0} has %d%%" gives "{0}", "%d" and "%%".
      std::vector<std::string> found;
      for (size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == '%' && std::string_view("%di@s").find(text[i + 1]) != std::string_view::npos) {
          found.push_back(text.substr(i, 2));
          ++i;
        } else if (text.compare(i, 3, "{0}") == 0) {
          found.push_back("{0}");
          i += 2;
        }
      }
      // Sorting lets a translation put the placeholders in another order; the kinds and how often
      // each occurs must still match.
      std::sort(found.begin(), found.end());
      return found;
    };
    auto file = [](const std::string& folder) { return "strings/" + folder + "/Localizable.strings"; };
    auto en = content_.strings.find("EN");
    if (en == content_.strings.end()) Fail(file("EN"), "missing");
    // The game holds every exact-resource language's table to this count.
    if (en->second.size() != static_cast<size_t>(game::QxGameLocaleString::ExpectedExactLanguageKeyCount))
      Fail(file("EN"), std::to_string(en->second.size()) + " keys; every language's table must hold " +
                           std::to_string(game::QxGameLocaleString::ExpectedExactLanguageKeyCount) +
                           " (QxGameLocaleString::ExpectedExactLanguageKeyCount)");
    for (const std::string& folder : TableSources::LanguageFolders()) {
      auto it = content_.strings.find(folder);
      if (it == content_.strings.end()) Fail(file(folder), "missing");
      // The keys are compared both ways, English against this language here and the reverse below,
      // so both tables end up with the same key set and therefore with the key count checked
      // above.
      for (const auto& [key, text] : en->second) {
        auto own = it->second.find(key);
        if (own == it->second.end()) Fail(file(folder), "the key " + key + " is missing");
        // This works in both directions: a text that is empty in English must be empty here too,
        // and the other way round.
        if (own->second.empty() != text.empty()) Fail(file(folder), "the key " + key + " is empty in one language only");
        if (placeholders(own->second) != placeholders(text))
          Fail(file(folder), "the key " + key + " does not keep the placeholders of the English text");
      }
      for (const auto& entry : it->second)
        if (!en->second.count(entry.first)) Fail(file(folder), "the key " + entry.first + " is not in the English table");
    }
  }

  // Every language holds every per-language table, with the English rows' numbers; only texts differ.
  void CheckLanguagesAgree() {
    for (const TableSource& en : content_.tables.sources()) {
      if (en.folder != "EN") continue;
      for (const std::string& folder : TableSources::LanguageFolders()) {
        if (folder == "EN") continue;
        const TableSource& other = Table(folder, en.name);
        // The row counts must match before the loop below, which reads both tables with the same
        // index.
        if (other.rows.size() != en.rows.size())
          Fail(other.sourceName, std::to_string(other.rows.size()) + " rows, the English table has " +
                                     std::to_string(en.rows.size()));
        for (size_t i = 0; i < en.rows.size(); ++i) {
          // Both rows hold the schema's fields in its order (the sources were checked against it).
          auto mineIt = other.rows[i].begin();
          auto englishIt = en.rows[i].begin();
          for (const FieldSpec& field : en.schema->fields) {
            // Both iterators move on in these two lines, whatever the field's type, which keeps
            // them in step with the schema. A skip placed above them would compare the wrong
            // fields from then on.
            const Json& mine = *mineIt++;
            const Json& english = *englishIt++;
            if (field.type == FieldType::String) {
              // Only a text that English has and the translation lacks is refused; a translated
              // text where the English one is empty passes.
              if (mine.get_ref<const std::string&>().empty() && !english.get_ref<const std::string&>().empty())
                FailRow(other, i, "\"" + field.name + "\" is not translated");
            } else if (mine != english) {
              FailRow(other, i, "\"" + field.name + "\" is " + mine.dump() + " but " + english.dump() +
                                    " in English; only texts may differ between languages");
            }
          }
        }
      }
    }
  }

  // ---- indexes ----
  void Index() {
    // Maps each id to its row's position. emplace refuses an id it already holds, so the second
    // row with the same id is the one reported.
    auto byId = [&](const TableSource& table, const char* field, std::map<int, size_t>& out) {
      for (size_t i = 0; i < table.rows.size(); ++i)
        if (!out.emplace(Int(table.rows[i], field), i).second) FailRow(table, i, std::string(field) + " is used twice");
    };
    byId(En("role"), "charId", heroes_);
    byId(En("summon"), "charId", summons_);
    byId(En("enemy"), "charId", enemies_);
    byId(En("skill"), "skillId", skills_);
    byId(En("i"), "itemId", items_);
    byId(En("world"), "stageId", stages_);
    byId(Common("region"), "regionId", regions_);
    // Many rows may share a group or a street, so these are plain sets in which repeats are no
    // error.
    for (const Json& row : Common("ig").rows) groups_.insert(Int(row, "groupId"));
    for (const Json& row : En("world").rows) streets_.insert(Int(row, "streetId"));
    const TableSource& battle = Common("battle");
    // The rows of a stage are stored in table order, so the front of each list is the stage's
    // first wave; CheckStages relies on that.
    for (size_t i = 0; i < battle.rows.size(); ++i) wavesOf_[Int(battle.rows[i], "fieldId")].push_back(i);
  }
  // Uses at(), which throws std::out_of_range for an unknown id, an exception without table or
  // row. Test the id against the index before calling this.
  const Json& Row(const std::string& name, const std::map<int, size_t>& index, int id) const {
    return En(name).rows[index.at(id)];
  }

  // ---- heroes and talents ----
  void CheckHeroes() {
    const TableSource& role = En("role");
    bool anyFromStart = false;
    for (size_t i = 0; i < role.rows.size(); ++i) {
      const Json& hero = role.rows[i];
      const int id = Int(hero, "charId");
      if (id < 1 || id > 8) FailRow(role, i, "hero ids run from 1 to 8 (the interface has name sprites for 1 to 8)");
      if (id == 1 && Int(hero, "job") != kJobBoxer) FailRow(role, i, "hero 1 must be a boxer (job 1): the tutorial fights with it");
      if (id == 3 && Int(hero, "job") != kJobHealer) FailRow(role, i, "hero 3 must be a healer (job 3): the tutorial heals with it");
      if (id == 3 && i != 1) FailRow(role, i, "hero 3, the barmaid, must be the second hero of the list");
      const int join = Int(hero, "joinStageId");
      // A joinStageId of 0 marks a hero that a new game starts with, so it is not looked up as a
      // stage. At least one hero must have it.
      if (join == 0) anyFromStart = true;
      else if (!stages_.count(join)) FailRow(role, i, "joinStageId " + std::to_string(join) + " is no stage");
      const int equip = Int(hero, "defaultEquipId");
      if (equip != 0 && !items_.count(equip)) FailRow(role, i, "defaultEquipId " + std::to_string(equip) + " is no item");
    }
    // The rules for single heroes in the loop above only run on rows that exist, so a missing hero
    // 1 or 3 would pass them unseen. This loop catches that.
    for (int required : {1, 3, 6})
      if (!heroes_.count(required)) Fail(role.sourceName, "hero " + std::to_string(required) + " is missing");
    if (!anyFromStart) Fail(role.sourceName, "no hero has joinStageId 0, so a new game would have no team");
  }

  // The talent tree of the hero with charId N is the Common table "tN". Its points are checked one
  // by one and sorted into pages, then each page is checked as a graph, then the hero's default
  // talents are looked up in the tree. Heroes 1 and 3 get further checks for the tutorials.
  void CheckTalents() {
    const TableSource& role = En("role");
    for (size_t h = 0; h < role.rows.size(); ++h) {
      const Json& hero = role.rows[h];
      const int heroId = Int(hero, "charId");
      const TableSource& tree = Common("t" + std::to_string(heroId));
      std::map<int, size_t> byTalentId;
      // All five pages exist from the start, so a page without points still reaches CheckPage and
      // fails there for having no start point.
      std::vector<std::vector<size_t>> pages(kPages);
      for (size_t i = 0; i < tree.rows.size(); ++i) {
        const Json& point = tree.rows[i];
        if (!byTalentId.emplace(Int(point, "talentId"), i).second) FailRow(tree, i, "talentId is used twice");
        const int page = Int(point, "pageIndex");
        // This must stay ahead of the push_back below, which uses page - 1 as an index: pages 1 to
        // 5 go to slots 0 to 4.
        if (page < 1 || page > kPages) FailRow(tree, i, "pageIndex must be 1 to 5; this point is on no page");
        if (Int(point, "posX") < 0 || Int(point, "posX") > 7 || Int(point, "posY") < 0 || Int(point, "posY") > 4)
          FailRow(tree, i, "the point lies outside the 8 x 5 talent grid");
        const int kind = Int(point, "bufferType");
        if (kind < 0 || kind > kTalentAddSkill) FailRow(tree, i, "bufferType must be 0 to 4");
        // This test proves the skill ids that the dog search below, CheckTutorialSkill and
        // CheckForeverPassives look up with Row.
        if (kind == kTalentAddSkill && !skills_.count(Int(point, "bufferValue")))
          FailRow(tree, i, "the skill " + std::to_string(Int(point, "bufferValue")) + " does not exist");
        pages[page - 1].push_back(i);
      }
      for (int page = 0; page < kPages; ++page) CheckPage(tree, pages[page], page + 1);
      // CheckTutorialSkill reads the default talents with at(), so their ids have to be proved
      // before it is called.
      for (int id : Ints(hero, "defaultTPArray"))
        if (!byTalentId.count(id)) FailRow(role, h, "default talent " + std::to_string(id) + " is not in " + tree.sourceName);
      if (heroId == 1) CheckTutorialSkill(role, h, tree, byTalentId);
      if (heroId == 3) CheckBarmaidStartPoint(hero, tree, pages[0]);
    }
    // The tamer's dog: a hero skill that brings a summon.
    bool dogReachable = false;
    // One talent whose skill has such a buffer is enough, whichever hero owns it. The search runs
    // after the loop above because Row needs skill ids known to exist.
    for (const Json& hero : role.rows)
      for (const Json& point : Common("t" + std::to_string(Int(hero, "charId"))).rows)
        if (Int(point, "bufferType") == kTalentAddSkill)
          for (const auto& [type, value, side, time] : Buffers(Row("skill", skills_, Int(point, "bufferValue"))))
            if (type == kBufferWidthDog && summons_.count(value)) dogReachable = true;
    if (!dogReachable)
      Fail(En("skill").sourceName, "no hero has a skill whose BUFFER_WIDTH_DOG buffer names a summon row");
  }

  // One start point, one end point, and the end reachable from the start over the page's links
  // (each link joins a point with its nearest neighbour to the right or below), or the next page
  // never opens.
  void CheckPage(const TableSource& tree, const std::vector<size_t>& rows, int page) {
    const std::string where = tree.sourceName + " page " + std::to_string(page);
    auto count = [&](int type) {
      return std::count_if(rows.begin(), rows.end(), [&](size_t i) { return Int(tree.rows[i], "talentType") == type; });
    };
    // With exactly one start and one end proved here, the search further down can find both rows
    // without handling a page that lacks one.
    if (count(1) != 1) Fail(where, std::to_string(count(1)) + " start points (talentType 1); a page needs exactly one");
    if (count(2) != 1) Fail(where, std::to_string(count(2)) + " end points (talentType 2); a page needs exactly one");
    std::map<size_t, std::vector<size_t>> links;
    // Finds the closest point in the same row to the right, or in the same column with a smaller
    // posY, since posY falls on the way down. From (2,3) with points at (2,1) and (2,0) the
    // distances are 2 and 3, so (2,1) is taken. Empty cells between the points do not matter.
    auto nearest = [&](size_t from, bool right) -> std::optional<size_t> {
      std::optional<size_t> best;
      int bestDistance = 0;
      const int x = Int(tree.rows[from], "posX"), y = Int(tree.rows[from], "posY");
      for (size_t i : rows) {
        if (i == from) continue;
        const int dx = Int(tree.rows[i], "posX") - x, dy = Int(tree.rows[i], "posY") - y;
        const bool candidate = right ? (dx > 0 && dy == 0) : (dy < 0 && dx == 0);
        const int distance = right ? dx : -dy;
        if (candidate && (!best || distance < bestDistance)) best = i, bestDistance = distance;
      }
      return best;
    };
    // Each link is stored at both of its points, because a path may run against the direction in
    // which the flag is set. A flag with no point on that side adds no link and is not an error
    // here; the end is then simply harder to reach.
    for (size_t i : rows)
      for (bool right : {true, false})
        if (Bool(tree.rows[i], right ? "isLinkRight" : "isLinkDown"))
          if (auto other = nearest(i, right)) links[i].push_back(*other), links[*other].push_back(i);
    size_t start = 0, end = 0;
    for (size_t i : rows) {
      if (Int(tree.rows[i], "talentType") == 1) start = i;
      if (Int(tree.rows[i], "talentType") == 2) end = i;
    }
    // A breadth-first walk over the links from the start point. A point joins the queue only when
    // it is new to the reached set, so links that form a ring cannot keep the loop going.
    std::set<size_t> reached = {start};
    std::deque<size_t> queue = {start};
    while (!queue.empty()) {
      size_t at = queue.front();
      queue.pop_front();
      for (size_t next : links[at])
        if (reached.insert(next).second) queue.push_back(next);
    }
    if (!reached.count(end)) FailRow(tree, end, "the end point cannot be reached from the start point over the links");
  }

  // The tutorial battle stops the world and waits until the boxer's skill, pressed against the
  // enemy it fights with no teammate on the field, is accepted: it enters its skill action or,
  // for a close-combat skill, the rush that leads to it. A skill for a teammate (there is none)
  // or a revival (nobody has fallen) is not, and the tutorial would wait for ever.
  void CheckTutorialSkill(const TableSource& role, size_t h, const TableSource& tree,
                          const std::map<int, size_t>& byTalentId) const {
    const Json& hero = role.rows[h];
    bool any = false;
    // Goes through the default talents that add a skill. Passive skills are passed over: they
    // neither satisfy the rule nor break it.
    for (int id : Ints(hero, "defaultTPArray")) {
      const Json& point = tree.rows[byTalentId.at(id)];
      if (Int(point, "bufferType") != kTalentAddSkill) continue;
      const int skillId = Int(point, "bufferValue");
      const int type = Int(Row("skill", skills_, skillId), "skillType");
      if (type == kSkillPassive) continue;
      // One such skill fails the hero even if another default skill would do, so the result does
      // not depend on which of them is used.
      if (type == kSkillBonusTeammate || type == kSkillReborn)
        FailRow(role, h, "hero 1's default skill " + std::to_string(skillId) +
                             " needs a teammate or a fallen hero, but the tutorial's skill step has the boxer alone");
      any = true;
    }
    if (!any) FailRow(role, h, "hero 1 needs an active skill among its default talents: the tutorial has it use a skill");
  }

  // The training tutorial teaches the barmaid's first start point right after the tutorial battle.
  void CheckBarmaidStartPoint(const Json& hero, const TableSource& tree, const std::vector<size_t>& firstPage) const {
    const TableSource& world = En("world");
    std::optional<size_t> tutorial;
    // If street 1 had several start stages the last one would be taken here; CheckStreetUnlocks
    // later insists on exactly one per street.
    for (size_t i = 0; i < world.rows.size(); ++i)
      if (Int(world.rows[i], "streetId") == kStreetOfTutorial && Int(world.rows[i], "stageType") == kStageStart) tutorial = i;
    if (!tutorial) Fail(world.sourceName, "street 1 has no start stage (stageType 1), the tutorial stage");
    // The cast drops the fraction, so the sum is rounded down: a cpReward of 125 gives 87.5 and
    // counts as 87. A start point priced 87 passes and one priced 88 fails.
    const int earned = static_cast<int>(static_cast<float>(Int(world.rows[*tutorial], "cpReward")) * kWorstRankFactor);
    // CheckPage has already run on this page, so exactly one of its points has talentType 1 and
    // gets past the test below.
    for (size_t i : firstPage) {
      const Json& point = tree.rows[i];
      if (Int(point, "talentType") != 1) continue;
      if (Int(point, "price") > earned)
        FailRow(tree, i, "the barmaid's first start point costs " + std::to_string(Int(point, "price")) +
                             " CP, but the tutorial battle pays as little as " + std::to_string(earned));
      // The point must also be missing from the hero's default talents, or it would be learned
      // before the tutorial teaches it.
      const std::vector<int> defaults = Ints(hero, "defaultTPArray");
      if (std::find(defaults.begin(), defaults.end(), Int(point, "talentId")) != defaults.end())
        FailRow(tree, i, "the barmaid's first start point is learned from the start, so the training tutorial has nothing to teach");
    }
  }

  // ---- characters ----
  void CheckSummonsAndEnemies() {
    // Heroes, summons and enemies have separate tables but share one range of ids. Index only
    // refuses repeats within a table, so overlaps between the tables are caught here.
    const TableSource& summon = En("summon");
    for (size_t i = 0; i < summon.rows.size(); ++i)
      if (heroes_.count(Int(summon.rows[i], "charId"))) FailRow(summon, i, "a summon id must not be a hero id");
    const TableSource& enemy = En("enemy");
    for (size_t i = 0; i < enemy.rows.size(); ++i) {
      const Json& row = enemy.rows[i];
      const int id = Int(row, "charId");
      if (heroes_.count(id) || summons_.count(id)) FailRow(enemy, i, "an enemy id must not be a hero or summon id");
      if (Int(row, "maxHp") <= 0) FailRow(enemy, i, "maxHp must be above 0");
      for (const char* field : {"skillId1", "skillId2", "skillId3", "skillId4"}) {
        const int skill = Int(row, field);
        // A skill id of 0 or below is an empty slot. The test that the skill exists comes before
        // the Row call that needs it.
        if (skill <= 0) continue;
        if (!skills_.count(skill)) FailRow(enemy, i, std::string(field) + ": the skill " + std::to_string(skill) + " does not exist");
        const int type = Int(Row("skill", skills_, skill), "skillType");
        if (type == kSkillBonusTeammate || type == kSkillBonusAll || type == kSkillReborn || type == kSkillHalo)
          FailRow(enemy, i, std::string(field) + ": enemies cannot use skill " + std::to_string(skill) +
                                " (team bonus, revival and halo skills only work for heroes)");
      }
    }
    if (!enemies_.count(kTutorialEnemyId)) Fail(enemy.sourceName, "enemy 111 is missing: the tutorial fights two of it");
  }

  // One used buffer slot of a skill row, with the four numbers the checks need.
  struct BufferEntry {
    int type, value, side, time;
  };
  // Reads the three slots through flat keys such as "buffer2.value". A negative type marks an
  // unused slot and is left out without ending the scan, so slot 3 counts even when slot 2 is
  // empty. Type 0 is a real kind and is kept.
  static std::vector<BufferEntry> Buffers(const Json& skill) {
    std::vector<BufferEntry> entries;
    for (int n = 1; n <= 3; ++n) {
      const std::string prefix = "buffer" + std::to_string(n) + ".";
      const int type = Int(skill, (prefix + "bufferType").c_str());
      if (type < 0) continue;
      entries.push_back({type, Int(skill, (prefix + "value").c_str()), Int(skill, (prefix + "bufferOrDebuffer").c_str()),
                         Int(skill, (prefix + "time").c_str())});
    }
    return entries;
  }

  // Besides its tests on single rows, this gathers the attack-speed slow-downs of all skills,
  // because skills that are harmless alone can bring an interval to zero together.
  void CheckSkills() {
    const TableSource& skill = En("skill");
    int worstOwnAtkSpd = 0, haloAtkSpd = 0;
    for (size_t i = 0; i < skill.rows.size(); ++i) {
      const Json& row = skill.rows[i];
      const int type = Int(row, "skillType");
      const int move = Int(row, "flyItemInfo.flyItemMoveType");
      // A skill counts as having a projectile when either field is set; only -1 in both means
      // none.
      const bool hasProjectile = Int(row, "flyItemInfo.flyItemAniId") != -1 || move != -1;
      const bool rangeAll = Bool(row, "rangeType");
      if (type < 0 || type > kSkillCallRandomAtk) FailRow(skill, i, "skillType must be 0 to 15");
      if (Int(row, "aniId") < 1 || Int(row, "aniId") > 5) FailRow(skill, i, "aniId must be 1 to 5 (the clips USE_SKILL to USE_SKILL_5)");
      const int belong = Int(row, "belongSkillId");
      // A negative belongSkillId means the skill is no upgrade. Otherwise it must name an existing
      // skill other than itself, since LandingEntries collects upgrades by this field.
      if (belong >= 0 && (!skills_.count(belong) || belong == Int(row, "skillId")))
        FailRow(skill, i, "belongSkillId " + std::to_string(belong) + " names no other skill");
      // These launch a projectile that may have no target: only a flight to the field centre is defined.
      if ((type == kSkillNoTarget && hasProjectile) || type == kSkillCallAllAtk)
        if (move < kMoveParabolaCenter || move > kMovePlayInCenter)
          FailRow(skill, i, "a skill that may fly without a target needs a centre move type (2, 3 or 4)");
      // Their hits come from effects without a target, which only hit in RANGE_TYPE_ALL.
      if ((type == kSkillNoTarget && hasProjectile) || type == kSkillCallAllAtk || type == kSkillCallRandomAtk)
        if (!rangeAll) FailRow(skill, i, "an area skill without a target needs rangeType true (RANGE_TYPE_ALL)");
      // For this skill type lastTime holds a number of strikes, so the limit applies to this type
      // alone; 0 is allowed.
      if (type == kSkillCallRandomAtk && (Int(row, "lastTime") < 0 || Int(row, "lastTime") > ContentValidator::kMaximumRandomStrikes))
        FailRow(skill, i, "lastTime, the number of random strikes, must be 0 to " +
                              std::to_string(ContentValidator::kMaximumRandomStrikes));
      for (const BufferEntry& entry : Buffers(row)) {
        if (entry.type == kBufferKillReduceCooldown && entry.value >= 0)
          FailRow(skill, i, "BUFFER_KILL_REDUCE_COOLDOWN must be negative: it is added to the cooldowns left");
        if (entry.type == kBufferWidthDog && !summons_.count(entry.value))
          FailRow(skill, i, "BUFFER_WIDTH_DOG names summon " + std::to_string(entry.value) + ", which does not exist");
        // At -100 % nothing is left of the interval, so -99 is the lowest value that passes for a
        // single entry.
        if ((entry.type == kBufferChangeAtkSpd || entry.type == kBufferCon5AtkSpdUp) && entry.value <= -100)
          FailRow(skill, i, "an attack-speed change of " + std::to_string(entry.value) +
                                "% would bring the attack interval to zero or below");
        // Slow-downs from halos are added up, because several can act on one character at once,
        // while of all the others only the strongest is kept. With own values of -30 and -20 and
        // halos of -25 and -25 the total is -30 - 50 = -80, which passes; one more halo of -20
        // makes it -100 and fails.
        if (entry.type == kBufferChangeAtkSpd && entry.value < 0) {
          if (type == kSkillHalo) haloAtkSpd += entry.value;
          else worstOwnAtkSpd = std::min(worstOwnAtkSpd, entry.value);
        }
      }
    }
    // A character's own slow-down and every halo's lent slow-downs add up in its attack interval.
    if (worstOwnAtkSpd + haloAtkSpd <= -100)
      Fail(skill.sourceName, "the attack-speed slow-downs add up to " + std::to_string(worstOwnAtkSpd + haloAtkSpd) +
                                 "%, which would bring an attack interval to zero or below");
  }

  // ---- forever passives ----
  // A timed buffer takes its kind's place in a character's buffer table and takes the kind away
  // when it ends, so a forever passive of a kind that a timed effect can also give its holder
  // would be gone for the rest of the battle. The heroes are one side (any of them may fight
  // beside any other) and the enemies the other.
  struct TimedSource {
    // The kind that ends up on the character. For an on-hit or heal buffer that is the kind it
    // hands out, such as kBufferStun for kBufferNormalAtkWithStun.
    int kind;
    int skillId;  // the skill that gives it, or whose on-hit or heal buffer does
  };
  // The kinds of the entries that stay in the table as timed buffers; the others act at once.
  static bool StaysAsTimedBuffer(int kind) {
    // A kind that is not in this list is treated as timed, so a new kind that acts at once has to
    // be added here or it may clash with a passive for no reason.
    constexpr int kActAtOnce[] = {kBufferHurt, kBufferAddHp, kBufferRecover, kBufferBlow, kBufferFallDown,
                                  kBufferAtkAndHealAll, kBufferAtkAndHealLessHp};
    return std::find(std::begin(kActAtOnce), std::end(kActAtOnce), kind) == std::end(kActAtOnce);
  }
  // The skill's entries and those of the upgrades that add to it (an upgrade's expanding kinds
  // become bonuses of the skill and land as nothing of their own).
  std::vector<BufferEntry> LandingEntries(int skillId) const {
    std::vector<BufferEntry> entries = Buffers(Row("skill", skills_, skillId));
    // Every upgrade of the skill in the table counts, whether or not the same character can learn
    // it, so the result covers the most the skill could ever give. The skill's own entries are
    // taken unfiltered; only the upgrades' expanding kinds are dropped.
    for (const Json& upgrade : En("skill").rows) {
      if (Int(upgrade, "belongSkillId") != skillId) continue;
      for (const BufferEntry& entry : Buffers(upgrade))
        if (!IsExpandingKind(entry.type)) entries.push_back(entry);
    }
    return entries;
  }
  // Asks the game's own function, so the packer and the battle agree on which kinds only expand
  // another skill.
  static bool IsExpandingKind(int kind) {
    return game::QxSkillInfo::IsPassiveSkillExpandBuffer(static_cast<game::BUFFER_TYPE>(kind));
  }
  // Takes every skill the hero's tree can add, not just the default ones, because any of them may
  // be learned later. It relies on CheckTalents for the skills to exist.
  std::vector<int> HeroSkills(int heroId) const {
    std::vector<int> skills;
    for (const Json& point : Common("t" + std::to_string(heroId)).rows)
      if (Int(point, "bufferType") == kTalentAddSkill) skills.push_back(Int(point, "bufferValue"));
    return skills;
  }
  // Reads the same four slots as CheckSummonsAndEnemies and leaves out the empty ones, so the ids
  // returned are proved to exist.
  std::vector<int> EnemySkills(const Json& enemy) const {
    std::vector<int> skills;
    for (const char* field : {"skillId1", "skillId2", "skillId3", "skillId4"})
      if (Int(enemy, field) > 0) skills.push_back(Int(enemy, field));
    return skills;
  }
  // What can land on a character of a side that owns `own` from that side (`allies`) and the
  // other (`opponents`).
  std::vector<TimedSource> TimedOn(const std::vector<int>& own, const std::vector<int>& allies,
                                   const std::vector<int>& opponents) const {
    // Builds the list in three passes, one for each way an effect can arrive: from the character
    // itself, from its own side and from the other side. The same kind may be listed several times
    // with different skills; the caller fails on the first one that matches.
    std::vector<TimedSource> sources;
    auto add = [&](int skillId, int kind) {
      if (StaysAsTimedBuffer(kind)) sources.push_back({kind, skillId});
    };
    for (int id : own) {
      const int type = Int(Row("skill", skills_, id), "skillType");
      for (const BufferEntry& e : LandingEntries(id)) {
        // Only a self bonus puts its entries straight on the owner. The two triggers after it
        // count for a skill of any type, because the buffer itself sets off the second effect
        // during the fight.
        if (type == kSkillBonusSelf) add(id, e.type);
        if (e.type == kBufferCon5AtkSpdUp) add(id, kBufferChangeAtkSpd);  // the tenth hit in a row
        if (e.type == kBufferTriggerCrazy) add(id, kBufferCrazy);         // when it is hit
      }
    }
    for (int id : allies) {
      const int type = Int(Row("skill", skills_, id), "skillType");
      for (const BufferEntry& e : LandingEntries(id)) {
        // The ally list may hold the character's own skills too, so a team bonus it casts also
        // counts as landing on itself.
        if (type == kSkillBonusTeammate || type == kSkillBonusAll) add(id, e.type);
        if (e.type == kBufferHealWithAtkUp) add(id, kBufferChangeAtk);  // a healer's heal
        if (e.type == kBufferHealWithDefUp) add(id, kBufferChangeDef);
      }
    }
    for (int id : opponents) {
      const int type = Int(Row("skill", skills_, id), "skillType");
      // Bonuses, halos, passives and revivals do not strike the other side, so their entries are
      // not counted against it. The on-hit kinds below are counted for every type all the same,
      // because a passive can give a character's normal swings such an effect.
      const bool hitsOpponents = type != kSkillBonusTeammate && type != kSkillBonusSelf && type != kSkillHalo &&
                                 type != kSkillPassive && type != kSkillBonusAll && type != kSkillReborn;
      for (const BufferEntry& e : LandingEntries(id)) {
        if (hitsOpponents) add(id, e.type);
        // A swing's on-hit buffers.
        if (e.type == kBufferNormalAtkWithStun) add(id, kBufferStun);
        if (e.type == kBufferNormalAtkWithDefDown) add(id, kBufferChangeDef);
        if (e.type == kBufferNormalAtkWithSlowdown) add(id, kBufferChangeMovSpd);
        if (e.type == kBufferCriAtkWithPoison) add(id, kBufferPoison);
      }
    }
    return sources;
  }

  void CheckForeverPassives() {
    const TableSource& role = En("role");
    const TableSource& enemy = En("enemy");
    // The skills of all heroes and of all enemies are pooled first, so each character is tested
    // against everything either side could bring.
    std::vector<int> heroSide, enemySide;
    for (const Json& hero : role.rows)
      for (int id : HeroSkills(Int(hero, "charId"))) heroSide.push_back(id);
    for (const Json& row : enemy.rows)
      for (int id : EnemySkills(row)) enemySide.push_back(id);
    // Compares each forever passive with each timed source by kind. If a hero's passive gives
    // kBufferChangeDef and an enemy skill has kBufferNormalAtkWithDefDown, the source is listed as
    // kBufferChangeDef and the pair is refused.
    auto check = [&](const std::string& holder, const std::vector<int>& own, const std::vector<TimedSource>& timed) {
      for (int id : own) {
        const Json& passive = Row("skill", skills_, id);
        // A passive with a belongSkillId of 0 or more is an upgrade of another skill, not a
        // lasting effect of its own, and is left out.
        if (Int(passive, "skillType") != kSkillPassive || Int(passive, "belongSkillId") >= 0) continue;
        for (const BufferEntry& e : Buffers(passive))
          for (const TimedSource& source : timed)
            if (source.kind == e.type)
              FailRow(En("skill"), skills_.at(id),
                      "the forever passive of buffer kind " + std::to_string(e.type) + " held by " + holder +
                          " shares its kind with a timed effect of skill " + std::to_string(source.skillId) +
                          " that can land on it, and would be lost when that ends");
      }
    };
    for (const Json& hero : role.rows) {
      const int heroId = Int(hero, "charId");
      const std::vector<int> own = HeroSkills(heroId);
      // For a hero the allies are all heroes, its own skills among them, and the opponents are all
      // enemies.
      check("hero " + std::to_string(heroId), own, TimedOn(own, heroSide, enemySide));
    }
    for (const Json& row : enemy.rows) {
      const std::vector<int> own = EnemySkills(row);
      check("enemy " + std::to_string(Int(row, "charId")), own, TimedOn(own, own, heroSide));
    }
  }

  // ---- items ----
  void CheckItems() {
    const TableSource& items = En("i");
    for (size_t i = 0; i < items.rows.size(); ++i) {
      const Json& item = items.rows[i];
      if (Int(item, "equipPos") < 1 || Int(item, "equipPos") > 3) FailRow(items, i, "equipPos must be 1 (hand), 2 (necklace) or 3 (ring)");
      const int heroId = Int(item, "heroId");
      // A heroId of 0 means that any hero can wear the item, so it is not looked up.
      if (heroId != 0 && !heroes_.count(heroId)) FailRow(items, i, "heroId " + std::to_string(heroId) + " is no hero");
      if (Int(item, "price") < 0 || Int(item, "identifyPrice") < 0) FailRow(items, i, "prices must not be negative");
      if (Int(item, "itemId") == kTutorialItemId) {
        if (heroId != 0) FailRow(items, i, "the tutorial's item must fit any hero (heroId 0)");
        if (Int(item, "identifyPrice") != 0) FailRow(items, i, "the tutorial's item must drop identified (identifyPrice 0)");
      }
    }
    if (!items_.count(kTutorialItemId)) Fail(items.sourceName, "item 311101, the tutorial's prize, is missing");
    // The best items one hero can wear must leave it an attack interval above zero.
    for (const auto& [heroId, row] : heroes_) {
      // Adds up the fastest item for each of the three positions among those this hero can wear.
      // Best values of 40, 30 and 25 give 95 and pass; 40, 35 and 25 give 100 and fail, because
      // nothing of the interval would be left.
      int total = 0;
      for (int pos = 1; pos <= 3; ++pos) {
        // Starting at 0 stands for an empty position, so items that slow the hero never lower the
        // total and hide a fast item in another position.
        int best = 0;
        for (const Json& item : items.rows)
          if (Int(item, "equipPos") == pos && (Int(item, "heroId") == 0 || Int(item, "heroId") == heroId))
            best = std::max(best, Int(item, "atkSpeed"));
        total += best;
      }
      if (total >= 100)
        Fail(items.sourceName, "the fastest items hero " + std::to_string(heroId) + " can wear add " + std::to_string(total) +
                                   "% attack speed, which brings its attack interval to zero or below");
    }
    const TableSource& ig = Common("ig");
    // With the items of all groups proved here, the stage, shop and arena checks only need to test
    // that a group exists.
    for (size_t i = 0; i < ig.rows.size(); ++i)
      if (!items_.count(Int(ig.rows[i], "itemId"))) FailRow(ig, i, "the item " + std::to_string(Int(ig.rows[i], "itemId")) + " does not exist");
  }

  // ---- streets, stages and waves ----
  void CheckStages() {
    const TableSource& world = En("world");
    // CheckStreetUnlocks gets one of these inner maps per street, so it sees only the stages of
    // that street, ordered by x and then y.
    std::map<int, std::map<std::pair<int, int>, size_t>> cells;  // street -> (x, y) -> row
    for (size_t i = 0; i < world.rows.size(); ++i) {
      const Json& stage = world.rows[i];
      const int id = Int(stage, "stageId"), street = Int(stage, "streetId"), type = Int(stage, "stageType");
      // Integer division recovers the street: 203 / 100 is 2, and the remainder 3 is the number
      // within the street. 200 is refused for its remainder of 0, and 203 with a streetId of 1 for
      // the quotient.
      if (street < 1 || id / 100 != street || id % 100 == 0) FailRow(world, i, "stage ids are the street id x 100 + 1 to 99");
      if (Int(stage, "startGroupIndex") != -1) FailRow(world, i, "startGroupIndex must be -1 (a battle starts at the first wave)");
      if (type < 0 || type > kStageArena2) FailRow(world, i, "stageType must be 0 to 4");
      // A win grants these through the player state, which refuses a negative grant: the battle
      // would end without its reward or its save.
      if (Int(stage, "moneyReward") < 0 || Int(stage, "cpReward") < 0) FailRow(world, i, "rewards must not be negative");
      const int x = Int(stage, "x"), y = Int(stage, "y");
      if (x < 0 || x > 7 || y < 0 || y > 2) FailRow(world, i, "the stage lies outside the 8 x 3 street map");
      // Each cell of a street holds one stage at most, which lets the map walk later treat a cell
      // as a single row.
      if (!cells[street].emplace(std::make_pair(x, y), i).second) FailRow(world, i, "two stages share this cell of the map");
      const int boss = Int(stage, "bossId");
      // A bossId of 0 means no boss. This runs before the test for waves, so a stage that has a
      // boss but no waves is reported for its boss.
      if (boss != 0 && !EnemyInWaves(id, boss)) FailRow(world, i, "the boss " + std::to_string(boss) + " is in none of the stage's waves");
      if (type == kStageEnd && boss == 0) FailRow(world, i, "an end stage needs a boss");
      if (type == kStageStart && street == kStreetOfTutorial && boss == kTutorialEnemyId)
        FailRow(world, i, "the tutorial stage's boss must not be enemy 111, which the tutorial fights as a common enemy");
      for (int group : Ints(stage, "equipmentRewardIdArray"))
        if (!groups_.count(group)) FailRow(world, i, "equipmentRewardIdArray: item group " + std::to_string(group) + " does not exist");
      // Entries with fewer than two numbers, a group of -1 or a second number of 0 or below name
      // nothing to look up and are passed over.
      for (const auto& restock : stage.at("shopRestock"))
        if (restock.size() >= 2 && restock[0].get<int>() != -1 && restock[1].get<int>() > 0 && !groups_.count(restock[0].get<int>()))
          FailRow(world, i, "shopRestock: item group " + std::to_string(restock[0].get<int>()) + " does not exist");
      auto waves = wavesOf_.find(id);
      if (waves == wavesOf_.end()) FailRow(world, i, "the stage has no waves");
      // The front of the list is the stage's first row in the battle table, so moving rows there
      // can break this rule even when no value changes.
      if (Int(Common("battle").rows[waves->second.front()], "groupId") != 1)
        FailRow(Common("battle"), waves->second.front(), "the first wave of a stage needs groupId 1, or no wave ever starts");
    }
    for (int id : kRequiredStages)
      if (!stages_.count(id)) Fail(world.sourceName, "stage " + std::to_string(id) + " is missing");
    // Both lookups below rest on earlier work: CheckStrings has proved that the English strings
    // exist, and the streets come from the same rows that filled the cells.
    for (int street : streets_) {
      const std::string key = "STREET_NAME_" + std::to_string(street);
      if (!content_.strings.at("EN").count(key)) Fail("strings/EN/Localizable.strings", "the street name " + key + " is missing");
      CheckStreetUnlocks(street, cells[street]);
    }
  }

  // Looks through all seven enemy slots of each of the stage's waves. A stage without waves gives
  // false, not an error.
  bool EnemyInWaves(int stageId, int enemyId) const {
    auto waves = wavesOf_.find(stageId);
    if (waves == wavesOf_.end()) return false;
    for (size_t w : waves->second)
      for (int n = 1; n <= 7; ++n)
        if (Int(Common("battle").rows[w], ("enemyId" + std::to_string(n)).c_str()) == enemyId) return true;
    return false;
  }

  // Opens the street's stages the way the map does, from its start stage on: every stage must open.
  void CheckStreetUnlocks(int street, const std::map<std::pair<int, int>, size_t>& cells) const {
    const TableSource& world = En("world");
    auto at = [&](int x, int y) -> std::optional<size_t> {
      auto it = cells.find({x, y});
      return it == cells.end() ? std::nullopt : std::optional<size_t>(it->second);
    };
    // Steps cell by cell in one direction until it meets a stage or leaves the 8 x 3 map. From
    // (1,0) going right it tries (2,0) and (3,0) before it finds a stage at (4,0). A larger y is
    // up, unlike in screen coordinates.
    auto neighbour = [&](size_t row, int dx, int dy) -> std::optional<size_t> {
      int x = Int(world.rows[row], "x") + dx, y = Int(world.rows[row], "y") + dy;
      for (; x >= 0 && x <= 7 && y >= 0 && y <= 2; x += dx, y += dy)
        if (auto found = at(x, y)) return found;
      return std::nullopt;
    };
    int starts = 0, ends = 0;
    std::set<size_t> passed;
    for (const auto& [cell, row] : cells) {
      const int type = Int(world.rows[row], "stageType");
      // The start stage needs no link to open, so it is the seed from which the loop below grows
      // the set.
      if (type == kStageStart) ++starts, passed.insert(row);
      if (type == kStageEnd) ++ends;
    }
    const std::string where = world.sourceName + " street " + std::to_string(street);
    // The map draws a link as one line from a cell's centre to the next cell's: a link that
    // reaches over empty cells, or reaches nothing, would show a broken path.
    for (const auto& [cell, row] : cells) {
      if (Bool(world.rows[row], "isLinkRight") && !at(cell.first + 1, cell.second))
        FailRow(world, row, "isLinkRight needs a stage in the next cell to the right (the map draws the link one cell long)");
      if (Bool(world.rows[row], "isLinkDown") && !at(cell.first, cell.second - 1))
        FailRow(world, row, "isLinkDown needs a stage in the cell just below (the map draws the link one cell long)");
    }
    if (starts != 1) Fail(where, std::to_string(starts) + " start stages (stageType 1); a street needs exactly one");
    if (ends != 1) Fail(where, std::to_string(ends) + " end stages (stageType 2); a street needs exactly one");
    // Repeats whole passes until one adds nothing. Each further pass needs a new stage, so the
    // loop must end. Cells are visited by rising x: with the start at x 2 and links leading left,
    // the first pass opens x 1, the second x 0, and the third finds nothing and stops.
    for (bool grew = true; grew;) {
      grew = false;
      for (const auto& [cell, row] : cells) {
        if (passed.count(row)) continue;
        auto isPassed = [&](std::optional<size_t> other) { return other && passed.count(*other); };
        const Json& s = world.rows[row];
        const auto left = neighbour(row, -1, 0), right = neighbour(row, 1, 0), up = neighbour(row, 0, 1), down = neighbour(row, 0, -1);
        // A link is stored only at its left or upper end, so the flag is read from the neighbour
        // for left and up and from the stage itself for right and down. It can be followed either
        // way. The link tests above have made sure that a flagged link joins two adjacent cells.
        if ((isPassed(left) && Bool(world.rows[*left], "isLinkRight")) || (isPassed(right) && Bool(s, "isLinkRight")) ||
            (isPassed(up) && Bool(world.rows[*up], "isLinkDown")) || (isPassed(down) && Bool(s, "isLinkDown"))) {
          passed.insert(row);
          grew = true;
        }
      }
    }
    for (const auto& [cell, row] : cells)
      if (!passed.count(row)) FailRow(world, row, "no chain of map links from the street's start stage opens this stage");
  }

  void CheckWaves() {
    const TableSource& battle = Common("battle");
    for (size_t i = 0; i < battle.rows.size(); ++i) {
      const Json& wave = battle.rows[i];
      // This is the other half of the link with CheckStages: there each stage must have waves,
      // here each wave must belong to a stage.
      if (!stages_.count(Int(wave, "fieldId"))) FailRow(battle, i, "the stage " + std::to_string(Int(wave, "fieldId")) + " does not exist");
      int entries = 0;
      for (int n = 1; n <= 7; ++n) {
        const int enemy = Int(wave, ("enemyId" + std::to_string(n)).c_str());
        const int region = Int(wave, ("regionId" + std::to_string(n)).c_str());
        // An enemy id of 0 or below is an empty slot, and the region beside it is then not looked
        // at.
        if (enemy <= 0) continue;
        const std::string entry = "entry " + std::to_string(n) + ": ";
        if (!enemies_.count(enemy)) FailRow(battle, i, entry + "the enemy " + std::to_string(enemy) + " does not exist");
        if (!regions_.count(region)) FailRow(battle, i, entry + "the region " + std::to_string(region) + " does not exist");
        ++entries;
      }
      if (entries == 0) FailRow(battle, i, "the wave has no enemy");
    }
    const TableSource& region = Common("region");
    for (size_t i = 0; i < region.rows.size(); ++i)
      if (Int(region.rows[i], "width") <= 0 || Int(region.rows[i], "height") <= 0) FailRow(region, i, "a region needs a width and a height above 0");
  }

  void CheckArenas() {
    for (const char* name : {"ar1", "ar2"}) {
      const TableSource& table = Common(name);
      if (table.rows.empty()) Fail(table.sourceName, "no rows");
      for (size_t i = 0; i < table.rows.size(); ++i) {
        // The id column holds the kill count. Equal values are refused as well as falling ones:
        // 10, 20, 20 fails at the third row.
        if (i > 0 && Int(table.rows[i], "id") <= Int(table.rows[i - 1], "id"))
          FailRow(table, i, "kill thresholds must be ascending: the game stops at the first one above the kill count");
        if (!groups_.count(Int(table.rows[i], "itemGroupId")))
          FailRow(table, i, "item group " + std::to_string(Int(table.rows[i], "itemGroupId")) + " does not exist");
      }
    }
  }

  // ---- fame titles ----
  void CheckTitles() {
    const TableSource& ac = En("ac");
    for (size_t i = 0; i < ac.rows.size(); ++i) {
      const Json& title = ac.rows[i];
      const int condition = Int(title, "conditionType");
      const std::vector<int> subject = Ints(title, "conditionValue1"), threshold = Ints(title, "conditionValue2");
      if (condition != -1 && (condition < 1 || condition > 20)) FailRow(ac, i, "conditionType must be -1 or 1 to 20");
      const int target = Int(title, "bufferTarget");
      if (!((target >= 1 && target <= kJobDog) || target == kJobEnemy || target == kJobAll))
        FailRow(ac, i, "bufferTarget must be a job 1 to 9, 98 (enemies) or 99 (every hero)");
      // These sets say which of the two number lists a condition reads. A condition in none of
      // them, such as -1 or 17, only has its range checked. Each condition in heroSubject, and 7
      // and 8 too, must also be in needsBoth or needsSubject, because front() is called on the
      // subject list below and is undefined on an empty one.
      static const std::set<int> heroSubject = {1, 2, 3, 4, 5, 20}, needsBoth = {1, 2, 5, 7, 10, 20},
                                 needsSubject = {3, 4, 8}, needsThreshold = {6, 9, 11, 12, 13, 14, 15, 16};
      if ((needsBoth.count(condition) || needsSubject.count(condition)) && subject.empty())
        FailRow(ac, i, "conditionValue1 is empty, so the title can never be earned");
      if ((needsBoth.count(condition) || needsThreshold.count(condition)) && threshold.empty())
        FailRow(ac, i, "conditionValue2 is empty, so the title can never be earned");
      if (heroSubject.count(condition) && !heroes_.count(subject.front())) FailRow(ac, i, "the hero " + std::to_string(subject.front()) + " does not exist");
      // Condition 10 names a whole list of heroes, so each number is looked up and not just the
      // first.
      if (condition == 10)
        for (int hero : subject)
          if (!heroes_.count(hero)) FailRow(ac, i, "the hero " + std::to_string(hero) + " does not exist");
      if (condition == 7 && !stages_.count(subject.front())) FailRow(ac, i, "the stage " + std::to_string(subject.front()) + " does not exist");
      if (condition == 8 && !streets_.count(subject.front())) FailRow(ac, i, "the street " + std::to_string(subject.front()) + " does not exist");
      // For condition 2 the second list holds skill ids and not an amount.
      if (condition == 2)
        for (int skill : threshold)
          if (!skills_.count(skill)) FailRow(ac, i, "the skill " + std::to_string(skill) + " does not exist");
      if (Int(title, "addAtkSpd") >= 100) FailRow(ac, i, "addAtkSpd of 100% or more brings attack intervals to zero or below");
      for (const char* field : {"addEnemyPro", "addArenaEnemyPro"}) {
        // The same percentage raises HP and shortens the attack interval, so it is limited on both
        // sides: -99 to 99 passes.
        const int p = Int(title, field);
        if (p <= -100) FailRow(ac, i, std::string(field) + " " + std::to_string(p) + " brings the enemies' HP to zero or below");
        if (p >= 100) FailRow(ac, i, std::string(field) + " " + std::to_string(p) + " brings the enemies' attack interval to zero or below");
      }
    }
  }

  // ---- store ----
  void CheckStore() {
    const TableSource& iap = Common("iap");
    std::set<int> ids;
    std::set<std::string> identities;
    for (size_t i = 0; i < iap.rows.size(); ++i) {
      const Json& product = iap.rows[i];
      if (!ids.insert(Int(product, "id")).second) FailRow(iap, i, "id is used twice");
      const std::string& identity = Str(product, "productIdentity");
      if (identity.empty()) FailRow(iap, i, "productIdentity, the store's product id, is empty");
      // Unlike the id, a product identity may appear in several rows; the set keeps it once for
      // the comparison with the store file.
      identities.insert(identity);
      const int money = Int(product, "money"), cp = Int(product, "cp");
      if (money <= 0 && cp <= 0) FailRow(iap, i, "a product must grant money or CP above 0");
      if (Int(product, "scale") != 100) FailRow(iap, i, "scale must be 100 (the bank's pictures are drawn at their size)");
      // A picture is needed only for what the product grants. With money 500, cp 0 and pictureId
      // 3, icon_money_3.png must be in the package and icon_pwr_3.png need not be.
      for (const auto& [amount, prefix] : {std::pair{money, "icon_money_"}, std::pair{cp, "icon_pwr_"}}) {
        const std::string path = "Assets/QxRes/UIImage/EN/" + std::string(prefix) + std::to_string(Int(product, "pictureId")) + ".png";
        if (amount > 0 && !content_.packageAssets.count(path)) FailRow(iap, i, "the picture " + path + " is not in the package");
      }
    }
    if (!ids.count(kRequiredProductId)) Fail(iap.sourceName, "the product 201 is missing");
    // Load leaves the store unset when the file is absent, so this has to come before it is
    // dereferenced.
    if (!content_.store) Fail(ContentSet::kStoreFile, "missing");
    const Json& store = *content_.store;
    if (!store.is_object() || !store.contains("products") || !store["products"].is_array())
      Fail(ContentSet::kStoreFile, "must be an object with a \"products\" array");
    // regex_match must cover the whole text, so "5" and "0.99" pass as prices while ".99", "5."
    // and "0.99 " fail.
    static const std::regex decimal(R"([0-9]+(\.[0-9]+)?)"), currency(R"([A-Z]{3})");
    std::set<std::string> listed;
    for (const Json& entry : store["products"]) {
      // The order of these tests matters here and below: reading a missing key of a const JSON
      // object with [] is undefined, so contains() must come first.
      if (!entry.is_object() || !entry.contains("productId") || !entry["productId"].is_string())
        Fail(ContentSet::kStoreFile, "every product needs a \"productId\" text");
      const std::string id = entry["productId"].get<std::string>();
      const std::string where = std::string(ContentSet::kStoreFile) + " product " + id;
      if (!listed.insert(id).second) Fail(where, "listed twice");
      if (!entry.contains("priceText") || !entry["priceText"].is_string() || entry["priceText"].get<std::string>().empty())
        Fail(where, "needs a \"priceText\"");
      if (!entry.contains("price") || !entry["price"].is_string() || !std::regex_match(entry["price"].get<std::string>(), decimal))
        Fail(where, "needs a decimal \"price\" text such as \"0.99\"");
      if (!entry.contains("currency") || !entry["currency"].is_string() ||
          !std::regex_match(entry["currency"].get<std::string>(), currency))
        Fail(where, "needs a three-letter \"currency\" code");
    }
    // This goes one way only: each identity of the iap table must be in the store file, but the
    // file may list further products.
    for (const std::string& identity : identities)
      if (!listed.count(identity)) Fail(ContentSet::kStoreFile, "the product " + identity + " of the iap table is not listed");
  }

  // ---- animation sprites ----
  // The game finds a part's image only in the folder its name gives (char<N>, foe<N>, eff, ...).
  void CheckAnimationSprites() const {
    const std::string_view folder = game::QxUtility::FlashSpriteAssetDirectory;
    for (const std::string& path : content_.packageAssets) {
      // Asking for a slash right after the folder name keeps out a sibling folder whose name
      // merely begins the same way.
      if (!path.starts_with(folder) || path.size() <= folder.size() || path[folder.size()] != '/' ||
          !path.ends_with(".png"))
        continue;
      const size_t slash = path.rfind('/');
      // Cuts out the bare name between the last slash and the four characters of ".png":
      // "x/eff_1.png" has 11 characters with the slash at 1, so 11 - 1 - 1 - 4 = 5 characters
      // remain, "eff_1".
      const std::string name = path.substr(slash + 1, path.size() - slash - 1 - 4);
      // Rebuilds the path from the name with the game's own function and compares the two, so a
      // sprite in the wrong folder fails here and does not go missing in the game.
      const std::string expected = game::QxUtility::QxBuildFlashSpritePath(name);
      if (path != expected) Fail(path, "the game looks for the sprite " + name + " at " + expected);
    }
  }

  // The target-selection marker draws its two rings from these interface images (every
  // language falls back to the English folder for them).
  void CheckBattleMarker() const {
    for (const char* name : {"ring_1", "ring_2"}) {
      const std::string path = std::string(game::QxUtility::UiImageAssetDirectory) + "/EN/" + name + ".png";
      if (!content_.packageAssets.count(path))
        Fail(path, "missing: the battle's target-selection marker draws its rings from it");
    }
  }

  // Interface images the screens load by a name built from a table row: a skill button's and
  // a talent point's skill_icon_{iconId}, and a roster
  // portrait's head_icon_{aniId} (the heroes and the summons). Each must be in the English
  // folder every language falls back to; without it the image keeps its template's picture.
  void CheckTableIcons() const {
    // Builds one path per row from the number in the given field, so an iconId of 12 asks for
    // "skill_icon_12.png" in the English folder, and a failure points at the row that asks for it.
    auto check = [&](const TableSource& table, const char* prefix, const char* field) {
      for (size_t i = 0; i < table.rows.size(); ++i) {
        const std::string path = std::string(game::QxUtility::UiImageAssetDirectory) + "/EN/" + prefix +
                                 std::to_string(Int(table.rows[i], field)) + ".png";
        if (!content_.packageAssets.count(path)) FailRow(table, i, "the icon " + path + " is not in the package");
      }
    };
    check(En("skill"), "skill_icon_", "iconId");
    check(En("role"), "head_icon_", "aniId");
    check(En("summon"), "head_icon_", "aniId");
    // Talent points have an iconId of their own, so the tree of each hero is checked as well as
    // the skill table.
    for (const Json& hero : En("role").rows) check(Common("t" + std::to_string(Int(hero, "charId"))), "skill_icon_", "iconId");
  }

  // The battle screen's own assets: a background for every stage's animation id and the
  // fallback bg_1, a loading portrait for every picture a tip can draw (1 to 8 when it names
  // none usable), the pause button, the loading lantern and the three templates it builds.
  void CheckBattleScreen() const {
    const std::string images = std::string(game::QxUtility::UiImageAssetDirectory) + "/EN/";
    // The second argument only heads the message. Some calls below give a content file or folder
    // there and not the path that was not found.
    auto need = [&](const std::string& path, const std::string& where, const std::string& why) {
      if (!content_.packageAssets.count(path)) Fail(where, "the package lacks " + path + ": " + why);
    };
    need(images + "bg_1.png", images + "bg_1.png", "the battle's fallback background");
    const TableSource& world = En("world");
    for (size_t i = 0; i < world.rows.size(); ++i) {
      const std::string path = images + "bg_" + std::to_string(Int(world.rows[i], "aniId")) + ".png";
      if (!content_.packageAssets.count(path)) FailRow(world, i, "the background " + path + " is not in the package");
    }
    // Covers the pictures from 1 to DefaultImageCount, which may be drawn without a tip naming
    // them; the loop after it covers the ids that tips name themselves.
    for (int n = 1; n <= game::TipsInfo::DefaultImageCount; ++n)
      need(images + "loading_" + std::to_string(n) + ".png", images, "a loading portrait a tip may draw at random");
    const TableSource& tips = En("tips");
    for (size_t i = 0; i < tips.rows.size(); ++i)
      for (int id : Ints(tips.rows[i], "imageIds"))
        if (id >= 0 && id != game::TipsInfo::AnyImageId &&
            !content_.packageAssets.count(images + "loading_" + std::to_string(id) + ".png"))
          FailRow(tips, i, "the loading portrait loading_" + std::to_string(id) + " is not in the package");
    need(images + "bt_pause.png", images + "bt_pause.png", "the battle display's pause button");
    need(game::QxUtility::QxBuildFlashGoPrefabPath("mov_loading"), "anim/ui.json", "the battle's loading animation");
    for (const char* name : {"Nv1BattleHud", "Nv1BattleLoadingView", "Nv1BattleHpBar", "Nv1PointerTipsView"})
      need(game::QxUtility::QxBuildUiPrefabPath(name), "ui/", "a template the battle screen loads");
  }

  // The pause view and the result modals that show what a battle grants: their templates, the
  // pause view's pictures, an icon for every item, the card's stat pictures, and a stand
  // animation for every hero that can join (the joining hero's preview).
  void CheckBattleRewardModals() const {
    const std::string images = std::string(game::QxUtility::UiImageAssetDirectory) + "/EN/";
    auto need = [&](const std::string& path, const std::string& where, const std::string& why) {
      if (!content_.packageAssets.count(path)) Fail(where, "the package lacks " + path + ": " + why);
    };
    for (const char* name : {"Nv1BattlePauseView", "Nv1BattleWinView", "Nv1BattleFailedView", "Nv1BattleTrophyView",
                             "Nv1ArenaView", "Nv1NewHeroJoinView"})
      need(game::QxUtility::QxBuildUiPrefabPath(name), "ui/", "a template the battle screen loads");
    for (const char* name : {"plate_pause_text", "bt_resume", "bt_restart", "bt_mainmenu", "result_challenge", "bt_ok"})
      need(images + name + ".png", images + name + ".png", "a picture the pause view or a result modal loads by name");
    // Each suffix stands for a pair of pictures: "hp" needs both bt_att_hp.png and text_hp.png.
    for (const char* suffix : {"hp", "ap", "dp", "cri", "spd", "dmg"}) {
      need(images + "bt_att_" + suffix + ".png", "generate/", "the won-item card's stat icon");
      need(images + "text_" + suffix + ".png", "generate/", "the won-item card's stat name");
    }
    const TableSource& items = En("i");
    for (size_t i = 0; i < items.rows.size(); ++i) {
      const std::string path = images + "item_icon_" + std::to_string(Int(items.rows[i], "iconImageId")) + ".png";
      if (!content_.packageAssets.count(path)) FailRow(items, i, "the icon " + path + " is not in the package");
    }
    const TableSource& role = En("role");
    for (size_t i = 0; i < role.rows.size(); ++i) {
      // The animation goes by the hero's aniId and not its charId: an aniId of 4 needs the prefab
      // of "mov_stand_char4".
      const std::string path = game::QxUtility::QxBuildFlashGoPrefabPath("mov_stand_char" + std::to_string(Int(role.rows[i], "aniId")));
      if (!content_.packageAssets.count(path)) FailRow(role, i, "the stand animation " + path + " is not in the package");
    }
  }

  const ContentSet& content_;
  // Each map leads from an id to a row position in its table. Index fills them once, and the
  // checks after it only read them.
  std::map<int, size_t> heroes_, summons_, enemies_, skills_, items_, stages_, regions_;
  std::set<int> groups_, streets_;
  // From a stage id to the positions of its waves in the battle table, in table order.
  std::map<int, std::vector<size_t>> wavesOf_;
};

}  // namespace

// Only gathers what is there. Absent string files and an absent store file are left out without an
// error, and the checker reports them by name later. The package's asset paths are not filled in
// here.
ContentSet ContentSet::Load(const fs::path& content) {
  ContentSet set;
  set.tables = TableSources::Load(content);
  for (const std::string& folder : TableSources::LanguageFolders()) {
    const fs::path file = content / "strings" / folder / "Localizable.strings";
    std::error_code ec;
    if (fs::is_regular_file(file, ec)) set.strings[folder] = StringsFile::Parse(PackContext::ReadFile(file));
  }
  const fs::path store = content / kStoreFile;
  std::error_code ec;
  if (fs::is_regular_file(store, ec)) {
    // Parsing is told not to throw, so a syntax error comes back as a discarded value and can be
    // reported with the file's name.
    auto document = nlohmann::ordered_json::parse(PackContext::ReadFile(store), nullptr, false);
    if (document.is_discarded()) throw PackError(std::string(kStoreFile) + ": not valid JSON");
    set.store = std::move(document);
  }
  return set;
}

// The checker exists only for this call, so its reference to the content cannot outlive the
// argument. Returning without an exception means that the checks passed.
void ContentValidator::Validate(const ContentSet& content) { Checker(content).Run(); }

}  // namespace nv1::pack
