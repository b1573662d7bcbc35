/*
 * Rebuilds a parsed save document of the earlier edition as a new JSON document, section by
 * section, under new key names. TryConvert parses the text and calls Convert, which first indexes
 * the heroes of the current role table and then fills the scalar fields and the sections. The
 * section helpers reach values through Member and the typed readers, and look up the ids they name
 * in the shared data manager. The helpers report a violation through Fail, whose exception unwinds
 * to TryConvert, the one place that catches it. Stage results have to be converted before the
 * tutorial record, because that record is partly derived from them.
 */
#include "src/data/Nv1LegacyJsSaveConverter.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Errors.h"
#include "src/data/QxStreet.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {
namespace {

using Json = Nv1LegacyJsSaveConverter::Json;
using C = Nv1LegacyJsSaveConverter;
// Held in 64 bits so that range checks compare before anything is narrowed. A value that passed
// this ceiling and a lower bound of 0 or 1 can be cast to int32_t without loss.
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// Ends the conversion by exception, so code after a call may rely on the tested condition.
// TryConvert turns the exception into its error text.
[[noreturn]] void Fail(const std::string& message) { throw InvalidDataError(message); }

// The two overloads build the field path shown in errors: an index gives "heroArray[2]", and a key
// appended to that gives "heroArray[2].charId".
std::string Path(std::string_view base, size_t index) { return std::string(base) + "[" + std::to_string(index) + "]"; }
std::string Path(std::string_view base, std::string_view key) { return std::string(base) + "." + std::string(key); }

// Treats a missing key and an explicit null alike, which is why the callers need only one test for
// "not given". The pointer refers into owner and is valid only while owner lives unchanged.
const Json* Member(const Json& owner, std::string_view key) {
  auto it = owner.find(key);
  return it == owner.end() || it->is_null() ? nullptr : &*it;
}

// Returns the hero of the current role table, so that a caller can also take defaults and talents
// from it. Callers that need only the check drop the result.
std::shared_ptr<QxHero> RequireHero(const std::map<int32_t, std::shared_ptr<QxHero>>& heroes, int64_t heroId,
                                    std::string_view fieldPath) {
  // The cast may wrap for an id above 32 bits and find an unrelated hero. The range test on the
  // next line rejects such an id whatever was found.
  auto it = heroes.find(static_cast<int32_t>(heroId));
  if (heroId > kIntMax || it == heroes.end()) {
    Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 引用了不存在的英雄：" + std::to_string(heroId) + "。");
  }
  return it->second;
}

// Expects an id already limited to 32 bits by a typed reader, since the lookup narrows it.
void RequireItem(int64_t itemId, std::string_view fieldPath) {
  if (!QxDataManager::ShareDataManager()->GetItemById(static_cast<int32_t>(itemId))) {
    Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 引用了不存在的物品：" + std::to_string(itemId) + "。");
  }
}

// Writes the new key only for a real item. An absent, null or zero id leaves the key out of
// currentHero, so "handItemId": 0 produces no "handItem" at all, while an unknown id fails.
void CopyOptionalEquipmentId(const Json& legacyHero, std::string_view legacyKey, Json& currentHero,
                             std::string_view currentKey, std::string_view fieldPath) {
  const Json* value = Member(legacyHero, legacyKey);
  if (value == nullptr) return;
  const int64_t id = C::ReadIntValue(*value, 0, kIntMax, fieldPath);
  if (id == 0) return;
  RequireItem(id, fieldPath);
  currentHero[std::string(currentKey)] = id;
}

// Tests one slot for one item id. A value that is present but malformed still raises an error here
// instead of counting as "no match".
bool HasEquipmentId(const Json& legacyHero, std::string_view key, int64_t expected, std::string_view fieldPath) {
  const Json* value = Member(legacyHero, key);
  return value != nullptr && C::ReadIntValue(*value, 0, kIntMax, fieldPath) == expected;
}

// Object keys that are ids: the parsed number's text, each once. "01" and "1" name the same id,
// and one must not silently replace the other.
class IdKeys {
 public:
  explicit IdKeys(std::string_view fieldPath) : fieldPath_(fieldPath) {}
  // Parses first and compares numbers, so "7" followed by "007" fails on the second key. The set
  // belongs to one instance, so each dictionary needs its own, and the same stage may appear in
  // both stage results and battle records.
  int32_t Take(std::string_view key) {
    const int32_t id = C::ParsePositiveIntKey(key, Path(fieldPath_, key));
    if (!seen_.insert(id).second) {
      Fail("旧 JS 存档字段 " + fieldPath_ + " 存在重复的对象键：" + std::to_string(id) + "。");
    }
    return id;
  }

 private:
  std::string fieldPath_;
  std::set<int32_t> seen_;
};

// Gives an empty object when the dictionary is absent. The result is also the input of
// ConvertTutorialRecord, which relies on its keys being valid positive ids.
Json ConvertStageResults(const Json& legacy) {
  Json results = Json::object();
  const Json* dic = Member(legacy, "passStageResultDic");
  if (dic == nullptr) return results;
  C::RequireObject(dic, "passStageResultDic");
  IdKeys keys("passStageResultDic");
  for (const auto& [key, value] : dic->items()) {
    const int32_t stageId = keys.Take(key);
    if (!QxDataManager::ShareDataManager()->GetStageById(stageId)) {
      Fail("旧 JS 存档引用了不存在的通关关卡：" + std::to_string(stageId) + "。");
    }
    // The key is written from the parsed number, so "07" is stored as "7". A null value is not
    // skipped as an absent member would be: ReadIntValue rejects it as not a number.
    results[std::to_string(stageId)] = C::ReadIntValue(value, 0, 3, Path("passStageResultDic", key));
  }
  return results;
}

// Combines the old record bits with what the rest of the save shows about progress. Bits already
// set are kept; three signs can mark the tutorial as behind the player: a known progress value, an
// equipped first item, or a result for a stage other than the start stage.
int32_t ConvertTutorialRecord(const Json& legacy, const Json& stageResults) {
  const int64_t record = C::ReadInt(legacy, "tutorialRecord", 0, 0, kIntMax, "tutorialRecord");
  const int64_t progress = C::ReadInt(legacy, "tutorialProgress", 0, 0, kIntMax, "tutorialProgress");
  bool behind = progress == C::LegacyTutorialTrainingResumeProgress || progress == C::LegacyTutorialSkippedProgress ||
                progress == C::LegacyTutorialCompletedProgress;
  if (!behind) {
    if (const Json* heroes = Member(legacy, "heroArray")) {
      C::RequireArray(heroes, "heroArray");
      // Stops at the first hit, so later heroes are not checked here. That costs no strictness,
      // because ConvertHeroes goes through the whole array afterwards.
      for (size_t i = 0; i < heroes->size() && !behind; ++i) {
        const Json& hero = (*heroes)[i];
        if (hero.is_null()) continue;
        C::RequireObject(&hero, Path("heroArray", i));
        for (const char* key : {"handItemId", "necklaceItemId", "ringItemId"}) {
          // The short circuit keeps HasEquipmentId from being called once a match is known.
          // Finding GameData::FIRST_ITEM_ID in any of the three slots is enough.
          behind = behind || HasEquipmentId(hero, key, GameData::FIRST_ITEM_ID, Path(Path("heroArray", i), key));
        }
      }
    }
  }
  // Made in every case: a missing start of street 1 means the record cannot be judged.
  const auto street = QxDataManager::ShareDataManager()->GetStreetById(1);
  // The street may be missing as well as its start stage; both cases end in the same failure
  // below.
  const auto start = street ? street->GetStartStage() : nullptr;
  if (!start) Fail("当前第一街区缺少起点关，不能安全归一化旧 JS 教程状态。");
  // The presence of a key counts, not its result. With a start stage of 1, {"1": 3} proves
  // nothing, while {"1": 3, "2": 0} sets the flag.
  for (const auto& [key, value] : stageResults.items()) {
    if (C::ParsePositiveIntKey(key, Path("pass_stage_result", key)) != start->stageId) behind = true;
  }
  // OR only adds bits: a record of 1 becomes 5 when the tutorial is not behind and 7 when it is,
  // and 8 becomes 12 or 15. Only the three lowest bits can change, so the result still fits 32
  // bits.
  return static_cast<int32_t>(record | (behind ? 7 : 4));
}

// Keeps the order and any repeated ids of the old array. Null elements fail, because ReadIntValue
// accepts numbers only.
Json ConvertTitles(const Json& legacy) {
  Json titles = Json::array();
  const Json* array = Member(legacy, "openAchievementIdArray");
  if (array == nullptr) return titles;
  C::RequireArray(array, "openAchievementIdArray");
  for (size_t i = 0; i < array->size(); ++i) {
    const int64_t id = C::ReadIntValue((*array)[i], 1, kIntMax, Path("openAchievementIdArray", i));
    if (!QxDataManager::ShareDataManager()->GetAchievemntById(static_cast<int32_t>(id))) {
      Fail("旧 JS 存档引用了不存在的成就：" + std::to_string(id) + "。");
    }
    titles.push_back(id);
  }
  return titles;
}

// Turns the array into an object keyed by hero id, so array positions are lost and null elements
// leave no trace. Fields the old save lacks take their value from the hero of the current role
// table.
Json ConvertHeroes(const Json& legacy, const std::map<int32_t, std::shared_ptr<QxHero>>& lookup) {
  Json heroes = Json::object();
  const Json* array = Member(legacy, "heroArray");
  if (array == nullptr) return heroes;
  C::RequireArray(array, "heroArray");
  for (size_t i = 0; i < array->size(); ++i) {
    const Json& legacyHero = (*array)[i];
    if (legacyHero.is_null()) continue;
    const std::string path = Path("heroArray", i);
    C::RequireObject(&legacyHero, path);
    const int64_t heroId = C::ReadRequiredInt(legacyHero, "charId", 1, kIntMax, Path(path, "charId"));
    // Looked up before any other field is read, because this hero supplies the defaults and the
    // talent list used below.
    const auto hero = RequireHero(lookup, heroId, Path(path, "charId"));
    const std::string id = std::to_string(heroId);
    // Two array elements can name the same hero, but the object has room for one entry per id.
    // Failing keeps the second from replacing the first.
    if (heroes.contains(id)) Fail("旧 JS 存档存在重复英雄 ID：" + id + "。");
    Json entry = Json::object();
    entry["isJoin"] = C::ReadBool(legacyHero, "isJoin", hero->isJoin, Path(path, "isJoin"));
    entry["isInBattle"] = C::ReadBool(legacyHero, "isInBattle", hero->isInBattle, Path(path, "isInBattle"));
    entry["isPaid"] = C::ReadBool(legacyHero, "isPaid", hero->isPaid, Path(path, "isPaid"));
    entry["tp_page_index"] =
        C::ReadInt(legacyHero, "lastTPPageIndex", hero->lastTPPageIndex, 0, kIntMax, Path(path, "lastTPPageIndex"));
    entry["total_use_skill_num"] =
        C::ReadInt(legacyHero, "totalUseSkillNum", hero->totalUseSkillNum, 0, kIntMax, Path(path, "totalUseSkillNum"));
    // Each slot is copied independently; an empty one leaves its key out of the entry.
    CopyOptionalEquipmentId(legacyHero, "handItemId", entry, "handItem", Path(path, "handItemId"));
    CopyOptionalEquipmentId(legacyHero, "necklaceItemId", entry, "neckItem", Path(path, "necklaceItemId"));
    CopyOptionalEquipmentId(legacyHero, "ringItemId", entry, "ringItem", Path(path, "ringItemId"));
    // Written even when it stays empty, so a hero without "learnedTPIDArray" still gets a
    // "leaned_tp" array.
    Json learned = Json::array();
    if (const Json* talents = Member(legacyHero, "learnedTPIDArray")) {
      const std::string talentsPath = Path(path, "learnedTPIDArray");
      C::RequireArray(talents, talentsPath);
      for (size_t t = 0; t < talents->size(); ++t) {
        const int64_t talentId = C::ReadIntValue((*talents)[t], 1, kIntMax, Path(talentsPath, t));
        // Asks this hero, not a global table, so a talent that only another hero has is refused.
        if (!hero->GetTPById(static_cast<int32_t>(talentId))) {
          Fail("旧 JS 英雄 " + id + " 引用了不存在的天赋：" + std::to_string(talentId) + "。");
        }
        learned.push_back(talentId);
      }
    }
    entry["leaned_tp"] = std::move(learned);
    heroes[id] = std::move(entry);
  }
  return heroes;
}

// Keeps slot positions by using the array index as the object key. For [null, {"itemId": 5}] the
// result has only the key "1"; the empty slot 0 is not written. Serves both the warehouse and the
// shop, which differ in key and capacity.
Json ConvertSlots(const Json& legacy, std::string_view key, size_t capacity) {
  Json slots = Json::object();
  const Json* array = Member(legacy, key);
  if (array == nullptr) return slots;
  C::RequireArray(array, key);
  // Compares the length with null slots included, so trailing nulls beyond the capacity also fail.
  // A length equal to the capacity passes, which keeps each index below it.
  if (array->size() > capacity) {
    Fail("旧 JS 存档 " + std::string(key) + " 长度 " + std::to_string(array->size()) + " 超过当前容量 " +
         std::to_string(capacity) + "。");
  }
  for (size_t i = 0; i < array->size(); ++i) {
    const Json& element = (*array)[i];
    if (element.is_null()) continue;
    const std::string path = Path(key, i);
    C::RequireObject(&element, path);
    const int64_t itemId = C::ReadRequiredInt(element, "itemId", 1, kIntMax, Path(path, "itemId"));
    RequireItem(itemId, Path(path, "itemId"));
    Json slot = Json::object();
    slot["itemId"] = itemId;
    // A missing flag becomes false, and the key is written either way.
    slot["isIdentify"] = C::ReadBool(element, "isIdentify", false, Path(path, "isIdentify"));
    slots[std::to_string(i)] = std::move(slot);
  }
  return slots;
}

// Maps each stage id to a list of records, in the old order. Unlike heroArray and the slot arrays,
// null records are not skipped: RequireObject refuses them.
Json ConvertBattleRecords(const Json& legacy, const std::map<int32_t, std::shared_ptr<QxHero>>& lookup) {
  Json records = Json::object();
  const Json* dic = Member(legacy, "battleRecordDic");
  if (dic == nullptr) return records;
  C::RequireObject(dic, "battleRecordDic");
  const auto repository = QxDataManager::ShareDataManager();
  IdKeys keys("battleRecordDic");
  for (const auto& [key, value] : dic->items()) {
    const int32_t stageId = keys.Take(key);
    if (!repository->GetStageById(stageId)) Fail("旧 JS 战斗记录引用了不存在的关卡：" + std::to_string(stageId) + "。");
    const std::string listPath = Path("battleRecordDic", key);
    C::RequireArray(&value, listPath);
    Json list = Json::array();
    for (size_t i = 0; i < value.size(); ++i) {
      const Json& element = value[i];
      const std::string path = "battleRecordDic." + key + "[" + std::to_string(i) + "]";
      C::RequireObject(&element, path);
      // A record without its own stage id takes the id of the key it is listed under. A given id
      // is looked up separately, as it need not come from that key.
      const int64_t recordStage = C::ReadInt(element, "stageId", stageId, 1, kIntMax, Path(path, "stageId"));
      if (!repository->GetStageById(static_cast<int32_t>(recordStage))) {
        Fail("旧 JS 战斗记录内部引用了不存在的关卡：" + std::to_string(recordStage) + "。");
      }
      Json record = Json::object();
      record["hurt_level"] = C::ReadInt(element, "hurtLevel", 0, 0, 3, Path(path, "hurtLevel"));
      record["time_level"] = C::ReadInt(element, "timeLevel", 0, 0, 3, Path(path, "timeLevel"));
      record["total_level"] = C::ReadInt(element, "totalLevel", 0, 0, 3, Path(path, "totalLevel"));
      // The upper limit is the largest finite double, so in effect the only demands are a finite
      // value and no negative time.
      record["time"] = C::ReadDouble(element, "time", 0, 0, std::numeric_limits<double>::max(), Path(path, "time"));
      record["stageId"] = recordStage;
      Json team = Json::array();
      if (const Json* heroIds = Member(element, "battleHeroIdArray")) {
        const std::string teamPath = Path(path, "battleHeroIdArray");
        C::RequireArray(heroIds, teamPath);
        for (size_t h = 0; h < heroIds->size(); ++h) {
          const int64_t heroId = C::ReadIntValue((*heroIds)[h], 1, kIntMax, Path(teamPath, h));
          // Called for its check alone; the id, not the hero, goes into the team. Repeated ids are
          // kept.
          RequireHero(lookup, heroId, Path(teamPath, h));
          team.push_back(heroId);
        }
      }
      record["battlHero"] = std::move(team);
      list.push_back(std::move(record));
    }
    records[std::to_string(stageId)] = std::move(list);
  }
  return records;
}

// Carries payments over in order. A missing "pid" becomes an empty string and a missing "time"
// becomes 0, but a null or non-object element fails.
Json ConvertPayRecords(const Json& legacy) {
  Json pays = Json::array();
  const Json* array = Member(legacy, "payRecordArray");
  if (array == nullptr) return pays;
  C::RequireArray(array, "payRecordArray");
  for (size_t i = 0; i < array->size(); ++i) {
    const std::string path = Path("payRecordArray", i);
    C::RequireObject(&(*array)[i], path);
    Json pay = Json::object();
    pay["pid"] = C::ReadString((*array)[i], "pid", "", Path(path, "pid"));
    pay["time"] = C::ReadDouble((*array)[i], "time", 0, 0, std::numeric_limits<double>::max(), Path(path, "time"));
    pays.push_back(std::move(pay));
  }
  return pays;
}

}  // namespace

// Accepts integral values however JSON stored them: 3 and 3.0 both give 3, while 3.5, "3" and true
// fail. Both range limits are inclusive.
int64_t Nv1LegacyJsSaveConverter::ReadIntValue(const Json& value, int64_t minimumValue, int64_t maximumValue,
                                              std::string_view fieldPath) {
  int64_t v = 0;
  // Tested before is_number_integer, which is also true for unsigned numbers. In the other order a
  // value above 2^63 - 1 would reach the signed branch and skip the overflow check.
  if (value.is_number_unsigned()) {
    const uint64_t u = value.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
      Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 不是有效整数。");
    }
    v = static_cast<int64_t>(u);
  } else if (value.is_number_integer()) {
    v = value.get<int64_t>();
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    // -2^63 fits a 64-bit integer; 2^63 does not, so the upper end is exclusive.
    constexpr double kTwo63 = 9223372036854775808.0;
    // These tests must precede the cast, since converting a NaN, an infinity or an out-of-range
    // double to an integer is undefined behaviour.
    if (!std::isfinite(d) || d != std::trunc(d) || d < -kTwo63 || d >= kTwo63) {
      Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 不是有效整数。");
    }
    v = static_cast<int64_t>(d);
  } else {
    Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 不是数字。");
  }
  // Runs after every branch has produced a 64-bit value, so the message shows the number as read
  // and not a narrowed one.
  if (v < minimumValue || v > maximumValue) {
    Fail("旧 JS 存档字段 " + std::string(fieldPath) + "=" + std::to_string(v) + " 超出范围 " +
         std::to_string(minimumValue) + ".." + std::to_string(maximumValue) + "。");
  }
  return v;
}

// The default is returned as it is, without a range check; only a value from the save has to lie
// within the limits.
int64_t Nv1LegacyJsSaveConverter::ReadInt(const Json& owner, std::string_view key, int64_t defaultValue,
                                         int64_t minimumValue, int64_t maximumValue, std::string_view fieldPath) {
  const Json* value = Member(owner, key);
  return value == nullptr ? defaultValue : ReadIntValue(*value, minimumValue, maximumValue, fieldPath);
}

// For fields with no sensible default. Null counts as missing and fails like an absent key.
int64_t Nv1LegacyJsSaveConverter::ReadRequiredInt(const Json& owner, std::string_view key, int64_t minimumValue,
                                                 int64_t maximumValue, std::string_view fieldPath) {
  const Json* value = Member(owner, key);
  if (value == nullptr) Fail("旧 JS 存档缺少必填字段 " + std::string(fieldPath) + "。");
  return ReadIntValue(*value, minimumValue, maximumValue, fieldPath);
}

// Takes only JSON true and false. The numbers 0 and 1 fail rather than being read as flags.
bool Nv1LegacyJsSaveConverter::ReadBool(const Json& owner, std::string_view key, bool defaultValue,
                                       std::string_view fieldPath) {
  const Json* value = Member(owner, key);
  if (value == nullptr) return defaultValue;
  if (!value->is_boolean()) Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 不是布尔值。");
  return value->get<bool>();
}

// Accepts JSON integers as well as floats, so "time": 5 gives 5.0. The default is returned without
// a range check.
double Nv1LegacyJsSaveConverter::ReadDouble(const Json& owner, std::string_view key, double defaultValue,
                                           double minimumValue, double maximumValue, std::string_view fieldPath) {
  const Json* value = Member(owner, key);
  if (value == nullptr) return defaultValue;
  if (!value->is_number()) Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 不是数字。");
  const double d = value->get<double>();
  // The finite test is needed besides the comparisons, because a NaN compares false with both
  // limits and would pass them.
  if (!std::isfinite(d) || d < minimumValue || d > maximumValue) {
    Fail("旧 JS 存档字段 " + std::string(fieldPath) + "=" + value->dump() + " 超出有效范围。");
  }
  return d;
}

// Checks the type only; an empty string or one of any length is returned unchanged.
std::string Nv1LegacyJsSaveConverter::ReadString(const Json& owner, std::string_view key,
                                                std::string_view defaultValue, std::string_view fieldPath) {
  const Json* value = Member(owner, key);
  if (value == nullptr) return std::string(defaultValue);
  if (!value->is_string()) Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 不是字符串。");
  return value->get<std::string>();
}

// Takes a pointer so that the result of Member can be passed straight in; a null pointer fails.
// Callers for which the field is optional return before this call.
void Nv1LegacyJsSaveConverter::RequireObject(const Json* value, std::string_view fieldPath) {
  if (value == nullptr || !value->is_object()) Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 不是对象。");
}

void Nv1LegacyJsSaveConverter::RequireArray(const Json* value, std::string_view fieldPath) {
  if (value == nullptr || !value->is_array()) Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 不是数组。");
}

// Leading zeros are accepted, so "007" gives 7. An empty key, "0", "-5", "+5" and "2147483648" all
// fail, the last because from_chars reports that it exceeds 32 bits.
int32_t Nv1LegacyJsSaveConverter::ParsePositiveIntKey(std::string_view key, std::string_view fieldPath) {
  int32_t value = 0;
  // Needed besides from_chars, which would itself accept a leading minus sign.
  const bool digits = !key.empty() && key.find_first_not_of("0123456789") == std::string_view::npos;
  const auto [ptr, ec] = std::from_chars(key.data(), key.data() + key.size(), value);
  if (!digits || ec != std::errc() || ptr != key.data() + key.size() || value <= 0) {
    Fail("旧 JS 存档字段 " + std::string(fieldPath) + " 的对象键不是正整数。");
  }
  return value;
}

// Builds the whole document in a local value, so an exception from any step discards all of it.
// Keys are written in a fixed order, which ordered_json keeps in the output text.
Json Nv1LegacyJsSaveConverter::Convert(const Json& legacy) {
  if (!legacy.is_object()) Fail("旧 JS 存档顶层不是 JSON 对象。");
  HeroLookup lookup;
  // Loaded before any field, since an empty role table would make every hero in the save look
  // unknown and blame the save for it.
  auto heroes = QxDataManager::LoadHeroData();
  if (!heroes || heroes->empty()) Fail("当前 role 表未能加载，不能安全迁移旧 JS 英雄数据。");
  for (const auto& hero : *heroes) {
    // emplace does not overwrite, so its false result reveals a duplicate. With two heroes under
    // one id, defaults and talents could come from the wrong one.
    if (!lookup.emplace(hero->charId, hero).second) Fail("当前 role 表存在重复英雄 ID：" + std::to_string(hero->charId) + "。");
  }
  const auto repository = QxDataManager::ShareDataManager();
  Json doc = Json::object();
  doc["money"] = ReadInt(legacy, "money", 0, 0, GameData::MAX_MONEY, "money");
  doc["cp"] = ReadInt(legacy, "cp", 0, 0, GameData::MAX_CP, "cp");
  doc["totalBuyMoneyNum"] = ReadInt(legacy, "totalBuyMoneyNum", 0, 0, kIntMax, "totalBuyMoneyNum");
  doc["totalSellMoneyNum"] = ReadInt(legacy, "totalSellMoneyNum", 0, 0, kIntMax, "totalSellMoneyNum");
  doc["totalIdentifyNum"] = ReadInt(legacy, "identifyNum", 0, 0, kIntMax, "identifyNum");
  doc["iapCostCashNum"] = ReadInt(legacy, "iapCostCashNum", 0, 0, kIntMax, "iapCostCashNum");
  doc["totalRebornNum"] = ReadInt(legacy, "totalRebornTime", 0, 0, kIntMax, "totalRebornTime");
  // Zero stands for no current title and skips the lookup; any other id must exist.
  const int64_t title = ReadInt(legacy, "currentAchievementId", 0, 0, kIntMax, "currentAchievementId");
  if (title != 0 && !repository->GetAchievemntById(static_cast<int32_t>(title))) {
    Fail("旧 JS 存档引用了不存在的当前称号：" + std::to_string(title) + "。");
  }
  doc["currentAchievement"] = title;
  // Kept in a local value because ConvertTutorialRecord reads it next. It is moved into the
  // document only further down and must not be read after that.
  Json stageResults = ConvertStageResults(legacy);
  doc["tutorial_record"] = ConvertTutorialRecord(legacy, stageResults);
  doc["is_buy_slot"] = ReadBool(legacy, "isBuySlot", false, "isBuySlot");
  // The default of 1 goes through the lookup as well, so a save without this field still needs
  // street 1 to exist.
  const int64_t street = ReadInt(legacy, "lastStreetId", 1, 1, kIntMax, "lastStreetId");
  if (!repository->GetStreetById(static_cast<int32_t>(street))) {
    Fail("旧 JS 存档引用了不存在的最后街区：" + std::to_string(street) + "。");
  }
  doc["last_street_id"] = street;
  const int64_t tpHero = ReadInt(legacy, "lastTpHeroId", 1, 1, kIntMax, "lastTpHeroId");
  // Also applies to the default hero 1, so this check can fail even when the field is absent.
  RequireHero(lookup, tpHero, "lastTpHeroId");
  doc["lastTpHeroId"] = tpHero;
  // Sound and the refund flag default to true when absent, unlike the other flags here, which
  // default to false.
  doc["sound"] = ReadBool(legacy, "isSoundOpen", true, "isSoundOpen");
  doc["isAleadyNoticeToShop"] = ReadBool(legacy, "isAlreadyNoticeToShop", false, "isAlreadyNoticeToShop");
  doc["isAleadyNoticeToTP"] = ReadBool(legacy, "isAlreadyNoticeToTP", false, "isAlreadyNoticeToTP");
  doc["isRefund"] = ReadBool(legacy, "isRefund", true, "isRefund");
  doc["pass_stage_result"] = std::move(stageResults);
  doc["achivementRecord"] = ConvertTitles(legacy);
  doc["hero"] = ConvertHeroes(legacy, lookup);
  doc["item"] = ConvertSlots(legacy, "itemList", GameData::MAX_WAREHOUSE_SIZE);
  doc["shop"] = ConvertSlots(legacy, "shopItemInfoList", GameData::MAX_SHOP_SIZE);
  doc["battle_record"] = ConvertBattleRecords(legacy, lookup);
  doc["payRecord"] = ConvertPayRecords(legacy);
  return doc;
}

// Malformed JSON is reported the same way as a bad field, because parse throws as well. legacyJson
// must not view the buffer of currentJson, which is cleared before parsing starts.
bool Nv1LegacyJsSaveConverter::TryConvert(std::string_view legacyJson, std::string& currentJson,
                                          std::string& errorMessage) {
  currentJson.clear();
  errorMessage.clear();
  try {
    currentJson = Convert(Json::parse(legacyJson)).dump();
    return true;
  } catch (const std::exception& e) {
    currentJson.clear();
    errorMessage = std::string("旧 JS 存档字段转换失败：") + e.what();
    return false;
  }
}

}  // namespace nv1::game
