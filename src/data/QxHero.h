#pragma once
// A hero of the player's roster: a row of the table "role" that is also a battle character.
// Every player state reads its own heroes, so the objects belong to that state. This is the
// record side: the row, the equipment slots and the talent pages the roster fills in.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "src/battle/QxChar.h"
#include "src/battle/RANGE_TYPE.h"
#include "src/data/EQUIP_POS.h"
#include "src/data/IQxInfo.h"
#include "src/data/QxItemInfo.h"
#include "src/data/TalentPoint.h"

namespace nv1::game {

class QxHero : public QxChar, public IQxInfo {
 public:
  // Five pages of talent points, when the hero has a talent table.
  static constexpr int TalentPageCount = 5;

  QxHero();

  std::string details;
  bool isInBattle = false;  // in the battle team
  bool isJoin = false;      // in the gang
  bool isPaid = false;      // the join price is paid, or there is none
  RANGE_TYPE aggroRange{};
  int32_t aggroValue = 0;
  std::vector<std::vector<std::shared_ptr<TalentPoint>>> talentPageArray;  // empty without a talent table
  std::shared_ptr<QxItemInfo> handItem, necklaceItem, ringItem;
  int32_t defaultEquipId = 0;           // item the hero starts with in its slot
  std::vector<int32_t> defaultTPArray;  // talent ids learned from the start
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
  // "head_icon_{aniId}", the portrait.
  std::string GetHeaderSpriteName() const { return "head_icon_" + std::to_string(aniId); }

 private:
  // Puts the item in the slot; the hand slot also shows the item's skin (0 when emptied).
  void PutItemInSlot(EQUIP_POS pos, std::shared_ptr<QxItemInfo> itemInfo);
};

}  // namespace nv1::game
