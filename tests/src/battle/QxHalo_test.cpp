// Halos on fighters of the fixture's animation set 7: the reach under range bonuses, lending by
// side rebuilt every step, ageing, the owner's stand at the end, one halo per cast and the
// halo's loop under the characters.
#include "src/battle/QxHalo.h"

#include <gtest/gtest.h>

#include "src/battle/BattleFixture.h"

namespace nv1::game {
namespace {

// A skill action as the skill actions carry a skill out: it names the skill it uses.
class CastAction final : public QxCharAction {
 public:
  explicit CastAction(const QxSkillInfo* info_) : QxCharAction(STANDARD_ACTION::ACTION_USE_SKILL_5), info(info_) {}
  const QxSkillInfo* GetUsingSkillInfo() const override { return info; }
  bool IsFinish(QxChar&) override { return false; }
  const QxSkillInfo* info;
};

class QxHaloTest : public testing::BattleFixtureTest {
 protected:
  // A halo skill reaching 100 in front, 50 behind, 40 up and 20 down, lasting lastTime seconds,
  // drawn with "mov_eff_5".
  static std::shared_ptr<QxSkillInfo> HaloSkill(QxChar& owner, std::vector<BUFFER_INFO> entries, float lastTime = 5) {
    auto skill = std::make_shared<QxSkill>();
    skill->skillId = 700;
    skill->belongSkillId = -1;
    skill->skillType = SKILL_TYPE::SKILL_TYPE_HALO;
    skill->rangeFront = 100;
    skill->rangeBehind = 50;
    skill->rangeUp = 40;
    skill->rangeDown = 20;
    skill->lastTime = lastTime;
    skill->flyItemInfo.flyItemAniId = 5;
    skill->bufferInfoArray = std::move(entries);
    auto info = std::make_shared<QxSkillInfo>(&owner, skill);
    owner.skillInfoArray.push_back(info);
    return info;
  }
  static BUFFER_INFO Entry(BUFFER_TYPE type, float value, BUFFER_OR_DEBUFFER side) { return {type, value, 0, side}; }
  // The battle screen's step: lent buffers forgotten, then the world's step and the engine's frame.
  void Step() {
    controller_.DoTotalLogic();
    Frame();
  }
  static std::vector<BUFFER_TYPE> Lent(const QxChar& c) {
    std::vector<BUFFER_TYPE> kinds;
    for (const auto& b : c.haloBufferArray) kinds.push_back(b->bufferInfo.bufferType);
    return kinds;
  }
};

TEST_F(QxHaloTest, RangeBonusesWidenTheReachByWholeHundreds) {
  auto owner = AddHero(1, Vector2(500, 200));
  owner->dir = DIR::DIR_RIGHT;
  struct Case {
    float skillBonus, ownerBonus;
    int reach;
    float scale;
    Vector2 inside, outside;
  };
  // Facing right, reach 1 covers x 450..599 and y 180..239; reach 2 covers x 400..699, y 160..279.
  const Case cases[] = {
      {0, 0, 1, 1, Vector2(599, 239), Vector2(600, 200)},
      {99, 0, 1, 1, Vector2(450, 180), Vector2(449, 200)},
      {150, 0, 2, 2, Vector2(699, 279), Vector2(700, 200)},
      {60, 40.5f, 2, 2, Vector2(400, 160), Vector2(500, 280)},
  };
  for (const Case& c : cases) {
    auto info = HaloSkill(*owner, {});
    info->haloRangeBonus = c.skillBonus;
    owner->haloRangeBonus = c.ownerBonus;
    QxHalo halo(info, owner.get());
    EXPECT_EQ(halo.GetReachFactor(), c.reach) << c.skillBonus << " + " << c.ownerBonus;
    EXPECT_EQ(halo.elementScale, c.scale) << c.skillBonus << " + " << c.ownerBonus;
    auto probe = std::make_shared<QxChar>();
    probe->currentPos = c.inside;
    EXPECT_TRUE(halo.IsInRange(probe.get())) << c.skillBonus;
    probe->currentPos = c.outside;
    EXPECT_FALSE(halo.IsInRange(probe.get())) << c.skillBonus;
  }
  // The halo turns with its owner: facing left the front lies to the left (x 400..549).
  owner->haloRangeBonus = 0;
  QxHalo halo(HaloSkill(*owner, {}), owner.get());
  owner->dir = DIR::DIR_LEFT;
  auto probe = std::make_shared<QxChar>();
  probe->currentPos = Vector2(400, 200);
  EXPECT_TRUE(halo.IsInRange(probe.get()));
  probe->currentPos = Vector2(550, 200);
  EXPECT_FALSE(halo.IsInRange(probe.get()));
  EXPECT_FALSE(halo.IsInRange(nullptr));
}

TEST_F(QxHaloTest, TheOwnersSideGetsTheBuffersAndTheOpponentsTheDebuffersEveryStep) {
  auto owner = AddHero(1, Vector2(500, 200), 100, 100);
  owner->dir = DIR::DIR_RIGHT;
  auto ally = AddHero(2, Vector2(560, 220), 100, 100);
  auto foe = AddEnemy(3, Vector2(580, 200), 100, 100, 100);
  auto far = AddEnemy(4, Vector2(900, 200));
  for (QxChar* c : {static_cast<QxChar*>(owner.get()), static_cast<QxChar*>(ally.get()), static_cast<QxChar*>(foe.get()),
                    static_cast<QxChar*>(far.get())}) {
    c->SetAction_Win();  // everyone holds still
  }
  auto info = HaloSkill(*owner, {Entry(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 20, BUFFER_OR_DEBUFFER::BUFFER),
                                 Entry(BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, -30, BUFFER_OR_DEBUFFER::DEBUFFER),
                                 Entry(BUFFER_TYPE::BUFFER_TYPE_ADD_HP, 0, BUFFER_OR_DEBUFFER::DEBUFFER),
                                 Entry(BUFFER_TYPE::BUFFER_TYPE_TIE, 0, BUFFER_OR_DEBUFFER::BUFFER_AND_DEBUFFER)});
  // An upgrade's entries are lent too.
  auto upgrade = std::make_shared<QxSkill>();
  upgrade->bufferInfoArray = {Entry(BUFFER_TYPE::BUFFER_HALO_INVINCIBLE, 0, BUFFER_OR_DEBUFFER::BUFFER)};
  info->belongSkillArray.push_back(upgrade);
  const auto halo = owner->AddHalo(info);
  ASSERT_TRUE(halo);
  EXPECT_EQ(halo->bufferArray.size(), 5u);
  EXPECT_EQ(halo->leftTime, 5);
  EXPECT_TRUE(halo->bufferArray[0]->IsForever());

  for (int i = 0; i < 3; ++i) {
    Step();
    using K = std::vector<BUFFER_TYPE>;
    EXPECT_EQ(Lent(*owner), (K{BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, BUFFER_TYPE::BUFFER_HALO_INVINCIBLE}));
    EXPECT_EQ(Lent(*ally), (K{BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, BUFFER_TYPE::BUFFER_HALO_INVINCIBLE}));
    EXPECT_EQ(Lent(*foe), (K{BUFFER_TYPE::BUFFER_TYPE_CHANGE_DEF, BUFFER_TYPE::BUFFER_TYPE_ADD_HP}));
    EXPECT_TRUE(far->haloBufferArray.empty());
  }
  EXPECT_EQ(ally->GetAtk(), 120);
  EXPECT_EQ(foe->GetDef(), 70);
  // The buffer objects are the halo's own, shared by everyone inside it.
  EXPECT_EQ(owner->haloBufferArray[0], ally->haloBufferArray[0]);
  // Lending the same halo again in a step adds nothing.
  ally->AddHaloBufferArray({halo, halo});
  EXPECT_EQ(ally->haloBufferArray.size(), 2u);

  // Leaving the halo: its buffers are gone at the next step, their visuals at the next render.
  foe->currentPos = Vector2(800, 200);
  world_.SyncRender();
  ASSERT_EQ(foe->haloBufferEffectFlashGoByBuffer.size(), 1u);  // the look of the lent ADD_HP
  Step();
  EXPECT_TRUE(foe->haloBufferArray.empty());
  EXPECT_EQ(foe->GetDef(), 100);
  world_.SyncRender();
  EXPECT_TRUE(foe->haloBufferEffectFlashGoByBuffer.empty());
}

TEST_F(QxHaloTest, AHaloAgesAwayAndOnlyALivingStandingOwnerStandsAgain) {
  auto owner = AddHero(1, Vector2(500, 200));
  auto info = HaloSkill(*owner, {Entry(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 20, BUFFER_OR_DEBUFFER::BUFFER)}, 1);
  info->haloLastTimeBonus = 1;
  owner->SetAction_Stand();
  owner->AddHalo(info);
  ASSERT_TRUE(owner->haloArray[0]->effectFlashGo);
  int frames = 0;
  while (!owner->haloArray.empty() && frames < 1000) {
    Step();
    ++frames;
  }
  EXPECT_NEAR(frames * kFrameSeconds, 2.0, 0.05);  // its time plus its bonus
  EXPECT_EQ(owner->action->actionType, STANDARD_ACTION::ACTION_STAND);

  struct Case {
    const char* what;
    bool dead;
    bool busy;
    bool stoodUp;
  };
  for (const Case& c : {Case{"standing", false, false, true}, Case{"dead", true, false, false},
                        Case{"busy", false, true, false}}) {
    owner->hp = c.dead ? 0 : owner->maxHp;
    if (c.busy) {
      owner->SetAction_Win();
    } else {
      owner->SetAction_Stand();
    }
    owner->AddHalo(info)->leftTime = 0.001f;
    const auto before = owner->action;
    owner->DoHaloLogic(nullptr, 0.01f);
    EXPECT_TRUE(owner->haloArray.empty()) << c.what;
    EXPECT_EQ(owner->action != before, c.stoodUp) << c.what;
  }
  // An owner that died while its halo ran is still dead when it ends, and goes on to lie dead.
  owner->hp = owner->maxHp;
  owner->SetAction_Stand();
  owner->AddHalo(info)->leftTime = 0.2f;
  owner->ChangeHp(-owner->maxHp);
  for (int i = 0; i < 600 && owner->action->actionType != STANDARD_ACTION::ACTION_DEAD; ++i) Step();
  EXPECT_TRUE(owner->haloArray.empty());
  EXPECT_TRUE(owner->IsDead());
  EXPECT_EQ(owner->action->actionType, STANDARD_ACTION::ACTION_DEAD);
}

TEST_F(QxHaloTest, OneCastLaysOneHaloAndACastingOwnerIsNotStoodUp) {
  auto owner = AddHero(1, Vector2(500, 200));
  auto info = HaloSkill(*owner, {});
  auto cast = std::make_shared<CastAction>(info.get());
  owner->action = cast;
  EXPECT_TRUE(owner->IsUseHaloing());
  const auto first = owner->AddHalo(info);
  EXPECT_EQ(owner->AddHalo(info), first);  // a second collision frame of the same clip
  EXPECT_EQ(owner->haloArray.size(), 1u);
  owner->action = std::make_shared<CastAction>(info.get());  // the next cast
  EXPECT_NE(owner->AddHalo(info), first);
  EXPECT_EQ(owner->haloArray.size(), 2u);
  EXPECT_EQ(owner->AddHalo(nullptr), nullptr);

  // Both end while the owner casts again: the cast goes on.
  for (const auto& halo : owner->haloArray) halo->leftTime = 0.001f;
  const auto casting = owner->action;
  owner->DoHaloLogic(nullptr, 0.01f);
  EXPECT_TRUE(owner->haloArray.empty());
  EXPECT_EQ(owner->action, casting);
}

TEST_F(QxHaloTest, TheHalosLoopLiesUnderTheCharactersAndGoesWithTheHalo) {
  auto owner = AddHero(1, Vector2(500, 200));
  auto info = HaloSkill(*owner, {});
  info->haloRangeBonus = 100;
  const auto first = owner->AddHalo(info);
  owner->action = std::make_shared<CastAction>(info.get());
  const auto second = owner->AddHalo(info);
  ASSERT_TRUE(first->effectFlashGo && second->effectFlashGo);
  EXPECT_EQ(first->effectFlashGo->TopObject()->name(), "halo_1_mov_eff_5");
  EXPECT_EQ(first->effectFlashGo->TopObject()->transform()->localScale(), (Vector3{2, 2, 1}));
  EXPECT_EQ(first->effectFlashGo->TopObject()->parent(), owner->flashGo->TopObject());
  EXPECT_EQ(owner->GetWorldBottomSortingOrderSpan(), 2);
  Step();
  // The bottom band starts at 600: the first halo's loop, then the second's.
  EXPECT_EQ(first->effectFlashGo->sortingOrderOffsetValue(), 600);
  EXPECT_EQ(second->effectFlashGo->sortingOrderOffsetValue(), 601);
  owner->SyncAttachedFlashPlaybackState(true, 0.3f);
  EXPECT_TRUE(first->effectFlashGo->isPaused());

  first->leftTime = 0.001f;
  Step();
  EXPECT_EQ(owner->haloArray.size(), 1u);
  EXPECT_FALSE(first->effectFlashGo);
  world_.RemoveActorFromWorld(owner);
  Step();
  EXPECT_FALSE(second->effectFlashGo);
}

// Holds the world stopped for as long as it lives in it.
class WorldStopper final : public QxObject {
 public:
  bool IsLetWorldStop() override { return true; }
};

TEST_F(QxHaloTest, AHaloAgesWhileTheWorldStopsAndItsOwnerWaits) {
  auto owner = AddHero(1, Vector2(500, 200));
  auto info = HaloSkill(*owner, {Entry(BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK, 20, BUFFER_OR_DEBUFFER::BUFFER)}, 1);
  info->cooldownTimeLeft = 5;
  owner->SetAction_Win();
  const auto halo = owner->AddHalo(info);
  world_.AddObjectToWorld(std::make_shared<WorldStopper>());
  Step();
  ASSERT_TRUE(world_.stopFrameObject);
  const float cooldown = info->cooldownTimeLeft;
  for (int i = 0; i < 30; ++i) Step();
  EXPECT_NEAR(halo->leftTime, 1 - 31 * kFrameSeconds, 1e-4);
  EXPECT_EQ(info->cooldownTimeLeft, cooldown);  // the owner's own tick waits
  EXPECT_EQ(Lent(*owner), (std::vector<BUFFER_TYPE>{BUFFER_TYPE::BUFFER_TYPE_CHANGE_ATK}));  // and still lends
}

}  // namespace
}  // namespace nv1::game
