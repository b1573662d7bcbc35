/*
 * Plays a hero's actions in an endless coroutine started by Start. RunDemo waits for the game
 * data, fetches the hero, rebuilds its player and then steps through the actions. It stores the
 * hero in demoHero, through which OnDestroy later finds what to release.
 */
#include "src/battle/Nv1FlashActorDemo.h"

#include "engine/assets/Reflector.h"
#include "engine/core/Log.h"
#include "engine/core/Waits.h"
#include "src/data/GameData.h"
#include "src/data/QxHero.h"

namespace nv1::game {

void Nv1FlashActorDemo::Reflect(Reflector& r) {
  r.Field("heroCharId", heroCharId);
  r.Field("actionShowSeconds", actionShowSeconds);
  r.Field("actorWorldPosition", actorWorldPosition);
  r.Field("actorScale", actorScale);
}

void Nv1FlashActorDemo::Start() { StartRoutine(RunDemo()); }

void Nv1FlashActorDemo::OnDestroy() {
  // Null when the coroutine never got as far as a hero, so there is nothing to release.
  if (!demoHero) return;
  demoHero->CleanAnimation();
  demoHero->DisposeFlashGo();
  demoHero.reset();
}

std::string Nv1FlashActorDemo::ActionName(STANDARD_ACTION action) {
  switch (action) {
    case STANDARD_ACTION::ACTION_STAND: return "ACTION_STAND";
    case STANDARD_ACTION::ACTION_MOVE: return "ACTION_MOVE";
    case STANDARD_ACTION::ACTION_ATTACK1: return "ACTION_ATTACK1";
    case STANDARD_ACTION::ACTION_BE_HITED: return "ACTION_BE_HITED";
    case STANDARD_ACTION::ACTION_WIN: return "ACTION_WIN";
    // An action without a name here is logged as its number.
    default: return std::to_string(static_cast<int>(action));
  }
}

std::string Nv1FlashActorDemo::DirName(DIR dir) {
  switch (dir) {
    case DIR::DIR_LEFT: return "DIR_LEFT";
    case DIR::DIR_RIGHT: return "DIR_RIGHT";
    default: return std::to_string(static_cast<int>(dir));
  }
}

Task<void> Nv1FlashActorDemo::RunDemo() {
  std::shared_ptr<GameData> state = GameData::Current();
  // The data may not exist yet when the scene starts, so it is asked for again once a frame.
  while (!state) {
    co_await NextFrame();
    state = GameData::Current();
  }
  std::shared_ptr<QxHero> hero = state->GetHeroById(heroCharId);
  if (!hero) {
    Log::Warning("Nv1FlashActorDemo: 英雄 " + std::to_string(heroCharId) + " 不存在。");
    co_return;
  }
  // Set before the player is built, so that OnDestroy can release it whenever the component goes
  // during the loop.
  demoHero = hero;
  // A hero that already has a player (from a battle left behind) starts from a clean one here.
  hero->CleanAnimation();
  hero->DisposeFlashGo();
  hero->CreateFlashGo(sceneObject()->transform(), "DemoHero_" + std::to_string(heroCharId), actorWorldPosition,
                      Vector3{actorScale, actorScale, actorScale}, 0);
  // Comes after CreateFlashGo, so the animations are registered with the new player in place.
  hero->InitAnimation();
  Log::Info("Nv1FlashActorDemo: " + hero->name + " 动画注册完成，共 " + std::to_string(hero->elementList.size()) +
            " 个动作 key，skinIndex=" + std::to_string(hero->skinIndex));
  for (size_t i = 0;; ++i) {
    // The remainder wraps the index round the five actions: i = 7 gives index 2, ACTION_ATTACK1.
    const STANDARD_ACTION action = DemoActions[i % DemoActions.size()];
    for (const DIR dir : {DIR::DIR_RIGHT, DIR::DIR_LEFT}) {
      const std::string key = QxFlashActor::GetAniNameByAction(action, dir);
      // The key already depends on the facing, and the hero's own dir is set to match it.
      hero->dir = dir;
      hero->SetCurrentAni(key, -1);
      Log::Info("Nv1FlashActorDemo: 播放 " + ActionName(action) + " dir=" + DirName(dir) + " key=" + key);
      co_await WaitForSeconds(actionShowSeconds);
    }
  }
}

}  // namespace nv1::game
