#pragma once
// A fame title: one row of the table "ac". The repository keeps the titles in file order; the
// shared object's isOpen flag is the player's progress (written by the player state).
#include <cstdint>
#include <string>
#include <vector>

#include "src/data/JOB.h"
#include "src/data/CONDITION_TYPE.h"
#include "src/data/HERO_PRO_TYPE.h"
#include "src/data/IQxInfo.h"
#include "src/data/Nv1TableList.h"
#include "src/data/Nv1TableText.h"

namespace nv1::game {

class GameData;
class QxChar;
class QxHero;
class QxStage;

// One bonus of a title as the fame screen lists it.
struct QxAchievementBufferEntry {
  HERO_PRO_TYPE propertyType{};
  int32_t value = 0;
  bool isPercent = false;

  QxAchievementBufferEntry(HERO_PRO_TYPE propertyType_, int32_t value_, bool isPercent_)
      : propertyType(propertyType_), value(value_), isPercent(isPercent_) {}
  bool operator==(const QxAchievementBufferEntry&) const = default;
};

class QxAchievement : public IQxInfo {
 public:
  int32_t achId = 0;
  Nv1TableText name;
  Nv1TableText details;
  Nv1TableText gcAchiId;  // the platform game service's achievement, submitted when the title opens
  bool isOpen = false;   // state, not read from the table
  CONDITION_TYPE conditionType = CONDITION_TYPE::CONDITION_TYPE_NONE;
  Nv1TableList<int32_t> conditionValue1;  // the condition's subject: hero, stage or street ids
  Nv1TableList<int32_t> conditionValue2;  // the threshold in its first entry, or skill ids
  JOB bufferTarget{};                    // a job, JOB_ENEMY (the enemies) or JOB_ALL
  // Bonuses while worn; percents are whole numbers. Stored as int32 in the table.
  float addHpPercent = 0, addHp = 0, addApPercent = 0, addAp = 0, addDpPercent = 0, addDp = 0;
  float addCri = 0;  // percent points
  float addCriDmg = 0;
  float addAtkSpd = 0;               // percent
  float addCoolDown = 0;             // percent off skill cooldowns
  float addRecoverAuto = 0;          // strength of a permanent continuous healing buffer
  float addRebornSkillCollDown = 0;  // percent off the cooldown of revival skills
  float addRebornTime = 0;           // strength of a permanent revival buffer
  float addDogAtk = 0, addMoney = 0, addCP = 0;
  float addArenaEnemyPro = 0;  // enemy strength change in percent on arena stages
  float addEnemyPro = 0;       // the same on every other stage
  Nv1TableText bufferDetails;   // text of the bonuses, shown when not empty

  void InitFromBinaryReader(Nv1BinaryReader& reader) override;

  // Whether the state meets the title's unlock condition (isOpen is not looked at); to reach is
  // to be greater than or equal to. A list the condition needs but lacks gives false.
  bool IsReached(const GameData& state) const;
  // False without a character; true for JOB_ALL or the character's own job.
  bool IsForHero(const QxChar* hero) const;
  // The worn title's bonuses on one hero, at the end of its stat computation: attack, hit
  // points and defence (absolute, then percent), crit, crit damage, attack speed, cooldown,
  // and its forever healing and revival buffers. Nothing for a hero it is not for.
  void AddValue(QxHero* hero) const;
  // An enemy title's strength change (the arena's on an arena, else the other) on every enemy of
  // a stage copy, which then recovers at its new maximum. A copy takes it once: a restart that
  // resets the copy and applies the worn title again leaves the enemies as the first battle had
  // them.
  void AddEnemyValue(QxStage& stage) const;

  // Who the bonuses go to, for the fame screen: the dog, the enemies, the whole gang, or the
  // roster's first hero of the job ("-" without one).
  std::string GetBufferTargetString() const;
  // Hit points, attack and defence as amounts, then crit, attack speed, crit damage and the three
  // percent bonuses; only those whose truncated value is above 0.
  std::vector<QxAchievementBufferEntry> GetBufferEntries() const;
  static void AddBufferEntry(std::vector<QxAchievementBufferEntry>& entries, HERO_PRO_TYPE propertyType,
                             float sourceValue, bool isPercent);
  bool IsConditionValue1Null() const { return conditionValue1.empty(); }
  bool IsConditionValue2Null() const { return conditionValue2.empty(); }
};

}  // namespace nv1::game
