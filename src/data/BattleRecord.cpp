/*
 * Answers who fought in a won battle and turns battle and purchase records into JSON objects and
 * back. The writer and reader of each class must agree on their keys. Reading assigns one field
 * after another, so input that fails part-way leaves the record partly overwritten.
 */
#include "src/data/BattleRecord.h"

#include <algorithm>

#include "src/data/Nv1SaveJsonValueReader.h"
#include "src/data/QxHero.h"

namespace nv1::game {

using Reader = Nv1SaveJsonValueReader;

void BattleRecord::SetBattleHeroId(const std::vector<std::shared_ptr<QxHero>>* heroes) {
  if (heroes == nullptr) return;
  for (const auto& hero : *heroes) {
    // This appends without clearing, so it belongs on a fresh record: filling a one-hero record
    // twice gives two entries, and IsSoloBattle turns false.
    if (hero) battleHeroIdArray.push_back(hero->charId);
  }
}

bool BattleRecord::IsContainHero(int32_t heroId) const {
  return std::find(battleHeroIdArray.begin(), battleHeroIdArray.end(), heroId) != battleHeroIdArray.end();
}

bool BattleRecord::IsContainHeroArray(std::span<const int32_t> heroIds) const {
  return std::all_of(heroIds.begin(), heroIds.end(), [this](int32_t id) { return IsContainHero(id); });
}

nlohmann::ordered_json BattleRecord::ToJson() const {
  nlohmann::ordered_json obj = nlohmann::ordered_json::object();
  obj["hurt_level"] = hurtLevel;
  obj["time_level"] = timeLevel;
  obj["total_level"] = totalLevel;
  obj["time"] = time;
  obj["stageId"] = stageId;
  // The spelling of this key must match FromJson and existing saves. A missing key reads as an
  // empty team, so renaming it would lose the heroes without an error.
  obj["battlHero"] = battleHeroIdArray;
  return obj;
}

void BattleRecord::FromJson(const nlohmann::ordered_json& obj) {
  if (!obj.is_object()) Reader::Fail("battle_record");
  hurtLevel = Reader::ReadInt(obj, "hurt_level");
  timeLevel = Reader::ReadInt(obj, "time_level");
  totalLevel = Reader::ReadInt(obj, "total_level");
  time = Reader::ReadDouble(obj, "time");
  stageId = Reader::ReadInt(obj, "stageId");
  battleHeroIdArray = Reader::ReadIntArray(obj, "battlHero");
}

nlohmann::ordered_json PayRecord::ToJson() const {
  nlohmann::ordered_json obj = nlohmann::ordered_json::object();
  obj["time"] = time;
  obj["pid"] = pid;
  return obj;
}

void PayRecord::FromJson(const nlohmann::ordered_json& obj) {
  if (!obj.is_object()) Reader::Fail("payRecord");
  time = Reader::ReadDouble(obj, "time");
  pid = Reader::ReadString(obj, "pid");
}

}  // namespace nv1::game
