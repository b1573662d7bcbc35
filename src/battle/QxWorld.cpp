#include "src/battle/QxWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "src/app/QxCommon.h"

namespace nv1::game {

namespace {
// The lists are kept at this capacity so that a battle's steps do not allocate.
constexpr size_t InitialCapacity = 256;
}  // namespace

QxWorld::QxWorld() {
  objectArray.reserve(InitialCapacity);
  removeArray.reserve(InitialCapacity);
}

void QxWorld::DoLogic(GameData* gameData, float delta) {
  if (isPause) return;
  SetIsShaking(false);

  // By index: a DoPreLogic may add objects, which then join the walk below.
  for (size_t i = 0; i < objectArray.size(); ++i) {
    const std::shared_ptr<QxObject> object = objectArray[i];
    object->DoPreLogic(gameData, delta, *this);
  }

  // The stop object has had its step even when it lets go now: it does not run twice.
  const QxObject* ranFirst = stopFrameObject.get();
  if (stopFrameObject) StepStopFrameObject(gameData, delta);

  removeArray.clear();
  for (size_t i = 0; i < objectArray.size(); ++i) {
    // Held by a local handle: the object's own logic may take it out of the list.
    const std::shared_ptr<QxObject> object = objectArray[i];
    if (object == stopFrameObject || object.get() == ranFirst) continue;
    if (stopFrameObject && !object->isCantStop) continue;
    if (object->IsNeedRemove()) {
      removeArray.push_back(object);
      continue;
    }
    object->DoLogic(gameData, delta, *this);
    if (object->IsLetWorldShake()) SetIsShaking(true);
    if (!stopFrameObject && object->IsLetWorldStop()) stopFrameObject = object;
  }
  for (size_t i = 0; i < removeArray.size(); ++i) RemoveActorFromWorld(removeArray[i]);
  removeArray.clear();

  UpdateShake();
  SortAllActors();
}

void QxWorld::StepStopFrameObject(GameData* gameData, float delta) {
  const std::shared_ptr<QxObject> holder = stopFrameObject;
  holder->DoLogic(gameData, delta, *this);
  SetIsShaking(holder->IsLetWorldShake());
  if (holder->IsNeedRemove()) {
    stopFrameObject.reset();
    RemoveActorFromWorld(holder);
  } else if (!holder->IsLetWorldStop()) {
    stopFrameObject.reset();
  }
  if (stopFrameObject) return;
  for (const auto& object : objectArray) {
    if (object->IsLetWorldStop()) {
      stopFrameObject = object;
      break;
    }
  }
}

void QxWorld::SyncRender() {
  for (size_t i = 0; i < objectArray.size(); ++i) objectArray[i]->SyncRenderBottom();
  for (size_t i = 0; i < objectArray.size(); ++i) objectArray[i]->SyncRender();
  for (size_t i = 0; i < objectArray.size(); ++i) objectArray[i]->SyncRenderTop();
}

void QxWorld::AddObjectToWorld(const std::shared_ptr<QxObject>& actor) {
  if (!actor) return;
  if (std::find(objectArray.begin(), objectArray.end(), actor) != objectArray.end()) return;
  objectArray.push_back(actor);
}

void QxWorld::RemoveActorFromWorld(const std::shared_ptr<QxObject>& actor) {
  if (!actor) return;
  const auto it = std::find(objectArray.begin(), objectArray.end(), actor);
  if (it == objectArray.end()) return;
  const std::shared_ptr<QxObject> held = actor;  // the caller's handle may be the list entry
  objectArray.erase(it);
  held->OnRemovedFromWorld();
}

void QxWorld::ClearAllObjects() {
  const std::vector<std::shared_ptr<QxObject>> leaving = objectArray;
  for (const auto& object : leaving) object->OnRemovedFromWorld();
  objectArray.clear();
  removeArray.clear();
  stopFrameObject.reset();
  SetIsShaking(false);
  isPause = false;
  shakeOffset = 0;
  shakeFrameAccumulator = 0;
  hasShakeSample = false;
}

void QxWorld::SortAllActors() {
  // Insertion sort: stable, allocation-free, and linear on the nearly sorted list that the
  // previous step leaves.
  for (size_t i = 1; i < objectArray.size(); ++i) {
    if (objectArray[i - 1]->CompareTo(*objectArray[i]) <= 0) continue;
    std::shared_ptr<QxObject> moving = std::move(objectArray[i]);
    size_t j = i;
    while (j > 0 && objectArray[j - 1]->CompareTo(*moving) > 0) {
      objectArray[j] = std::move(objectArray[j - 1]);
      --j;
    }
    objectArray[j] = std::move(moving);
  }

  int bottomSum = 0, topSum = 0, mainIndex = 0;
  for (size_t i = 0; i < objectArray.size(); ++i) {
    QxObject& object = *objectArray[i];
    if (i == 0 || object.posZ != objectArray[i - 1]->posZ) mainIndex = 0;
    const int bottomSpan = object.GetWorldBottomSortingOrderSpan();
    object.SyncWorldBottomSortingOrder(BottomBandBase + bottomSum);
    object.SyncWorldSortingOrder(ResolveSortingBandBase(object.posZ) + mainIndex);
    const int mainSpan = object.GetWorldMainSortingOrderSpan();
    const int topSpan = object.GetWorldTopSortingOrderSpan();
    object.SyncWorldTopSortingOrder(TopBandBase + topSum);
    bottomSum += std::max(0, bottomSpan);
    topSum += std::max(0, topSpan);
    mainIndex += std::max(1, mainSpan);
  }
}

void QxWorld::UpdateShake() {
  if (!IsShaking()) {
    hasShakeSample = false;
    shakeFrameAccumulator = 0;
    return;
  }
  if (!hasShakeSample) {
    hasShakeSample = true;
    TakeShakeSample();
    return;
  }
  shakeFrameAccumulator += Time::deltaTime();
  if (shakeFrameAccumulator < SourceLogicFrameDuration) return;
  shakeFrameAccumulator = std::fmod(shakeFrameAccumulator, SourceLogicFrameDuration);
  TakeShakeSample();
}

void QxWorld::TakeShakeSample() {
  // Sampled per engine frame time, so a window's uneven frames take more or fewer samples: they
  // come from the cosmetic stream, which the battle does not draw from.
  shakeDir = QxCommon::CosmeticRandom(2) == 0 ? DIR::DIR_LEFT : DIR::DIR_UP;
  shakeOffset = QxCommon::CosmeticRandom(SHAKE_MAX_OFFSET);
}

int QxWorld::ResolveSortingBandBase(float posZ) {
  if (posZ < 1) return 1000;
  if (posZ < 2) return 6000;
  return 7000;
}

}  // namespace nv1::game
