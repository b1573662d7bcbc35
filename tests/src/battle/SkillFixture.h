#pragma once
// Skill tests on the fixture's fighters (animation set 7): skill rows built in place and
// fighters that never swing on their own, so that only the skill under test deals damage.
// The fixture's skill clips: mov_skill_1_char7 (aniId 1) hits on three collision frames,
// mov_skill_2_char7 (aniId 2) has none, mov_skill_3_char7 (aniId 3) one; mov_skill_9_char7 is
// a strike's field effect with two, mov_flyitem_1 a flying shot, mov_eff_30 a landing blast.
#include <memory>

#include "src/battle/BattleFixture.h"
#include "src/battle/QxSkillInfo.h"

namespace nv1::game::testing {

class SkillFixtureTest : public BattleFixtureTest {
 protected:
  // HURT `hurt` percent of the user's attack to the opponents, on the clip of aniId.
  static std::shared_ptr<QxSkill> MakeSkill(SKILL_TYPE type, int aniId = 1, float hurt = 300) {
    auto skill = std::make_shared<QxSkill>();
    skill->skillId = 70 + static_cast<int>(type);
    skill->skillType = type;
    skill->aniId = aniId;
    skill->coolDownTime = 10;
    skill->flyItemInfo = FLY_ITEM_INFO(-1, static_cast<FLY_ITEM_MOVE_TYPE>(-1), 5, -1, false);
    if (hurt > 0) skill->bufferInfoArray.push_back({BUFFER_TYPE::BUFFER_TYPE_HURT, hurt, 0, BUFFER_OR_DEBUFFER::DEBUFFER});
    return skill;
  }
  static void SetRange(QxSkill& skill, int front, int behind, int up, int down) {
    skill.rangeType = RANGE_TYPE::RANGE_TYPE_ALL;
    skill.rangeFront = front;
    skill.rangeBehind = behind;
    skill.rangeUp = up;
    skill.rangeDown = down;
  }
  // The character's instance of the skill.
  static std::shared_ptr<QxSkillInfo> Give(QxChar& c, const std::shared_ptr<QxSkill>& skill) {
    c.AddSkill(skill);
    return c.GetSkillInfoBySkillId(skill->skillId);
  }
  template <class T>
  static std::shared_ptr<T> Still(std::shared_ptr<T> c) {
    c->atkInterval = -1;
    return c;
  }
  std::shared_ptr<QxHero> StillHero(int charId, Vector2 pos, float hp = 100) { return Still(AddHero(charId, pos, hp)); }
  std::shared_ptr<QxEnemy> StillEnemy(int charId, Vector2 pos, float hp = 100) { return Still(AddEnemy(charId, pos, hp)); }
  // Nobody on the field, for the next case of a table.
  void ClearField() {
    world_.ClearAllObjects();
    controller_.battleHeroArray.clear();
    controller_.currentStage->currentEnemyArray.clear();
  }
  bool InWorld(const std::shared_ptr<QxObject>& object) const {
    return std::find(world_.objectArray.begin(), world_.objectArray.end(), object) != world_.objectArray.end();
  }
  template <class T>
  std::vector<std::shared_ptr<T>> ObjectsOf() const {
    std::vector<std::shared_ptr<T>> found;
    for (const auto& object : world_.objectArray) {
      if (auto typed = std::dynamic_pointer_cast<T>(object)) found.push_back(typed);
    }
    return found;
  }
  // Frames until done() holds; the frames taken, or -1 after maxFrames.
  template <class F>
  int FramesUntil(F done, int maxFrames) {
    for (int i = 1; i <= maxFrames; ++i) {
      Frame();
      if (done()) return i;
    }
    return -1;
  }
  static bool IsAction(const QxChar& c, STANDARD_ACTION type) { return c.action && c.action->actionType == type; }
};

}  // namespace nv1::game::testing
