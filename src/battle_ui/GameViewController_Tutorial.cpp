// The first stage's script: one hero at a time and one enemy at a time, each order taught with a
// pointer and allowed only when it is taught, then the stage won. The waves and the end test do
// not run on this stage (GameViewController_Logic.cpp); the script's last command ends it.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "src/app/QxGameLocaleString.h"
#include "src/startup/MainController.h"
#include "src/battle_ui/GameViewController.h"
#include "src/data/QxStage.h"
#include "src/battle_ui/TutorialCommand.h"
#include "src/data/GameData.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxEnemy.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1PointerTipsView.h"

namespace nv1::game {

namespace {

constexpr int32_t kBoxerId = 1;
constexpr int32_t kBarmaidId = 3;
constexpr int32_t kEnemyId = 111;
// controlLimit values: no touch order at all (a tap still selects), and attacks and heals only.
constexpr int kNoOrders = -1;
constexpr int kNoMoves = 1 << GameViewController::LIMIT_CONTROL_MOVE;
// The walk-in points: 0.3 and 0.7 of the field's width (in single precision), on two rows.
constexpr float kHeroX = 0.3f * GameViewController::BattleFieldWidth;
constexpr float kEnemyX = 0.7f * GameViewController::BattleFieldWidth;
constexpr float kFrontRow = 176, kBackRow = 132;

std::string T(const char* key) { return QxGameLocaleString::GetLocaleString(key); }

}  // namespace

void GameViewController::AddTutorialCommand(std::shared_ptr<TutorialCommand> command) {
  if (command) tutorialCommandArray.push_back(std::move(command));
}

void GameViewController::DoTutorialLogic() {
  if (!isTutorialStage || tutorialCommandArray.empty()) return;
  // Held: a command may end the battle, and the queue may be emptied while it runs.
  const std::shared_ptr<TutorialCommand> head = tutorialCommandArray.front();
  head->DoIt(*this);
  if (head->IsFinish() && !tutorialCommandArray.empty() && tutorialCommandArray.front() == head)
    tutorialCommandArray.pop_front();
}

bool GameViewController::BuildTutorialCommands() {
  const std::shared_ptr<GameData> state = MainController::GameData();
  const std::shared_ptr<QxDataManager> data = QxDataManager::ShareDataManager();
  const std::shared_ptr<QxStage> stage = data ? data->GetStageById(stageId) : nullptr;
  const std::shared_ptr<QxHero> boxer = state ? state->GetHeroById(kBoxerId) : nullptr;
  const std::shared_ptr<QxHero> barmaid = state ? state->GetHeroById(kBarmaidId) : nullptr;
  const std::shared_ptr<QxEnemy> enemy1 = data ? data->GetEnemyById(kEnemyId) : nullptr;
  const std::shared_ptr<QxEnemy> enemy2 = data ? data->GetEnemyById(kEnemyId) : nullptr;
  if (!stage || !boxer || !barmaid || !enemy1 || !enemy2) {
    Log::Error("[GameViewController] 教学关卡缺少关卡 " + std::to_string(stageId) + "、英雄 1 和 3 或敌人 111，按普通战斗进行。",
               sceneObject());
    return false;
  }
  tutorialCommandArray.clear();
  ReleaseTutorialCharacters();
  battleHeroArray.clear();
  currentStage = stage->Clone();
  controlLimit = 0;

  // Every character is prepared before any command runs: its animation player made, hidden and
  // drawn once, so that its entrance costs nothing.
  auto prepare = [this](const std::shared_ptr<QxChar>& c, const std::string& actorName) {
    c->CreateFlashGo(BattleFlashRoot(), actorName, {0, 0, 0}, {1, 1, 1}, SortingBattleChar);
    c->InitAnimation();
    c->isHide = true;
    c->SyncRender();
    tutorialCharacterArray.push_back(c);
  };
  prepare(boxer, "hero_" + std::to_string(boxer->charId));
  enemy1->isAIControl = false;
  prepare(enemy1, "enemy_" + std::to_string(enemy1->charId));
  prepare(barmaid, "hero_" + std::to_string(barmaid->charId));
  barmaid->currentPos = {-1.5f * barmaid->width, kBackRow};
  enemy2->isAIControl = false;
  prepare(enemy2, "enemy2_" + std::to_string(enemy2->charId));
  enemy2->currentPos = {enemy2->width + BattleFieldWidth, kBackRow};

  auto add = [this](auto* command) { AddTutorialCommand(std::shared_ptr<TutorialCommand>(command)); };
  // The boxer and the first enemy.
  add(new TutorialCommand_SetControlLimit(kNoOrders));
  add(new TutorialCommand_NewHeroAppear(boxer, {-1.5f * boxer->width, kFrontRow}));
  add(new TutorialCommand_ChangeFocusHero(boxer));
  add(new TutorialCommand_HideSkillButton());
  add(new TutorialCommand_MoveTo(boxer, {kHeroX, kFrontRow}));
  add(new TutorialCommand_ShowPointerTips(T("TEACH_THIS_IS_BOXER"), boxer, DIR::DIR_DOWN));
  add(new TutorialCommand_NewEnemyAppear(enemy1, {enemy1->width + BattleFieldWidth, kFrontRow}));
  add(new TutorialCommand_MoveTo(enemy1, {kEnemyX, kFrontRow}));
  add(new TutorialCommand_ShowPointerTips(T("TEACH_THIS_IS_ENEMY"), enemy1, DIR::DIR_DOWN));
  // The attack, then the skill while the world stands still.
  add(new TutorialCommand_SetControlLimit(kNoMoves));
  add(new TutorialCommand_WaitForAtk(boxer, T("TEACH_TARGET_ENEMY"), enemy1));
  add(new TutorialCommand_WaitForHpBelow(enemy1, 0.5f));
  add(new TutorialCommand_StopWorld());
  add(new TutorialCommand_ChangeFocusHero(boxer));
  add(new TutorialCommand_WaitForUseSkill(boxer, T("TEACH_BOXER_USE_SKILL")));
  add(new TutorialCommand_ResumeWorld());
  add(new TutorialCommand_WaitForHpBelow(enemy1, 0));
  add(new TutorialCommand_ShowPointerTips(T("TEACH_BOXER_HP_DOWN"), boxer, DIR::DIR_DOWN));
  // The barmaid and her heal.
  add(new TutorialCommand_SetControlLimit(kNoOrders));
  add(new TutorialCommand_NewHeroAppear(barmaid, {-1.5f * barmaid->width, kBackRow}));
  add(new TutorialCommand_MoveTo(barmaid, {kHeroX, kBackRow}));
  add(new TutorialCommand_ShowPointerTips(T("TEACH_BARMAID_CANT_FIGHT"), barmaid, DIR::DIR_DOWN));
  add(new TutorialCommand_SetControlLimit(kNoMoves));
  add(new TutorialCommand_WaitForHeal(barmaid, T("TEACH_TARGET_BOXER"), boxer));
  add(new TutorialCommand_WaitForHpAbove(boxer, 1));
  add(new TutorialCommand_ShowPointerTips(T("TEACH_HEAL_THE_BOXER"), barmaid, DIR::DIR_DOWN));
  // The second enemy goes for the barmaid.
  add(new TutorialCommand_SetControlLimit(kNoOrders));
  add(new TutorialCommand_NewEnemyAppear(enemy2, {enemy2->width + BattleFieldWidth, kBackRow}));
  add(new TutorialCommand_MoveTo(enemy2, {kEnemyX, kBackRow}));
  add(new TutorialCommand_Attack(enemy2, barmaid));
  add(new TutorialCommand_WaitForHpBelow(barmaid, 0.9f));
  add(new TutorialCommand_StopAttack(enemy2));
  add(new TutorialCommand_SetControlLimit(kNoMoves));
  add(new TutorialCommand_ShowPointerTips(T("TEACH_BARMAIN_HEAL_HERSELF"), barmaid, DIR::DIR_DOWN));
  add(new TutorialCommand_ShowPointerTips(T("TEACH_PROTECT_BARMAID"), enemy2, DIR::DIR_DOWN));
  add(new TutorialCommand_WaitForHpBelow(enemy2, 0));
  add(new TutorialCommand_StagePass());
  return true;
}

void GameViewController::StopWorldForTutorial() {
  world.Stop();
  isTutorialHoldingWorld = true;
}

void GameViewController::ResumeWorldForTutorial() {
  isTutorialHoldingWorld = false;
  world.Resume();
}

void GameViewController::CleanTutorialPresentation() {
  tutorialCommandArray.clear();
  if (isTutorialHoldingWorld) ResumeWorldForTutorial();
  if (Transform* canvas = HudCanvasTransform()) {
    for (Nv1PointerTipsView* pointer : canvas->sceneObject()->GetComponentsInChildren<Nv1PointerTipsView>(true))
      Object::Destroy(pointer->sceneObject());
  }
  ReleaseTutorialCharacters();
}

void GameViewController::ReleaseTutorialCharacters() {
  // Those on the field leave it with the world's clear as well; disposing twice is harmless.
  for (const std::shared_ptr<QxChar>& c : tutorialCharacterArray) {
    c->CleanAnimation();
    c->DisposeAttachedBattleVisuals();
    c->DisposeFlashGo();
    c->isHide = false;
  }
  tutorialCharacterArray.clear();
}

}  // namespace nv1::game
