#pragma once
// One won battle of a stage that is not an arena: the team, its ranks and the time. Fame titles
// count these; the save keeps them under their stage.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include <nlohmann/json.hpp>

namespace nv1::game {

class QxHero;

class BattleRecord {
 public:
  std::vector<int32_t> battleHeroIdArray;  // charId of each hero that fought, in team order
  int32_t hurtLevel = 0;                   // ranks: S 0, A 1, B 2, C 3
  int32_t timeLevel = 0;
  int32_t totalLevel = 0;
  double time = 0;  // seconds
  int32_t stageId = 0;

  void SetBattleHeroId(const std::vector<std::shared_ptr<QxHero>>* heroes);
  bool IsContainHero(int32_t heroId) const;
  // Every given id is in the team; true for an empty list.
  bool IsContainHeroArray(std::span<const int32_t> heroIds) const;
  bool IsSoloBattle() const { return battleHeroIdArray.size() == 1; }

  // "hurt_level", "time_level", "total_level", "time", "stageId", "battlHero".
  nlohmann::ordered_json ToJson() const;
  // Missing keys read as 0 and no heroes; a value of the wrong kind is an InvalidDataError.
  void FromJson(const nlohmann::ordered_json& obj);
};

// The purchase history's short entry: the store product and when, in seconds.
class PayRecord {
 public:
  std::string pid;
  double time = 0;

  PayRecord() = default;
  PayRecord(std::string pid_, double time_) : pid(std::move(pid_)), time(time_) {}

  // "time", "pid".
  nlohmann::ordered_json ToJson() const;
  void FromJson(const nlohmann::ordered_json& obj);
};

}  // namespace nv1::game
