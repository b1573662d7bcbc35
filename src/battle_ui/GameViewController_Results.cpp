// The end of a battle: the boss's fall, the victory pose, the result delays in real time, the
// ranks and rewards written into the player state and saved once, the result modals one after
// another (victory, won item, joining hero; or the arena result and its won item), the way back
// to the city and the restart.
#include <algorithm>
#include <exception>

#include "engine/core/Core.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1UiTemplate.h"
#include "src/app/QxGameLocaleString.h"
#include "src/app/QxUtility.h"
#include "src/anim/Nv1LocalizedFlashSpriteUtility.h"
#include "src/startup/MainController.h"
#include "src/battle_ui/GameViewController.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxElementObject.h"
#include "src/battle/QxSelectPoint.h"
#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "src/battle_ui/Nv1ArenaViewController.h"
#include "src/battle_ui/Nv1BattleFailedViewController.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/ui/Nv1BattleTrophyViewController.h"
#include "src/battle_ui/Nv1BattleWinViewController.h"
#include "src/battle_ui/Nv1NewHeroJoinViewController.h"
#include "src/data/BattleRecord.h"
#include "src/data/GameData.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/Nv1ReadyViewRequest.h"
#include "src/data/QxAchievement.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/data/QxItem.h"
#include "src/data/QxItemGroup.h"
#include "src/data/QxItemInfo.h"
#include "src/online/QxSNSGameCenter.h"
#include "src/ui/CloudReview.h"

namespace nv1::game {

namespace {

constexpr int SoundVictory = 102;
constexpr int TutorialRewardItemId = 311101;
constexpr int RateUnlockStageId = 201;
constexpr const char* ArenaLeaderboardId = "com.qxgames.nv.arena";
constexpr float VictoryEffectX = 568, VictoryEffectY = 320;

// Asks through the getter that may answer null and leaves the music alone in that case, so a
// battle with no music manager can end the same way.
void StopMusic() {
  if (MusicManager* music = MusicManager::ExistingMusicManager()) music->StopBGM();
}

// Lower values rank better, and a value equal to a limit falls into the next rank down. With
// sValue 60 and perLevel 20, 59.9 is S, 60 is A, 80 is B and 100 or more is C. Battle time and
// lost health are both ranked here, each with the stage's own limits.
BATTLE_RESULT_LEVEL RankBy(float value, int sValue, int perLevel) {
  if (value < static_cast<float>(sValue)) return BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S;
  if (value < static_cast<float>(sValue + perLevel)) return BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A;
  if (value < static_cast<float>(sValue + 2 * perLevel)) return BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_B;
  return BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_C;
}

// The flag passed along is true just when the item's identifyPrice is 0. Victory and arena rewards
// both pass through here, so they enter the item list under the same rule.
std::shared_ptr<QxItemInfo> OwnedItem(const std::shared_ptr<QxItem>& item) {
  return std::make_shared<QxItemInfo>(item, item->identifyPrice == 0);
}

}  // namespace

// ---- The boss and the decided result ----

void GameViewController::BossDownFinish() {
  // The first decided result stands. A boss that falls after the battle has been won or lost must
  // not start a second effect and a second delay.
  if (battleResut != BATTLE_RESULT::BATTLE_RESULT_NONE) return;
  battleResut = BATTLE_RESULT::BATTLE_RESULT_WIN;
  FinishBattle();
}

// DoGameLogic calls this after its end test even when the battle goes on, so an undecided result
// has to pass through without effect. Once a result is set, neither DoGameLogic nor BossDownFinish
// gets here again until InitData clears it.
void GameViewController::FinishBattle() {
  if (battleResut == BATTLE_RESULT::BATTLE_RESULT_FALSE) {
    ScheduleBattleResultView(BATTLE_RESULT::BATTLE_RESULT_FALSE, BATTLE_FAILED_RESULT_DELAY);
  } else if (battleResut == BATTLE_RESULT::BATTLE_RESULT_WIN) {
    // DoGameLogic multiplies the frame time by this value, so whatever pace the fight had ends
    // with the victory.
    logicSpeedDelta = 1;
    std::shared_ptr<QxElementObject> effect = AddEffect("mov_eff_48", {VictoryEffectX, VictoryEffectY}, false);
    // The ribbon carries its word in the player's language.
    if (effect && effect->flashGo &&
        !Nv1LocalizedFlashSpriteUtility::TryApplyCurrentLanguageSprite(effect->flashGo->TopObject(), "win_text") &&
        Nv1LocalizedFlashSpriteUtility::IsCurrentLanguageFlashTextRequired())
      Log::Error("[Nv1LocalizedFlash] 胜利 Flash 未能应用 " + Nv1DataFile::CurrentLanguage() + "/win_text.png。",
                 effect->flashGo->TopObject());
    // The pose waits for the effect's callback. An effect that is missing or has nothing to draw
    // would leave the heroes without their pose, so in that case they take it at once.
    if (effect && effect->flashGo)
      effect->SetCollisionCallback([self = Ref<GameViewController>(this)] {
        // The effect may outlive this controller. The Ref turns empty when the controller is
        // destroyed, and the callback then does nothing.
        if (self) self->HeroShowWinPose();
      });
    else
      HeroShowWinPose();
    // The delay starts now, together with the effect, and not when the pose begins.
    ScheduleBattleResultView(BATTLE_RESULT::BATTLE_RESULT_WIN, BATTLE_WIN_RESULT_DELAY);
  }
}

// Characters marked isCantBeAttack are left out. The summoned dog is one of them, since
// AddDogSummonToBattleHeroArray sets the mark on it.
void GameViewController::HeroShowWinPose() {
  for (const auto& hero : battleHeroArray)
    if (hero && !hero->isCantBeAttack) hero->SetAction_Win();
}

// ---- The delay before the first modal ----

void GameViewController::ScheduleBattleResultView(BATTLE_RESULT expected, double delay) {
  // One delay may be pending at a time. Cancelling the earlier one first keeps two waits from each
  // opening a result modal.
  CancelBattleResultDelay();
  auto source = std::make_shared<CancellationTokenSource>();
  battleResultDelayCancellation = source;
  // The task receives its own share of the source, so the token stays valid even after the member
  // has been cleared or replaced.
  RunBattleResultDelayAsync(expected, delay, std::move(source));
}

// The member is emptied before Cancel runs, so anything that Cancel wakes finds no current source.
// A call with nothing pending does nothing, which lets the restart, the return and the teardown
// call it freely.
void GameViewController::CancelBattleResultDelay() {
  std::shared_ptr<CancellationTokenSource> source = std::move(battleResultDelayCancellation);
  battleResultDelayCancellation = nullptr;
  if (source) source->Cancel();
}

Task<void> GameViewController::RunBattleResultDelayAsync(BATTLE_RESULT expected, double delay,
                                                        std::shared_ptr<CancellationTokenSource> source) {
  // The controller can be destroyed during the wait. Members are touched after it only once this
  // Ref has been tested.
  Ref<GameViewController> self(this);
  bool failed = false;
  try {
    co_await WaitForRealtimeSecondsAsync(delay, source->Token());
    // The wait may end in a different situation: a return to the city sets the loading state, and
    // a restart puts the result back to NONE. The modal opens only if the battle still has the
    // result it was scheduled for.
    if (self && gameState == GAME_STATE::GAME_STATE_NORMAL && battleResut == expected) {
      if (expected == BATTLE_RESULT::BATTLE_RESULT_FALSE) ShowBattleFalseView();
      if (expected == BATTLE_RESULT::BATTLE_RESULT_WIN) ShowBattleWinView();
    }
  } catch (const OperationCanceledError&) {
  } catch (const std::exception& e) {
    if (self) {
      Log::Error(std::string("[GameViewController] 战斗结果延迟流程异常：") + e.what(), sceneObject());
      failed = true;
    }
  }
  // A finished, a cancelled and a failed wait all arrive here, so the source is disposed of on
  // those three paths.
  source->Dispose();
  if (!self) co_return;
  // A newer schedule may already have stored its own source. Clearing the member without this
  // comparison would make that newer wait impossible to cancel.
  if (battleResultDelayCancellation == source) battleResultDelayCancellation = nullptr;
  // Without a modal the player could do nothing more with this battle: back to the city, with
  // whatever was already written kept.
  if (failed && !resultTipsView) BackToMainMenuAsync();
}

// ---- Ranks and the won item ----

BATTLE_RESULT_LEVEL GameViewController::GetCostTimeLevel() const {
  // currentStage must be set before the ranks are asked for. ShowBattleWinView tests it before its
  // first call.
  return RankBy(totalCostTime, currentStage->timeLevelSValue, currentStage->timePerLevel);
}

BATTLE_RESULT_LEVEL GameViewController::GetCostHpLevel() const {
  return RankBy(static_cast<float>(totalCostHp), currentStage->hurtLevelSValue, currentStage->hurtPerLevel);
}

BATTLE_RESULT_LEVEL GameViewController::GetTotalLevel() const {
  // The mean of the two ranks, with a half rounded towards the larger number, which is the worse
  // rank. Ranks numbered 1 and 2 give (3 + 1) / 2 = 2, while 1 and 1 give 3 / 2 = 1.
  const int sum = static_cast<int>(GetCostTimeLevel()) + static_cast<int>(GetCostHpLevel());
  return static_cast<BATTLE_RESULT_LEVEL>((sum + 1) / 2);
}

// Null means no reward, and the callers then skip the item modal. An ordinary stage draws at
// random from a group, so a second call could answer with another item: callers ask once and keep
// the result. The warehouse is tested before anything is drawn, so this must run before the item
// is inserted.
std::shared_ptr<QxItem> GameViewController::GetRewardItem() const {
  const std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || gameData->IsWarehouseFull()) return nullptr;
  const std::shared_ptr<QxDataManager> data = QxDataManager::ShareDataManager();
  if (isTutorialStage) return data->GetItemById(TutorialRewardItemId);
  // Arena rewards depend on the number of kills and on which of the two arenas it is, not on time
  // or lost health.
  if (currentStage->IsArena())
    return data->GetArenaRewardItem(totalKillEnemyNum, currentStage->stageType == STAGE_TYPE::STAGE_TYPE_ARENA1 ? 1 : 2);
  // The total rank serves as the index into the stage's reward groups. A stage that lists fewer
  // groups than there are ranks gives nothing for the ranks past its end.
  const size_t index = static_cast<size_t>(GetTotalLevel());
  if (index >= currentStage->equipmentRewardIdArray.size()) return nullptr;
  const std::shared_ptr<QxItemGroup> group = data->GetItemGroupById(currentStage->equipmentRewardIdArray[index]);
  return group ? group->GetRandomItem() : nullptr;
}

// ---- Victory, arena and defeat ----

void GameViewController::ShowBattleWinView() {
  const std::shared_ptr<GameData> gameData = MainController::GameData();
  // The test stands before the first write, so a second call cannot grant anything again. InitData
  // does not clear isResultShown, and RestartGame refuses once it is set.
  if (!gameData || !currentStage || isResultShown) return;
  isResultShown = true;  // rewards are granted and saved once per battle, whatever follows
  gameData->isFirstWin = true;
  if (currentStage->IsArena()) {
    ShowArenaView();
    return;
  }
  const std::shared_ptr<QxDataManager> data = QxDataManager::ShareDataManager();
  // currentStage is this battle's own clone. The lasting best rank belongs to the shared stage, so
  // it is read there and written there.
  const std::shared_ptr<QxStage> sharedStage = data->GetStageById(stageId);
  // Taken before bestResult is updated further down. It tells a first victory from a repeated one,
  // which decides the reduced reward, the rating flag and the message about the next street.
  const BATTLE_RESULT_LEVEL previousBest = sharedStage ? sharedStage->bestResult : BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE;
  StopMusic();

  const BATTLE_RESULT_LEVEL timeLevel = GetCostTimeLevel(), hurtLevel = GetCostHpLevel();
  const BATTLE_RESULT_LEVEL totalLevel = GetTotalLevel();
  const int total = static_cast<int>(totalLevel);
  // Each step of the total rank takes a tenth off the reward. With a total of 2 the factor is 0.8,
  // so a moneyReward of 500 becomes 400. Fractions are cut off by the cast.
  const float factor = 1 - 0.1f * static_cast<float>(total);
  int money = static_cast<int>(factor * static_cast<float>(currentStage->moneyReward));
  int cp = static_cast<int>(factor * static_cast<float>(currentStage->cpReward));
  // A repeated victory pays a share that depends on the cost of the heroes in the team. With a
  // share of 0.5 the 400 from above becomes 200. A share of 0 still pays 1 of each instead of
  // nothing.
  if (previousBest != BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE) {
    const float percent = currentStage->GetRewardPercent(GameData::GetMaxHeroCostCPWithoutSkill(battleHeroArray));
    if (percent == 0) {
      money = 1;
      cp = 1;
    } else {
      money = static_cast<int>(percent * static_cast<float>(money));
      cp = static_cast<int>(percent * static_cast<float>(cp));
    }
  }
  // The title's bonus is a percentage applied after the reduction for a repeat. An addMoney of 100
  // turns 200 into 400. Both casts cut fractions off, so a payment of 1 stays 1 until the bonus
  // reaches 100.
  if (const std::shared_ptr<QxAchievement>& title = gameData->currentAchievement) {
    if (title->addMoney > 0) money = static_cast<int>((title->addMoney / 100 + 1) * static_cast<float>(money));
    if (title->addCP > 0) cp = static_cast<int>((title->addCP / 100 + 1) * static_cast<float>(cp));
  }

  auto record = std::make_shared<BattleRecord>();
  record->stageId = stageId;
  record->totalLevel = total;
  record->hurtLevel = static_cast<int>(hurtLevel);
  record->timeLevel = static_cast<int>(timeLevel);
  record->time = totalCostTime;
  record->SetBattleHeroId(&battleHeroArray);
  gameData->AddBattleRecord(record);

  const std::shared_ptr<QxItem> item = GetRewardItem();
  const std::shared_ptr<QxHero> hero = gameData->GetNewHeroJoin(stageId);
  // Set on the first victory at this one stage and left untouched by repeats.
  if (previousBest == BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE && stageId == RateUnlockStageId)
    CloudReview::isCanRate = true;
  gameData->RefreshShopItemListByStage(currentStage.get());
  if (hero) {
    hero->isJoin = true;
    // A joining hero enters the team at once only if there is a free place and he costs nothing.
    // With room for four and three in the team, a hero with joinPrice 0 goes in; with four already
    // there he has joined but stays out.
    if (static_cast<int>(gameData->GetBattleHeroArray().size()) < gameData->GetMaxBattleNum() && hero->joinPrice == 0)
      hero->isInBattle = true;
  }
  const std::shared_ptr<QxItemInfo> owned = item ? OwnedItem(item) : nullptr;
  if (owned) gameData->AutoInsertToItemList(owned);
  // The first victory at the closing stage of a street opens the next one. If no street has the
  // following number, neither the message nor lastStreetId changes.
  if (currentStage->stageType == STAGE_TYPE::STAGE_TYPE_END && previousBest == BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE) {
    if (const std::shared_ptr<QxStreet> next = data->GetStreetById(currentStage->streetId + 1)) {
      gameData->EnqueueReadyMessage(std::make_shared<Nv1ReadyMessage>("", QxGameLocaleString::GetLocaleString("STR_NEW_STREET")));
      gameData->lastStreetId = next->streetId;
    }
  }
  // A smaller number is a better rank, so 3 followed by 1 stores 1, and 1 followed by 3 keeps 1.
  // NONE is tested by itself because it means no victory yet, and its number must not take part in
  // the comparison.
  if (sharedStage && (sharedStage->bestResult == BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE ||
                      static_cast<int>(sharedStage->bestResult) > total))
    sharedStage->bestResult = totalLevel;
  gameData->GrantMoney(money);
  gameData->GrantCP(cp);
  // The save stands after the last change to the player state and before any modal is built. One
  // save then covers the record, item, hero, rank, money and cp, and a modal that fails to open
  // costs the player none of them.
  MainController::SaveGameData();
  QxChar::PlaySound(SoundVictory);

  Nv1BattleWinViewController* win = CreateBattleModal<Nv1BattleWinViewController>("Nv1BattleWinView");
  if (!win || !win->Initialize(totalCostTime, totalCostHp, static_cast<int>(timeLevel), static_cast<int>(hurtLevel), total,
                               cp, money, ResultClosedCallback())) {
    // Reached both when no modal was made and when one was made but could not be initialized.
    // DiscardModal accepts null, so the two cases need no telling apart.
    DiscardModal(win);
    BackToMainMenuAsync();
    return;
  }
  // The following modals are queued before the victory modal opens, because closing it asks the
  // queue at once. Their order here is the order on screen: item first, then hero. One that cannot
  // be built is dropped and the others still appear.
  if (owned) QueueTrophyView(owned);
  if (hero) {
    Nv1NewHeroJoinViewController* join = CreateBattleModal<Nv1NewHeroJoinViewController>(Nv1NewHeroJoinViewController::PrefabName);
    if (join && join->Initialize(hero, ResultClosedCallback()))
      AddNewViewToShow(join);
    else
      DiscardModal(join);
  }
  ShowResultView(win);
}

// The result modals share this callback, which moves on to whatever is queued next. It does
// nothing if the controller is gone by the time the modal closes.
std::function<void()> GameViewController::ResultClosedCallback() {
  return [self = Ref<GameViewController>(this)] {
    if (self) self->HandleResultViewClosed();
  };
}

void GameViewController::QueueTrophyView(const std::shared_ptr<QxItemInfo>& owned) {
  Nv1BattleTrophyViewController* trophy = CreateBattleModal<Nv1BattleTrophyViewController>(Nv1BattleTrophyViewController::PrefabName);
  if (trophy && trophy->Initialize(owned, ResultClosedCallback()))
    AddNewViewToShow(trophy);
  else
    DiscardModal(trophy);
}

// A won and a lost arena battle both end here. There is no guard against a second run in this
// method: the two callers set isResultShown before they call it.
void GameViewController::ShowArenaView() {
  StopMusic();
  const std::shared_ptr<GameData> gameData = MainController::GameData();
  if (!gameData || !currentStage) return;
  const std::shared_ptr<QxItem> item = GetRewardItem();
  const std::shared_ptr<QxItemInfo> owned = item ? OwnedItem(item) : nullptr;
  if (owned) gameData->AutoInsertToItemList(owned);
  const int kills = totalKillEnemyNum;
  QxSNSGameCenter::SubmitScore(kills, ArenaLeaderboardId);
  // For an arena, bestResult holds the highest kill count in the rank's type, so here the larger
  // number is better, the reverse of an ordinary stage. With 12 stored, 15 kills replace it and 10
  // do not.
  if (const std::shared_ptr<QxStage> shared = QxDataManager::ShareDataManager()->GetStageById(stageId))
    if (static_cast<int>(shared->bestResult) < kills) shared->bestResult = static_cast<BATTLE_RESULT_LEVEL>(kills);
  MainController::SaveGameData();
  Nv1ArenaViewController* arena = CreateBattleModal<Nv1ArenaViewController>(Nv1ArenaViewController::PrefabName);
  if (!arena || !arena->Initialize(kills, GetArenaProgressPercent(), ResultClosedCallback())) {
    // Everything above stays saved; without the modal the battle returns to the city at once.
    DiscardModal(arena);
    BackToMainMenuAsync();
    return;
  }
  // The item modal joins the queue before the arena modal is shown, so it is waiting when that one
  // closes.
  if (owned) QueueTrophyView(owned);
  ShowResultView(arena);
}

int GameViewController::GetArenaProgressPercent() const {
  // Without a stage, or with one that has no enemies, the total is 0 and the answer is 0 percent,
  // which avoids a division by zero. Otherwise the percentage is cut down to a whole number: 7 of
  // 9 gives 700 / 9 = 77.
  const int total = currentStage ? currentStage->GetTotalEnemyNum() : 0;
  return total > 0 ? totalKillEnemyNum * 100 / total : 0;
}

void GameViewController::ShowBattleFalseView() {
  if (isResultShown) return;
  // Set before the arena branch, because ShowArenaView grants and saves a reward and relies on its
  // caller to let it run once.
  isResultShown = true;
  StopMusic();
  if (currentStage && currentStage->IsArena()) {
    ShowArenaView();
    return;
  }
  Nv1BattleFailedViewController* failed = CreateBattleModal<Nv1BattleFailedViewController>("Nv1BattleFailedView");
  if (!failed || !failed->Initialize(ResultClosedCallback())) {
    DiscardModal(failed);
    BackToMainMenuAsync();
    return;
  }
  ShowResultView(failed);
}

// ---- The modal queue ----

RectTransform* GameViewController::BattleModalRoot() const {
  // Null until CreateHud has built the display, and also when its prefab could not be loaded.
  return battleHudController ? battleHudController->ModalRoot() : nullptr;
}

SceneObject* GameViewController::InstantiateBattleModal(std::string_view name, std::string_view typeName,
                                                        const std::function<bool(const SceneObject*)>& hasType) {
  RectTransform* modalRoot = BattleModalRoot();
  if (!modalRoot) {
    Log::Error("[GameViewController] 战斗 HUD modalRoot 未初始化。", sceneObject());
    return nullptr;
  }
  SceneObject* copy = Nv1UiTemplate::InstantiateRoot(
      name, modalRoot->sceneObject(), [&](const SceneObject& root) { return hasType(&root); },
      {"[GameViewController] 无法加载战斗结果 prefab: " + std::string(name),
       "[GameViewController] " + std::string(name) + " 缺少 " + std::string(typeName) + "。", sceneObject()});
  // Several modals are built before the first one is shown, so they start inactive. ShowResultView
  // brings them up one at a time.
  if (copy) copy->SetActive(false);
  return copy;
}

void GameViewController::DiscardModal(Nv1BattleModalViewController* modal) {
  if (modal) Object::Destroy(modal->sceneObject());
}

// The queue holds references that do not keep a modal alive, so ShowNextView has to test each one
// again.
void GameViewController::AddNewViewToShow(Nv1BattleModalViewController* modal) {
  if (modal) viewToShowQueue.emplace_back(modal);
}

void GameViewController::ShowResultView(Nv1BattleModalViewController* modal) {
  if (!modal) return;
  // While resultTipsView is set, Update takes no touches and the battle clock stands still.
  resultTipsView = modal;
  modal->Show();
}

void GameViewController::HandleResultViewClosed() {
  // Cleared before the next modal is looked for. If none is left, BackToMainMenuAsync must not
  // find a modal that has already closed, since it would then give up its retry.
  resultTipsView = nullptr;
  ShowNextView();
}

void GameViewController::ShowNextView() {
  // A modal destroyed while it waited is skipped. Without the loop, one such entry would end the
  // sequence and leave the later modals unseen.
  while (!viewToShowQueue.empty()) {
    Ref<Nv1BattleModalViewController> next = viewToShowQueue.front();
    viewToShowQueue.pop_front();
    if (next) {
      ShowResultView(next.get());
      return;
    }
  }
  BackToMainMenuAsync();
}

// ---- Restart ----

void GameViewController::RestartGame() {
  // No restart while loading or leaving, and none once a result modal was due, since the rewards
  // may already be saved.
  if (gameState != GAME_STATE::GAME_STATE_NORMAL || isResultShown) return;
  StopMusic();
  // A delay still running from the old fight could otherwise end inside the new one.
  CancelBattleResultDelay();
  CleanTutorialPresentation();
  // The old characters must be released before InitData runs, because it assigns battleHeroArray
  // anew and gives the heroes new visuals. The stage object itself is kept, and InitData resets
  // it.
  ReleaseBattleAnimations();
  world.ClearAllObjects();
  // The fight starts over with nothing of the last one under the battle's root.
  effectActorPool.Clear();
  InitData();
  ChangeSelectedHero(nullptr);
  if (selectPoint) selectPoint->ChangeToDisappearState();
}

// ---- Back to the city ----

Task<void> GameViewController::BackToMainMenuAsync() {
  // The loading state also serves as the lock of this method: a second call during a switch ends
  // here. It makes Update return at once too, so the battle stands still while the scene changes.
  if (gameState == GAME_STATE::GAME_STATE_LODING) co_return;
  Ref<GameViewController> self(this);
  CancelBattleResultDelay();
  gameState = GAME_STATE::GAME_STATE_LODING;
  StopMusic();
  try {
    if (const std::shared_ptr<GameData> gameData = MainController::GameData()) {
      // The number of different skills used is stored before the titles are checked, so the check
      // can see this battle. The save follows only if new titles were queued.
      gameData->lastBattleUseDiffSkillNum = static_cast<int32_t>(diffSkillUsedThisBattle.size());
      if (gameData->CheckAndQueueAchievements() > 0) MainController::SaveGameData();
    }
  } catch (const std::exception& e) {
    // The titles wait for the next check; the way back must not depend on them.
    Log::Error(std::string("[GameViewController] 返回主城前的名号检查失败：") + e.what(), sceneObject());
  }
  for (;;) {
    bool switched = false;
    try {
      switched = co_await MainController::SwitchToMainSceneAsync();
    } catch (const std::exception& e) {
      if (self) Log::Error(std::string("[GameViewController] 返回主城失败：") + e.what(), sceneObject());
    }
    if (switched || !self) co_return;
    // A failed switch has to give the normal state back. Otherwise Update would stay idle and the
    // lock above would turn away each later attempt.
    gameState = GAME_STATE::GAME_STATE_NORMAL;
    const std::shared_ptr<GameData> gameData = MainController::GameData();
    if (gameData && gameData->isSoundOpen) PlayBGM();
    // A return from the pause view may simply be tried again by the player; after the last
    // result modal nothing on screen can, so the switch is tried again after a moment.
    if (battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE || resultTipsView || !viewToShowQueue.empty()) co_return;
    auto source = std::make_shared<CancellationTokenSource>();
    // The pause before the retry borrows the member of the result delay, so OnDisable and
    // OnDestroy cancel it as they would cancel that one.
    battleResultDelayCancellation = source;
    try {
      co_await WaitForRealtimeSecondsAsync(ReturnRetryDelay, source->Token());
    } catch (const OperationCanceledError&) {
      co_return;
    }
    // Another return may have started during the wait, or the controller may be gone. In either
    // case this loop must not switch as well.
    if (!self || gameState != GAME_STATE::GAME_STATE_NORMAL) co_return;
    if (battleResultDelayCancellation == source) battleResultDelayCancellation = nullptr;
    // The lock is taken again and the music stopped again, as before the first attempt, because
    // the failed switch undid both.
    gameState = GAME_STATE::GAME_STATE_LODING;
    StopMusic();
  }
}

}  // namespace nv1::game
