// On the largest screen the pictures are drawn for (2340 x 1080, package.json "screen"), no
// picture of the battle field is shown larger than its pixels: the characters' parts, their
// effects and projectiles, the HP bars and the target rings, at the sizes the battle gives them
// while it runs (the field's fit, the characters' sizes, the rings' swell).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include "engine/core/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "src/battle/QxSelectPoint.h"
#include "src/battle/QxSkillInfo.h"
#include "src/battle_ui/GameViewController.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/data/QxStage.h"
#include "BattleSceneFixture.h"

namespace nv1::game {
namespace {

class BattleFieldLargestScreenTest : public testing::BattleSceneTest {
 protected:
  // Every shown sprite of the battle field drawn larger than its pixels on the screen, by sprite
  // name: "sprite shown W x H, drawn W x H" (the largest seen).
  void CollectPicturesShownLarger(GameViewController& c) {
    const Camera& camera = *c.mainCamera;
    for (const SpriteRenderer* renderer : c.BattleFlashRoot()->sceneObject()->GetComponentsInChildren<SpriteRenderer>(false)) {
      const std::shared_ptr<Sprite>& sprite = renderer->sprite();
      if (!renderer->isActiveAndEnabled() || !sprite || renderer->color().a <= 0) continue;
      ++seen_[sprite->name()];
      const Vector3 at = renderer->transform()->position();
      const float pixelsPerWorldUnit = (camera.WorldToScreenPoint(at + Vector3{1, 0, 0}) - camera.WorldToScreenPoint(at)).Length();
      const Vector3 scale = renderer->transform()->lossyScale();
      const Vector2 drawn = sprite->rect().size();
      const float w = drawn.x / sprite->pixelsPerUnit() * std::abs(scale.x) * pixelsPerWorldUnit;
      const float h = drawn.y / sprite->pixelsPerUnit() * std::abs(scale.y) * pixelsPerWorldUnit;
      if (w <= drawn.x + 1 && h <= drawn.y + 1) continue;
      std::string& worst = larger_[sprite->name()];
      const std::string line = "shown " + std::to_string(int(std::lround(w))) + " x " + std::to_string(int(std::lround(h))) +
                               ", drawn " + std::to_string(int(drawn.x)) + " x " + std::to_string(int(drawn.y));
      if (worst.empty() || line > worst) worst = line;
    }
  }
  void Frames(GameViewController& c, int n) {
    for (int i = 0; i < n; ++i) {
      StepFrames(1);
      CollectPicturesShownLarger(c);
    }
  }

  std::map<std::string, int> seen_;
  std::map<std::string, std::string> larger_;
};

TEST_F(BattleFieldLargestScreenTest, NoPictureOfTheBattleFieldIsShownLargerThanDrawn) {
  Screen::SetSize(2340, 1080);
  StartUp();
  if (HasFatalFailure()) return;
  GameViewController* c = OpenStage(102);
  ASSERT_NE(c, nullptr);
  ASSERT_GT(FramesUntilRunning(c), 0);
  QxStage& stage = *c->currentStage;
  for (int i = 0; i < 60 * 30 && stage.currentEnemyArray.empty(); ++i) StepFrames(1);
  ASSERT_FALSE(stage.currentEnemyArray.empty()) << "the first wave came";

  // The fight, with every hero's skills used as soon as they are ready, and the marker: the
  // rings under the selected hero and on the ground, the swell onto an enemy and the pulse.
  const std::shared_ptr<QxHero> hero = c->battleHeroArray.front();
  c->ChangeSelectedHero(hero);
  c->selectPoint->pos = hero->currentPos + Vector2(200, 0);
  c->selectPoint->ChangeToNormalState();
  Frames(*c, 10);
  for (int round = 0; round < 12 && !stage.currentEnemyArray.empty(); ++round) {
    const std::shared_ptr<QxEnemy> enemy = stage.currentEnemyArray.front();
    for (const std::shared_ptr<QxHero>& h : c->battleHeroArray)
      for (const std::shared_ptr<QxSkillInfo>& skill : h->skillInfoArray)
        if (skill && skill->IsCoolDownFinish() && h->hp > 0) h->UseSkill(skill, enemy);
    if (round % 3 == 0) c->selectPoint->ChangeStateToConfirmTarget(enemy);
    if (round % 3 == 1) c->selectPoint->ChangeToConfirmTargetFinish(enemy);
    if (round % 3 == 2) c->selectPoint->ChangeStateToSelectField();
    Frames(*c, 40);
  }

  for (const char* part : {"ring_1", "ring_2", "battle_hp_bg", "battle_hp_green"})
    EXPECT_GT(seen_[part], 0) << part << " was never shown";
  size_t characterParts = 0, effects = 0;
  for (const auto& [name, count] : seen_) {
    characterParts += name.rfind("char", 0) == 0 || name.rfind("foe", 0) == 0;
    effects += name.rfind("eff_", 0) == 0;
  }
  EXPECT_GT(characterParts, 20u) << "the heroes and the enemies were shown";
  EXPECT_GT(effects, 5u) << "their effects were shown";
  EXPECT_EQ(larger_, (std::map<std::string, std::string>{}));
}

}  // namespace
}  // namespace nv1::game
