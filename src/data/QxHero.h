#pragma once
// A hero of the player's roster: a row of the table "role" that is also a battle character.
// Every player state reads its own heroes, so the objects belong to that state. This is the
// record side: the row, the equipment slots and the talent pages the roster fills in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "src/data/BUFFER_INFO.h"
#include "src/battle/QxChar.h"
#include "src/data/RANGE_TYPE.h"
#include "src/data/EQUIP_POS.h"
#include "src/data/IQxInfo.h"
#include "src/data/Nv1TableList.h"
#include "src/data/Nv1TableText.h"
#include "src/data/QxItemInfo.h"
#include "src/data/TalentPoint.h"

namespace nv1::game {

class QxHero : public QxChar, public IQxInfo {
 public:
  // Five pages of talent points, when the hero has a talent table.
  static constexpr int TalentPageCount = 5;
  // Width of the battle field, pixels.
  static constexpr float FieldWidth = 1136;

  QxHero();

  Nv1TableText details;
  bool isInBattle = false;  // in the battle team
  bool isJoin = false;      // in the gang
  bool isPaid = false;      // the join price is paid, or there is none
  RANGE_TYPE aggroRange{};
  int32_t aggroValue = 0;
  std::vector<std::vector<std::shared_ptr<TalentPoint>>> talentPageArray;  // empty without a talent table
  std::shared_ptr<QxItemInfo> handItem, necklaceItem, ringItem;
  int32_t defaultEquipId = 0;           // item the hero starts with in its slot
  Nv1TableList<int32_t> defaultTPArray;  // talent ids learned from the start
  int32_t joinStageId = 0;              // stage whose victory brings the hero; 0 = in the gang from the start
  int32_t joinPrice = 0;
  int32_t baseHp = 0, baseAtk = 0, baseDef = 0, baseMoveSpeed = 0;
  float baseAtkInterval = 0;  // seconds
  int32_t baseCri = 0;        // percent points
  int32_t lastTPPageIndex = 0;   // the page last shown on the talent screen
  int32_t totalUseSkillNum = 0;  // skills used by this hero over all battles

  // A "role" row, with its attackDeadType field.
  void InitFromBinaryReader(Nv1BinaryReader& reader) override { InitHeroFromBinaryReader(reader, true); }
  // A hero row; summon rows lack attackDeadType (their victims die the normal way). The hero
  // starts with its default item, identified, in that item's slot, and in the gang, the team
  // and paid as its join stage and price say. maxHp and hp start at baseHp; the other battle
  // stats are derived from the base values, talents, equipment and worn title by the hero's
  // stat computation, not by the row.
  void InitHeroFromBinaryReader(Nv1BinaryReader& reader, bool hasAttackDeadType);

  // The slot's item for HAND, NECKLACE or RING; none for any other value.
  std::shared_ptr<QxItemInfo> GetItemByPos(EQUIP_POS pos) const;
  // Puts the item (none empties the slot) into HAND, NECKLACE or RING and recomputes the stats;
  // the hand slot also shows the item's skin (0 when emptied). Any other value changes no slot
  // but still recomputes.
  void SetItemForPos(EQUIP_POS pos, std::shared_ptr<QxItemInfo> itemInfo);
  // Into the item's own slot; nothing without an item.
  void SetItem(const std::shared_ptr<QxItemInfo>& itemInfo);
  // The slot (1 hand, 3 ring, 2 necklace, tested in that order) holding this very object; -1.
  int32_t GetPosByItem(const std::shared_ptr<QxItemInfo>& itemInfo) const;
  bool IsEquipThisItem(const std::shared_ptr<QxItemInfo>& itemInfo) const;

  // Recomputes the battle stats from the base values, the learned talents, the equipment and
  // the worn title of the current player state. hp is left as it is: a battle fills it.
  void RefreshProperties();
  // The talent screen's preview: applies (or takes back) one point's bonus at once. Skill
  // points and none change nothing.
  void ChangeProByTP(const std::shared_ptr<TalentPoint>& tp, bool isAdd);
  // The first point with that id, pages in order.
  std::shared_ptr<TalentPoint> GetTPById(int32_t tpId) const;
  // Combat points spent on talents: learned points page by page, stopping after the first page
  // without a learned point. The second form leaves skill points out entirely.
  int32_t GetCostCP() const;
  int32_t GetCostCPWithoutSkill() const;
  // True for a hero without pages.
  bool IsLearnAllSkill() const;
  bool IsLearnAllTP() const;
  bool IsBattleDamageIgnoredByInitInfo() const override;
  // Prepares the hero for a battle: timed buffers go, the stats are computed again (the items,
  // the worn title and the passive skills give their forever buffers anew), full hit points and
  // bar, no target or kept skill, no revival used, every skill ready.
  void Recover() override;
  // The character's tick; a standing hero that has drifted more than a third of its width off
  // the field is put back on its edge.
  void DoLogic(GameData* gameData, float delta, QxWorld& world) override;
  // The player's press: the character's rules, and every press counts toward totalUseSkillNum,
  // whether the skill started, parked or was refused.
  void UseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target) override;
  // "head_icon_{aniId}", the portrait.
  std::string GetHeaderSpriteName() const { return "head_icon_" + std::to_string(aniId); }

  // The hero's save object: "isJoin", "isInBattle", "isPaid", "tp_page_index", the occupied
  // slots' item ids ("handItem", "neckItem", "ringItem"), "leaned_tp" and
  // "total_use_skill_num", in that order. The identified flag of equipped items is not kept.
  nlohmann::ordered_json ToJson() const;
  // Applies a save object to a hero fresh from the tables (its default talents stay learned),
  // then recomputes. Missing keys read as false and 0; a value of the wrong JSON kind is an
  // InvalidDataError, so a damaged save is refused rather than read as a different hero. Item
  // and talent ids the tables lack are skipped.
  void FromJson(const nlohmann::ordered_json* obj);

 private:
  // Puts the item in the slot; the hand slot also shows the item's skin (0 when emptied).
  void PutItemInSlot(EQUIP_POS pos, std::shared_ptr<QxItemInfo> itemInfo);
  // Sum of the learned points' values of one kind, as the stat rules add them.
  float LearnedTalentValue(TALENT_BUFFER_TYPE kind) const;
  // Sum of the occupied slots' bonuses for one property (each item's value truncated).
  float EquipmentValue(HERO_PRO_TYPE property) const;
  int32_t CostCP(bool isCountSkill) const;
};

}  // namespace nv1::game
