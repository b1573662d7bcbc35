// The battle screen's own side of the controller: start, the loading sequence, the battle's
// data, background and music, the frame loop and the end of the scene.
#include <algorithm>
#include <exception>
#include <set>
#include <string>
#include <vector>

#include "engine/assets/Assets.h"
#include "engine/core/Core.h"
#include "engine/core/Waits.h"
#include "engine/render/Render.h"
#include "src/data/MusicManager.h"
#include "src/app/Nv1UiTemplate.h"
#include "src/app/QxCommon.h"
#include "src/app/QxUtility.h"
#include "src/startup/MainController.h"
#include "src/data/BUFFER_TYPE.h"
#include "src/battle_ui/GameViewController.h"
#include "src/data/JOB.h"
#include "src/battle/QxBuffer.h"
#include "src/battle/QxCharGoal.h"
#include "src/battle/QxSelectPoint.h"
#include "src/battle/QxSkillInfo.h"
#include "src/data/QxStage.h"
#include "src/battle_ui/Nv1BattleHudController.h"
#include "src/battle_ui/Nv1BattleAssetCache.h"
#include "src/battle_ui/Nv1BattleLoadingViewController.h"
#include "src/data/GameData.h"
#include "src/data/QxAchievement.h"
#include "src/data/QxDataManager.h"
#include "src/data/QxHero.h"
#include "src/ui/Nv1SafeAreaService.h"

namespace nv1::game {

// ---- lifecycle ------------------------------------------------------------------------------

void GameViewController::Awake() { SetShareGameViewController(this); }

// Paired with OnDisable, which removes the listener by building an equal callback from the same
// object and method. The two must name the same method, or the listener would stay registered.
void GameViewController::OnEnable() {
  MainController::AddApplicationResumedListener(QxCallback<>(this, &GameViewController::ReceiveResume));
}

void GameViewController::OnDisable() {
  MainController::RemoveApplicationResumedListener(QxCallback<>(this, &GameViewController::ReceiveResume));
  // A touch in progress is forgotten here. If the controller is enabled again, the rest of that
  // gesture must not select or move a hero.
  consumeUnsupportedMultiTouchUntilRelease = false;
  isTouch = false;
  isTouchMove = false;
  isChangeSelctedHero = false;
  CancelLoadingSequence();
  CancelBattleResultDelay();
}

void GameViewController::Start() {
  // Without player data no battle can be built. The controller switches itself off, so Update does
  // not run on a half-made screen.
  if (!MainController::GameData()) {
    Log::Warning("GameViewController: GameData 未就绪，请从 InitScene 启动。", sceneObject());
    SetEnabled(false);
    return;
  }
  mainCamera = Camera::main();
  Nv1SafeAreaService::PollScreen();
  SceneObject* root = SceneObject::Create("BattleFlashRoot", sceneObject());
  // The root has to be set before ApplyBattleView, which reads it back through BattleFlashRoot().
  // The selection marker further down is attached to the same root.
  SetBattleFlashRoot(root->transform());
  ApplyBattleView();
  // Both values must be in place before the loading sequence starts, since InitLoading picks its
  // tip by stageId and InitData chooses between tutorial and ordinary battle.
  stageId = MainController::PendingStageId();
  isTutorialStage = MainController::PendingIsTutorial();
  world.ClearAllObjects();
  selectPoint = std::make_shared<QxSelectPoint>(BattleFlashRoot());
  selectPoint->ChangeToDisappearState();
  // Update returns at once in this state. The battle starts to move only when the loading sequence
  // sets the normal state.
  gameState = GAME_STATE::GAME_STATE_LODING;
  StartLoadingSequence();
}

// Scales and shifts the battle root so that battleViewRect spans the design width, with the
// rectangle's origin at the parent's origin. A rectangle half as wide as the design canvas,
// starting at x = 100, gives a scale of 2 and an offset of -200. The scale comes from the width
// alone and is used for both axes. A missing root or an empty rectangle leaves the root as it is.
void GameViewController::ApplyBattleView() {
  Transform* root = BattleFlashRoot();
  if (!root || battleViewRect.width <= 0) return;
  const float s = DesignCanvasWidth / battleViewRect.width;
  root->SetLocalScale({s, s, 1});
  const Vector3 at = root->localPosition();
  root->SetLocalPosition({-battleViewRect.x * s, -battleViewRect.y * s, at.z});
}

void GameViewController::OnDestroy() {
  // The waiting tasks are cancelled before the objects they work on are released.
  CancelLoadingSequence();
  CancelBattleResultDelay();
  ClearShareGameViewControllerIfCurrent();
  if (selectPoint) {
    selectPoint->Dispose();
    selectPoint.reset();
  }
  ReleaseBattleAnimations();
  ReleaseTutorialCharacters();
}

// Used for both the restart and the end of the scene. It releases what the heroes show on screen
// and leaves them in battleHeroArray; InitData creates their visuals anew for the next fight.
void GameViewController::ReleaseBattleAnimations() {
  if (currentStage) currentStage->CleanAllEnemyAnimations();
  for (const std::shared_ptr<QxHero>& hero : battleHeroArray) {
    if (!hero) continue;
    hero->CleanAnimation();
    hero->DisposeAttachedBattleVisuals();
    hero->DisposeFlashGo();
  }
}

// ---- the loading sequence -----------------------------------------------------------------

void GameViewController::StartLoadingSequence() {
  // A sequence still running is cancelled first, so two of them do not build the same battle. The
  // new one receives its source as a parameter and can later tell whether it is still the current
  // one.
  CancelLoadingSequence();
  loadingCancellation = std::make_shared<CancellationTokenSource>();
  StartRoutine(RunLoadingSequenceAsync(loadingCancellation));
}

void GameViewController::CancelLoadingSequence() {
  std::shared_ptr<CancellationTokenSource> source = std::move(loadingCancellation);
  loadingCancellation.reset();
  if (source) source->Cancel();
}

// Builds the battle behind the loading view. The token is tested after the waits, so a cancelled
// sequence stops before its next step. Errors and cancellation are caught inside, and the cleanup
// below the try block runs for success, failure and cancellation alike.
Task<> GameViewController::RunLoadingSequenceAsync(std::shared_ptr<CancellationTokenSource> source) {
  const CancellationToken token = source->Token();
  bool failed = false;
  try {
    InitLoading();
    const double loadingStart = Time::realtimeSinceStartupAsDouble();
    // One frame passes here so the loading view can appear before InitData does its work in a
    // single stretch.
    co_await NextFrame(token);
    token.ThrowIfCancellationRequested();
    InitData();
    // InitData has to come first: it fills the hero array and the stage that this check and the
    // asset cache read. The check in turn comes before the preparation of the animations, so a
    // broken clip is reported before it is needed.
    RefuseCharactersWhoseClipsDoNotLoad();
    token.ThrowIfCancellationRequested();
    // The load takes no token. A cancel that arrives meanwhile takes effect on the line after it.
    co_await Nv1BattleAssetCache::LoadAsync(Nv1BattleAssetCache::Collect(currentStage.get(), battleHeroArray));
    token.ThrowIfCancellationRequested();
    PrepareBattleAnimations();
    CreateBattleBackground();
    // The loading view stays for at least MIN_LOADING_TIME. If that were 2 seconds and the work
    // took 1.2, the sequence would wait another 0.8; slower work adds no wait.
    const double remaining = loadingStart + MIN_LOADING_TIME - Time::realtimeSinceStartupAsDouble();
    if (remaining > 0) co_await WaitForRealtimeSecondsAsync(remaining, token);
    token.ThrowIfCancellationRequested();
    co_await CleanLoadingAsync();
    // The state turns normal before the display is created, because PauseButtonClicked refuses in
    // any other state.
    gameState = GAME_STATE::GAME_STATE_NORMAL;
    CreateHud();
  } catch (const OperationCanceledError&) {
    // A newer sequence, or the controller going away: nothing to say.
  } catch (const std::exception& e) {
    Log::Error(std::string("[GameViewController] Loading 流程异常：") + e.what(), sceneObject());
    failed = true;
  }
  // After a success this finds nothing left and returns at once. It is meant for the cancelled and
  // failed runs, and stands out here because a catch block cannot contain co_await.
  co_await CleanLoadingAsync();
  // A newer sequence may have stored its own source already, and that one must remain cancellable.
  if (loadingCancellation == source) loadingCancellation.reset();
  source->Dispose();
  // A battle that cannot be built would sit in its loading state with nothing on the screen:
  // the player goes back to the city (the city's own return refuses while loading), unless the
  // run cannot go on at all.
  if (failed && MainController::RunFailure().empty()) ReturnToCityAfterLoadingFailure();
}

void GameViewController::PrepareBattleAnimations() {
  // isTutorialStage is read after InitData, which turns it off when the tutorial has no script.
  // Such a stage then has its enemies prepared like any other.
  if (currentStage && !isTutorialStage) currentStage->PrepareAllEnemyAnimations();
  for (const std::shared_ptr<QxHero>& hero : battleHeroArray)
    if (hero) hero->PrepareAllAnimations();
}

// Gathers heroes, tutorial characters and wave enemies, and tests their clips before the fight.
// The first failure stops the whole battle with an error. The plain pointers are used only within
// this call, while the arrays and the stage still hold the characters.
void GameViewController::RefuseCharactersWhoseClipsDoNotLoad() const {
  std::vector<const QxChar*> cast;
  for (const auto& hero : battleHeroArray)
    if (hero) cast.push_back(hero.get());
  for (const auto& c : tutorialCharacterArray)
    if (c) cast.push_back(c.get());
  if (currentStage) currentStage->ForEachWaveEnemy([&cast](const QxEnemy& enemy) { cast.push_back(&enemy); });
  std::set<int32_t> checked;
  for (const QxChar* c : cast) {
    // Characters that share an aniId share their clips, so the first one stands for the rest.
    // insert() reports false for an id that was seen before.
    if (!checked.insert(c->aniId).second) continue;
    const std::string failure = QxChar::FindClipThatDoesNotLoad(c->aniId);
    if (failure.empty()) continue;
    const std::string reason = "the battle cannot start: the animations of " + c->name + " (character " +
                               std::to_string(c->charId) + ") do not load: " + failure;
    Log::Error("[GameViewController] " + reason, sceneObject());
    // FailRun comes before the throw, because the loading sequence asks RunFailure() once it has
    // caught the error and goes back to the city only if that is empty.
    MainController::FailRun(reason);
    throw InvalidDataError(reason);
  }
}

void GameViewController::InitLoading() {
  // The assets of the loading view are loaded inside a named scope, so they can be released
  // together. The guard below ends the scope on any way out of this method, an exception included,
  // and records that CleanLoadingAsync has to release it. If the scope did not open, neither
  // happens.
  const bool scopeOpened = QxUtility::QxBeginAssetLoadScope(LoadingAssetScopeName);
  struct CloseScope {
    GameViewController* self;
    bool opened;
    ~CloseScope() {
      if (!opened) return;
      QxUtility::QxEndAssetLoadScope(LoadingAssetScopeName);
      self->hasLoadingAssetScopeOwnership = true;
    }
  } closeScope{this, scopeOpened};

  std::shared_ptr<QxDataManager> data = QxDataManager::ShareDataManager();
  std::shared_ptr<TipsInfo> tip;
  const std::shared_ptr<QxStage> stage = data->GetStageById(stageId);
  // On the first street the tip with index 0 is shown whenever the draw gives 0. Otherwise, and on
  // other streets, it is a random one.
  if (stage && stage->streetId == 1 && QxCommon::CosmeticRandom(2) == 0)
    tip = data->GetTipsByIndex(0);
  else
    tip = data->GetRandomTips();

  loadingViewController = Nv1UiTemplate::Instantiate<Nv1BattleLoadingViewController>(
      Nv1BattleLoadingViewController::PrefabName, sceneObject(),
      {"[GameViewController] 无法加载 Nv1BattleLoadingView prefab。",
       "[GameViewController] Nv1BattleLoadingView prefab 缺少 Nv1BattleLoadingViewController。", sceneObject()});
  // A missing prefab leaves the view null. The battle then loads without it, and CleanLoadingAsync
  // copes with that.
  if (loadingViewController) loadingViewController->Initialize(tip);
}

// Waits by the real clock and not by the battle's speed. The clock and the token are looked at
// once per frame, so the wait may run over by up to a frame. A duration of 0 or less does not wait
// but still reports a cancellation, and the test at the end catches one that came during the last
// frame.
Task<> GameViewController::WaitForRealtimeSecondsAsync(double duration, CancellationToken token) {
  if (duration <= 0) {
    token.ThrowIfCancellationRequested();
    co_return;
  }
  const double end = Time::realtimeSinceStartupAsDouble() + duration;
  while (Time::realtimeSinceStartupAsDouble() < end) {
    token.ThrowIfCancellationRequested();
    co_await NextFrame(token);
  }
  token.ThrowIfCancellationRequested();
}

Task<> GameViewController::CleanLoadingAsync() {
  if (!loadingViewController && !hasLoadingAssetScopeOwnership) co_return;
  if (loadingViewController) {
    Object::Destroy(loadingViewController->sceneObject());
    loadingViewController.reset();
  }
  // The ownership is taken and cleared before the first wait, so a second call made meanwhile
  // returns early and does not release the scope twice.
  const bool owned = hasLoadingAssetScopeOwnership;
  hasLoadingAssetScopeOwnership = false;
  if (!owned) co_return;
  // The destroyed view gets a frame to go before the assets it was showing are released.
  co_await NextFrame();
  co_await QxUtility::QxReleaseAssetLoadScopeAsync(LoadingAssetScopeName);
}

void GameViewController::ReturnToCityAfterLoadingFailure() {
  if (MusicManager* music = MusicManager::ExistingMusicManager()) music->StopBGM();
  // The root controller outlives this scene, so the switch runs to its end on it.
  MainController* root = MainController::Controller();
  Component* host = root ? static_cast<Component*>(root) : this;
  // The task may run on the root controller and outlast this one, so it receives a Ref and uses it
  // just to report a refused switch.
  host->StartRoutine(ReturnToCityAsync(Ref<GameViewController>(this)));
}

Task<> GameViewController::ReturnToCityAsync(Ref<GameViewController> self) {
  const bool switched = co_await MainController::SwitchToMainSceneAsync();
  if (!switched && self)
    Log::Error("[GameViewController] 战斗加载失败后无法返回主城：另一场景切换正在进行。", self->sceneObject());
}

// ---- the battle's data ----------------------------------------------------------------------

void GameViewController::InitData() {
  // Runs for the first start and again for each restart, so whatever counts or paces a single
  // fight has to be set back here.
  bossBeKill = false;
  totalCostHp = 0;
  totalKillEnemyNum = 0;
  logicSpeedDelta = 1;
  totalCostTime = 0;
  battleResut = BATTLE_RESULT::BATTLE_RESULT_NONE;
  controlLimit = 0;
  diffSkillUsedThisBattle.clear();
  // With its script built, the tutorial ends here: the ordinary stage, team and formation below
  // are not set up for it.
  if (isTutorialStage && BuildTutorialCommands()) {
    PlayBGM();
    return;
  }
  // Without its script the tutorial stage is fought as an ordinary battle: it has waves and an
  // end, where a scriptless tutorial would never end.
  isTutorialStage = false;
  std::shared_ptr<GameData> state = MainController::GameData();
  if (!state) throw InvalidOperationError("GameViewController: 没有玩家数据，无法组建战斗。");
  // A restart resets the clone it already has. The first start clones the shared stage, so the
  // title's changes and the progress of the waves stay with this battle.
  if (currentStage) {
    currentStage->Reset();
  } else {
    std::shared_ptr<QxStage> shared = QxDataManager::ShareDataManager()->GetStageById(stageId);
    if (!shared) throw InvalidDataError("GameViewController: 关卡 " + std::to_string(stageId) + " 不存在。");
    currentStage = shared->Clone();
  }
  currentStage->InitFirstTimeAnimations(BattleFlashRoot());
  if (state->currentAchievement) state->currentAchievement->AddEnemyValue(*currentStage);
  battleHeroArray = state->GetBattleHeroArray();
  // The dog is appended behind the heroes, and the loop below depends on that order: the owner's
  // position and goal are already set when the dog copies them.
  AddDogSummonToBattleHeroArray(state.get());

  int slot = 0;
  for (const std::shared_ptr<QxHero>& hero : battleHeroArray) {
    hero->CreateFlashGo(BattleFlashRoot(), "hero_" + std::to_string(hero->charId), {0, 0, 0}, {1, 1, 1},
                        SortingBattleChar);
    hero->InitAnimation();
    hero->Recover();
    hero->InitializeAttachedBattleVisuals();
    hero->lastBattleCriNum = 0;
    world.AddObjectToWorld(hero);
    hero->SetAction_Move();
    if (hero->job == JOB::JOB_DOG) {
      std::shared_ptr<QxChar> owner = hero->owner.lock();
      if (owner) {
        hero->currentPos = owner->currentPos;
        const auto* ownerMove = dynamic_cast<const QxCharGoalMoveTo*>(owner->currentGoal.get());
        // The dog heads for the same target as its owner. If the owner's goal is not a move, the
        // target is the owner's own position and the dog stays there.
        hero->currentGoal = std::make_shared<QxCharGoalMoveTo>(ownerMove ? ownerMove->targetPos : owner->currentPos);
      }
    } else {
      const Vector2 at = FormationSlot(slot);
      // The heroes are moved left by one common distance, so they walk in already in formation.
      // Slot 0 starts at x = -FormationWalkInOffset, and slot 1, whose place is 200 further left,
      // starts 200 behind it.
      hero->currentPos = {at.x - (FormationSlot(0).x + FormationWalkInOffset), at.y};
      hero->currentGoal = std::make_shared<QxCharGoalMoveTo>(at);
      // Counted for heroes alone, so a dog takes no place in the formation.
      ++slot;
    }
    // The visual was created at the origin. This moves it to the start position before it is first
    // seen.
    hero->SyncRender();
  }
  PlayBGM();
}

Vector2 GameViewController::FormationSlot(int slot) {
  static constexpr Vector2 kSlots[] = {{668, 220}, {468, 270}, {468, 170}, {368, 220}};
  // Numbers outside the table are clamped: 5 gives the last place and -1 the first. A fifth hero
  // would share the place of the fourth.
  return kSlots[std::clamp(slot, 0, 3)];
}

// Gives the team one dog at most: the first hero whose buffer names a known summon gets it, and
// the rest are not looked at. A hero whose summon id is unknown is passed over.
void GameViewController::AddDogSummonToBattleHeroArray(const GameData* state) {
  std::shared_ptr<QxDataManager> data = QxDataManager::ShareDataManager();
  for (const std::shared_ptr<QxHero>& hero : battleHeroArray) {
    std::shared_ptr<QxBuffer> dogBuffer = hero->GetBufferByBufferType(BUFFER_TYPE::BUFFER_WIDTH_DOG);
    if (!dogBuffer) continue;
    std::shared_ptr<QxHero> dog = data->GetSummonById(static_cast<int32_t>(dogBuffer->bufferInfo.value));
    if (!dog) continue;
    dog->isCantBeAttack = true;
    dog->owner = hero;
    // Half of the owner's attack, cut to a whole number: 101 gives 50. A title with an addDogAtk
    // of 100 doubles that to 100.
    const int32_t attack = hero->GetAtk() / 2;
    dog->baseAtk = attack;
    if (state && state->currentAchievement && state->currentAchievement->addDogAtk > 0)
      dog->baseAtk = static_cast<int32_t>((state->currentAchievement->addDogAtk / 100 + 1) * attack);
    battleHeroArray.push_back(dog);
    // The return must follow the push_back directly. Growing the array may move its elements,
    // which would break both the loop and the reference to the hero.
    return;
  }
}

// ---- background and music -------------------------------------------------------------------

void GameViewController::CreateBattleBackground() {
  // The picture comes from the battle's stage, or from the pending stage if the battle has none,
  // or else it is number 1. A picture that does not load is replaced by bg_1; if that fails too,
  // the battle runs without a background.
  int aniId = 1;
  if (currentStage) {
    aniId = currentStage->aniId;
  } else if (std::shared_ptr<QxStage> pending = QxDataManager::ShareDataManager()->GetStageById(stageId)) {
    aniId = pending->aniId;
  }
  std::shared_ptr<Sprite> sprite;
  if (!QxUtility::QxTryLoadUiSprite("bg_" + std::to_string(aniId), sprite) && !QxUtility::QxTryLoadUiSprite("bg_1", sprite))
    return;
  SceneObject* bg = SceneObject::Create("battle_bg", BattleFlashRoot() ? BattleFlashRoot()->sceneObject() : sceneObject());
  auto* renderer = bg->AddComponent<SpriteRenderer>();
  renderer->SetSprite(sprite);
  renderer->SetSortingOrder(SortingBattleBg);
  // A sprite is rect / ppu units large, so the scale is the field size divided by that. With 100
  // pixels per unit, a picture 1000 wide measures 10 units and needs a scale of 50 to cover a
  // field of 500. Width and height are fitted separately, so a picture of another shape is
  // stretched.
  const float ppu = sprite->pixelsPerUnit();
  bg->transform()->SetLocalScale({BattleFieldWidth / sprite->rect().width * ppu,
                                  BattleFieldHeight / sprite->rect().height * ppu, 1});
  battleBackgroundRenderer = renderer;
  SyncBattleBackgroundPresentation();
}

void GameViewController::SyncBattleBackgroundPresentation() {
  SpriteRenderer* bg = battleBackgroundRenderer.get();
  if (!bg) return;
  // The position is worked out from the centre of the field on each call, so shake offsets do not
  // add up and the picture is back in place once the shaking ends.
  Vector3 at{BattleFieldWidth / 2, BattleFieldHeight / 2, 0};
  if (world.IsShaking()) {
    if (world.shakeDir == DIR::DIR_UP)
      at.y += float(world.shakeOffset);
    else
      at.x += float(world.shakeOffset);
  }
  bg->transform()->SetLocalPosition(at);
  // The background goes dark for as long as the world's scripted stop lasts.
  bg->SetColor(world.stopFrameObject ? Color(0.5f, 0.5f, 0.5f, 1) : Color::White());
}

void GameViewController::PlayBGM() {
  std::shared_ptr<GameData> state = MainController::GameData();
  if (!state || !state->isSoundOpen || !currentStage) return;
  MusicManager::ShareMusicManager()->PlayBGM("bgm" + std::to_string(currentStage->bgmId), -1, 0.5f, false);
}

void GameViewController::ReceiveResume() {
  // A result modal keeps its own quiet: the music comes back only while the battle runs.
  if (currentStage && gameState == GAME_STATE::GAME_STATE_NORMAL && battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE)
    PlayBGM();
}

// ---- the heads-up display ---------------------------------------------------------------------

void GameViewController::CreateHud() {
  // Without the display the battle still runs. The methods below test for it, and BattleModalRoot
  // answers null, so no pause or result modal can open either.
  battleHudController = Nv1UiTemplate::Instantiate<Nv1BattleHudController>(
      Nv1BattleHudController::PrefabName, sceneObject(),
      {"[GameViewController] 无法加载 Nv1BattleHud prefab。",
       "[GameViewController] Nv1BattleHud prefab 缺少 Nv1BattleHudController。", sceneObject()});
  if (!battleHudController) return;
  // The callbacks hold a plain this, not a Ref. The display is created under this controller's own
  // scene object.
  battleHudController->Initialize([this] { PauseButtonClicked(); },
                                  [this](const std::shared_ptr<QxSkillInfo>& skill) { SkillButtonClicked(skill); });
}

void GameViewController::ChangeSkillIcon(const QxChar* character) {
  if (battleHudController) battleHudController->ShowSkills(character);
}

void GameViewController::ClearSkillIcon() {
  if (battleHudController) battleHudController->ClearSkills();
}

void GameViewController::SkillButtonClicked(const std::shared_ptr<QxSkillInfo>& skillInfo) {
  if (!skillInfo || !skillInfo->actor) return;
  // A button may outlive a change of team; its owner counts only while it fights here, and the
  // owner is held through its press.
  const auto owner = std::find_if(battleHeroArray.begin(), battleHeroArray.end(),
                                  [&](const std::shared_ptr<QxHero>& hero) { return hero.get() == skillInfo->actor; });
  if (owner == battleHeroArray.end()) return;
  const std::shared_ptr<QxHero> hero = *owner;
  // The target may be gone, in which case lock() passes on null.
  hero->UseSkill(skillInfo, hero->targetActor.lock());
}

void GameViewController::SyncSkillButtonCooldown() {
  if (battleHudController) battleHudController->SyncCooldown();
}

Transform* GameViewController::HudCanvasTransform() const {
  return battleHudController ? battleHudController->HudCanvasTransform() : nullptr;
}

// ---- every frame --------------------------------------------------------------------------------

void GameViewController::Update() {
  if (gameState != GAME_STATE::GAME_STATE_NORMAL) return;
  if (pauseView) {
    // The pause stops the world inside DoGameLogic, but its end test still runs.
    DoGameLogic();
    // DoGameLogic skips this call while paused, so it is made here to let the animations follow
    // the pause.
    SyncBattlePlaybackSpeed();
    DrawBattle(true);
    return;
  }
  // Under a result modal the logic goes on, so the scene behind it keeps moving, but touches are
  // ignored and the selection marker is hidden.
  if (resultTipsView) {
    DoGameLogic();
    DrawBattle(false);
    return;
  }
  DoGameLogic();
  // Touches are handled after the logic, so they meet the positions of this frame, and before the
  // drawing, so their effect shows at once. A multi-touch that was consumed does not reach
  // HandleTouch.
  if (!HandleUnsupportedMultiTouch()) HandleTouch();
  DrawBattle(true);
  SyncSkillButtonCooldown();
}

void GameViewController::DrawBattle(bool isMarkerAllowed) {
  SyncBattleBackgroundPresentation();
  world.SyncRender();
  // The marker needs permission from the caller, a selected hero and an undecided battle. It is
  // synced even when hidden, so that it learns to disappear.
  if (selectPoint)
    selectPoint->SyncRender(isMarkerAllowed && selectedHero && battleResut == BATTLE_RESULT::BATTLE_RESULT_NONE);
}

}  // namespace nv1::game
