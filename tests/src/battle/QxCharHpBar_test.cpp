// The HP bar attached to characters of the demo package: made with the attached visuals above
// the body, sorted after the body and its front buffers, fed by the bar model, hidden for the
// hidden, the untargetable and the dead once their red has run out, gone with the character; and two fighters drawn mid-fight with
// their bars, a halo loop and a buffer loop.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "src/battle/QxHalo.h"
#include "src/battle/QxWorld.h"
#include "src/battle/Nv1BattleHpBarView.h"
#include "src/data/QxBufferElementInfo.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "support/DemoPackageFixture.h"
#include "support/GoldenImage.h"

namespace nv1::game {
namespace {

class QxCharHpBarTest : public nv1::testing::DemoPackageFixture {
 protected:
  void TearDown() override {
    world_.ClearAllObjects();
    DemoPackageFixture::TearDown();
  }
  // A demo character with its player and clips, in the world, its visuals made as a battle does
  // when the character enters.
  template <class T>
  std::shared_ptr<T> Enter(int aniId, Vector2 pos, DIR dir, Transform* field = nullptr) {
    auto c = std::make_shared<T>();
    c->charId = aniId;
    c->aniId = aniId;
    c->maxHp = c->hp = 100;
    c->currentPos = pos;
    c->dir = dir;
    c->CreateFlashGo(field, "char_" + std::to_string(aniId), Vector3{pos.x, pos.y, 0}, Vector3{1, 1, 1}, 1000);
    c->InitAnimation();
    c->SetAction_Stand();
    c->InitializeAttachedBattleVisuals();
    world_.AddObjectToWorld(c);
    return c;
  }
  // A battle frame: the world's step, the engine's frame, the world's render sync.
  void Frame() {
    world_.DoLogic(nullptr, static_cast<float>(kFrameSeconds));
    StepFrames(1);
    world_.SyncRender();
  }
  static SpriteRenderer* Fill(Nv1BattleHpBarView* bar, const char* name) {
    for (size_t i = 0; i < bar->sceneObject()->childCount(); ++i) {
      SceneObject* child = bar->sceneObject()->GetChild(i);
      if (child->name() == name) return child->GetComponent<SpriteRenderer>();
    }
    return nullptr;
  }
  static int BarOrder(const QxChar& c) {
    return c.hpBarView->sceneObject()->GetComponent<SortingGroup>()->sortingOrder();
  }

  QxWorld world_;
};

TEST_F(QxCharHpBarTest, TheBarHangsAboveTheBodyAndFollowsTheModel) {
  auto hero = Enter<QxHero>(1, Vector2(300, 200), DIR::DIR_RIGHT);
  ASSERT_TRUE(hero->hpBarView);
  Nv1BattleHpBarView* bar = hero->hpBarView.get();
  EXPECT_EQ(bar->sceneObject()->parent(), hero->flashGo->TopObject());
  EXPECT_GT(hero->height, 0);
  EXPECT_EQ(bar->sceneObject()->transform()->localPosition(), (Vector3{0, hero->height, 0}));
  EXPECT_EQ(BarOrder(*hero), QxChar::SortingBattleHpBar);
  hero->InitializeAttachedBattleVisuals();  // a second entry keeps the one bar
  EXPECT_EQ(hero->hpBarView.get(), bar);

  // The world's sort hands the bar the order after the body (no buffers here).
  Frame();
  EXPECT_EQ(BarOrder(*hero), hero->flashGo->sortingOrderOffsetValue() + 1);

  hero->ChangeHp(-50);  // green at once, red trailing behind
  Frame();
  SpriteRenderer* green = Fill(bar, "GreenFill");
  SpriteRenderer* red = Fill(bar, "RedFill");
  ASSERT_TRUE(green && red);
  EXPECT_EQ(hero->hpBar.targetPercent, 0.5f);
  EXPECT_GT(hero->hpBar.currentPercent, 0.5f);

  hero->isHide = true;
  Frame();
  EXPECT_FALSE(bar->sceneObject()->activeSelf());
  hero->isHide = false;
  Frame();
  EXPECT_TRUE(bar->sceneObject()->activeSelf());
}

// A killed enemy's bar shows its red running out, then goes: it stays with no body lying under
// it at standing height. Brought back, the enemy shows it again.
TEST_F(QxCharHpBarTest, AKilledCharactersBarGoesOnceItsRedHasRunOut) {
  auto enemy = Enter<QxEnemy>(101, Vector2(600, 200), DIR::DIR_LEFT);
  ASSERT_TRUE(enemy->hpBarView);
  SceneObject* bar = enemy->hpBarView->sceneObject();
  enemy->ChangeHp(-100);
  Frame();
  ASSERT_TRUE(enemy->IsDead());
  EXPECT_TRUE(bar->activeSelf()) << "the loss still shows as red";
  for (int i = 0; i < 60 * 5 && enemy->hpBar.currentPercent > 0; ++i) Frame();
  Frame();
  EXPECT_FALSE(bar->activeSelf());
  enemy->ReviveToFullHp();
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(bar->activeSelf());
}

TEST_F(QxCharHpBarTest, AnUntargetableCharacterShowsNoBarAndTheBarGoesWithTheCharacter) {
  auto summon = Enter<QxHero>(2, Vector2(300, 200), DIR::DIR_RIGHT);
  summon->isCantBeAttack = true;
  Frame();
  ASSERT_TRUE(summon->hpBarView);
  EXPECT_FALSE(summon->hpBarView->sceneObject()->activeSelf());

  auto enemy = Enter<QxEnemy>(101, Vector2(600, 200), DIR::DIR_LEFT);
  Ref<SceneObject> barObject = enemy->hpBarView->sceneObject();
  world_.RemoveActorFromWorld(enemy);
  Frame();
  EXPECT_FALSE(enemy->hpBarView);
  StepFrames(1);
  EXPECT_FALSE(barObject);
}

// Characters walking in from beyond the field's sides: no bar while they stand off the field;
// once on it, the whole bar lies inside the field (moved in from an edge), and back in the
// middle it hangs straight over the body again. The field is offset and scaled on the screen,
// as the battle's root may be, and the enemy faces either way.
TEST_F(QxCharHpBarTest, ABarIsShownOnlyOnTheFieldAndWhollyInsideIt) {
  SceneObject* fieldObject = SceneObject::Create("Field");
  fieldObject->transform()->SetLocalPosition({40, -30, 0});
  fieldObject->transform()->SetLocalScale({0.5f, 0.5f, 1});
  const Transform& field = *fieldObject->transform();
  struct Case {
    float x;
    DIR dir;
    bool shown;
  };
  const Case cases[] = {{1160, DIR::DIR_LEFT, false}, {-40, DIR::DIR_RIGHT, false}, {1130, DIR::DIR_LEFT, true},
                        {1130, DIR::DIR_RIGHT, true}, {4, DIR::DIR_RIGHT, true}, {600, DIR::DIR_LEFT, true}};
  auto enemy = Enter<QxEnemy>(101, Vector2(600, 200), DIR::DIR_LEFT, fieldObject->transform());
  ASSERT_TRUE(enemy->hpBarView);
  SceneObject* bar = enemy->hpBarView->sceneObject();
  SpriteRenderer* background = Fill(enemy->hpBarView.get(), "Background");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "x " << c.x);
    enemy->currentPos = {c.x, 200};
    enemy->dir = c.dir;
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(bar->activeSelf(), c.shown);
    if (!c.shown) continue;
    ASSERT_NE(background, nullptr);
    const Bounds drawn = background->bounds();
    const float left = field.InverseTransformPoint(drawn.min()).x, right = field.InverseTransformPoint(drawn.max()).x;
    EXPECT_GE(left, -0.01f);
    EXPECT_LE(right, 1136.01f);
    if (c.x == 600) {
      EXPECT_NEAR((left + right) / 2, 600, 1) << "over the body";
    }
  }
}

// Mid-fight, seen close up: the hero swings from inside its halo (the halo's loop lies under
// both fighters), the stunned enemy has its stars in front of it, and each has its bar over it;
// the enemy has just lost 60 of its 100 hit points and its red layer is still trailing.
TEST_F(QxCharHpBarTest, TwoFightersMidFightWithTheirBarsMatchTheGolden) {
  QxDataManager::ResetShareDataManager();
  auto stars = std::make_shared<QxBufferElementInfo>();
  stars->bufferType = BUFFER_TYPE::BUFFER_TYPE_STUNE;
  stars->aniId = 31;
  QxDataManager::ShareDataManager()->bufferElementInfoDic.Set(BUFFER_TYPE::BUFFER_TYPE_STUNE, stars);

  nv1::testing::GoldenScreen screen(568, 320, Vector2(560, 322), 90, Color(0.25f, 0.22f, 0.2f, 1));
  auto hero = Enter<QxHero>(1, Vector2(500, 250), DIR::DIR_RIGHT);
  auto enemy = Enter<QxEnemy>(101, Vector2(600, 250), DIR::DIR_LEFT);
  hero->atk = 1;
  auto haloSkill = std::make_shared<QxSkill>();
  haloSkill->skillType = SKILL_TYPE::SKILL_TYPE_HALO;
  haloSkill->lastTime = 30;
  haloSkill->flyItemInfo.flyItemAniId = 45;
  hero->AddHalo(std::make_shared<QxSkillInfo>(hero.get(), haloSkill));
  enemy->AddBufferByBufferInfo(BUFFER_INFO(BUFFER_TYPE::BUFFER_TYPE_STUNE, 0, 30, BUFFER_OR_DEBUFFER::DEBUFFER), false);
  Frame();
  enemy->ChangeHp(-60);
  hero->SetAction_Attack(enemy);
  for (int i = 0; i < 12; ++i) Frame();  // 0.2 s: the red layer has fallen by 0.12
  EXPECT_NEAR(enemy->hpBar.currentPercent, 0.88f, 0.02f);
  ASSERT_TRUE(hero->haloArray[0]->effectFlashGo);
  ASSERT_TRUE(enemy->GetBufferByBufferType(BUFFER_TYPE::BUFFER_TYPE_STUNE)->effectFlashGo);
  screen.ExpectFrameMatches("render/golden_battle_fighters_hp_bars.png");
  QxDataManager::ResetShareDataManager();
}

}  // namespace
}  // namespace nv1::game
