#pragma once
// One point of a hero's talent tree: one row of the table "t" + the hero's charId.
#include <cstdint>
#include <memory>

#include "engine/core/Math.h"
#include "src/data/QxSkill.h"
#include "src/data/IQxInfo.h"
#include "src/data/TALENT_BUFFER_TYPE.h"

namespace nv1::game {

class TalentPoint : public IQxInfo {
 public:
  int32_t talentId = 0;   // unique within the hero
  int32_t pageIndex = 0;  // page 1 to 5
  int32_t iconId = 0;     // sprite "skill_icon_{0}" on the talent screen
  TALENT_BUFFER_TYPE bufferType{};
  int32_t bufferValue = 0;  // the bonus; for ADD_SKILL the skill id
  int32_t price = 0;        // combat points
  Vector2 pos;              // column and row of the point on its page
  bool isLinkDown = false;   // joined to its nearest neighbour below
  bool isLinkRight = false;  // joined to its nearest neighbour to the right
  int32_t talentType = 0;    // kind of node marker (2 has a marker of its own)
  std::shared_ptr<QxSkill> skill;  // an ADD_SKILL point's skill from the shared repository, or none
  bool isLearn = false;            // state, not read from the table

  void InitFromBinaryReader(Nv1BinaryReader& reader) override;
};

}  // namespace nv1::game
