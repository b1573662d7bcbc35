/*
 * Registers a character's clips under action and direction keys and plays them on a single
 * QxActorFlashGo. SetLeftRightStandardAni fills elementList, SetCurrentAni looks a key up and
 * starts it, and the query methods pass questions about the running clip to the player.
 * hasCurrentElement guards those queries, so without a current clip they answer with fixed
 * defaults. Clips can be registered before CreateFlashGo, but SetCurrentAni does nothing until a
 * player exists.
 */
#include "src/battle/QxFlashActor.h"

#include <vector>

#include "engine/assets/AssetHandle.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "src/anim/Nv1FlashAvatarRuntimeUtility.h"
#include "src/app/QxCommon.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxCharAction.h"

namespace nv1::game {

QxFlashActor::~QxFlashActor() { DisposeFlashGo(); }

void QxFlashActor::CreateFlashGo(Transform* parentTransform, const std::string& actorName, Vector3 worldPosition,
                                 Vector3 localScale, int sortingOrderOffset) {
  // A second call is ignored along with its new name, place and scale; DisposeFlashGo must come
  // first to replace the player.
  if (flashGo) return;
  flashGo = std::make_unique<QxActorFlashGo>(parentTransform, actorName, worldPosition, localScale, sortingOrderOffset,
                                             true);
}

// The registered clips go too, even if there was no player, so a new player needs them registered
// again.
void QxFlashActor::DisposeFlashGo() {
  elementList.clear();
  currentAniKey.clear();
  hasCurrentElement = false;
  if (!flashGo) return;
  flashGo->Dispose();
  flashGo.reset();
}

// Keeps the player, unlike DisposeFlashGo, but empties its cached actions together with the list.
// The character can then be given a new clip set.
void QxFlashActor::CleanAnimation() {
  elementList.clear();
  currentAniKey.clear();
  hasCurrentElement = false;
  if (flashGo) flashGo->ClearCachedActions();
}

void QxFlashActor::RetireAnimation() {
  elementList.clear();
  currentAniKey.clear();
  hasCurrentElement = false;
  if (flashGo) flashGo->Park();
}

// Covers only what is in elementList now, so it belongs after the clips are registered and the
// player is created.
void QxFlashActor::PrepareAllAnimations() {
  if (!flashGo) return;
  for (const auto& [key, clip] : elementList)
    if (clip) flashGo->Prepare(*clip);
}

QxActorFlashGoActionPtr QxFlashActor::CreateAction(const std::string& actionKey,
                                                   std::shared_ptr<const Template> flashTemplate, int skinIndex,
                                                   bool isFlip) {
  auto beforeFirstShow = [skinIndex, isFlip](SceneObject* instance) {
    if (!instance) return;
    // The flip is set on the clip's instance, not on the player's top object, so the character's
    // own scale is left alone. It replaces the instance's scale and does not multiply it.
    if (isFlip) instance->transform()->SetLocalScale(Vector3{-1, 1, 1});
    if (skinIndex > 0) Nv1FlashAvatarRuntimeUtility::ApplyAvatar(instance, skinIndex);
  };
  // Made as a loop by default; SetCurrentAni picks looping or not for each play through WithLoop.
  return QxActorFlashGoAction::Make(actionKey, std::move(flashTemplate), true, FallbackActionDurationSeconds,
                                    MaxActionDurationSeconds, beforeFirstShow);
}

// A character's clip set names every action and skill slot; most characters have only some of
// them, and a drawn left-facing "_r" variant only where its author made one. So a clip the
// package does not list is simply absent (nv1-pack checks the clips the tables use, and any
// "_r" variant by the same rules); a listed one that does not load is damage and says why.
std::shared_ptr<Template> QxFlashActor::LoadClipTemplate(const std::string& elementName, std::string* failure) {
  const std::string path = QxUtility::QxBuildFlashGoPrefabPath(elementName);
  std::shared_ptr<Template> flashTemplate;
  if (QxUtility::QxTryLoadRes(path, flashTemplate) && flashTemplate) return flashTemplate;
  // For an unlisted clip failure stays untouched, so a caller that passes an empty string can tell
  // an absent clip (null, still empty) from a damaged one (null, filled).
  if (!QxUtility::QxIsListedRes(path)) return nullptr;
  const std::string error = QxUtility::QxLastLoadError();
  if (failure) {
    *failure = path + ": " + LoadErrorCause(error);
  } else {
    Log::Warning("QxFlashActor 动画模板无法读取: " + path + ": " + error);
  }
  return nullptr;
}

void QxFlashActor::SetLeftRightStandardAni(const std::string& elementName, STANDARD_ACTION action, int skinIndex) {
  if (elementName.empty()) return;
  const std::shared_ptr<Template> flashTemplate = LoadClipTemplate(elementName);
  if (!flashTemplate) return;
  elementList[GetAniNameByAction(action, DIR::DIR_RIGHT)] = CreateAction(elementName, flashTemplate, skinIndex, false);
  // For "walk", the right key plays "walk" and the left key plays "walk_r" if it loads, otherwise
  // the "walk" template under the name "walk_flip". Both left versions are mirrored by
  // CreateAction, so a "_r" clip is flipped as well.
  const std::string mirroredName = elementName + "_r";
  if (const std::shared_ptr<Template> mirrored = LoadClipTemplate(mirroredName)) {
    elementList[GetAniNameByAction(action, DIR::DIR_LEFT)] = CreateAction(mirroredName, mirrored, skinIndex, true);
  } else {
    elementList[GetAniNameByAction(action, DIR::DIR_LEFT)] =
        CreateAction(elementName + "_flip", flashTemplate, skinIndex, true);
  }
}

// Negative loopNum loops, 0 plays once and n plays n + 1 times, so 2 gives three plays. An empty
// name leaves the running clip alone, while an unregistered one stops it.
void QxFlashActor::SetCurrentAni(const std::string& aniName, int loopNum) {
  if (aniName.empty() || !flashGo) return;
  const auto registered = elementList.find(aniName);
  if (registered == elementList.end()) {
    Log::Warning("QxFlashActor 动画未注册: " + aniName);
    ClearCurrentElement();
    return;
  }
  currentAniKey = aniName;
  hasCurrentElement = true;
  if (loopNum < 0) {
    flashGo->PlayLoop(registered->second->WithLoop(true));
    return;
  }
  const QxActorFlashGoActionPtr once = registered->second->WithLoop(false);
  if (loopNum == 0) {
    const QxActorFlashGoActionPtr sequence[] = {once};
    flashGo->PlaySequence(sequence, true);
    return;
  }
  const std::vector<QxActorFlashGoActionPtr> sequence(static_cast<size_t>(loopNum) + 1, once);
  flashGo->PlaySequence(sequence, true);
}

void QxFlashActor::SetActionAndAnimation(std::shared_ptr<QxCharAction> newAction, int loopNum) {
  action = std::move(newAction);
  // The action is stored either way, but a null or dead one starts no clip here.
  if (!action || action->actionType == STANDARD_ACTION::ACTION_DEAD) return;
  PlayActionClip(action->actionType, loopNum);
}

void QxFlashActor::ClearCurrentElement() {
  currentAniKey.clear();
  hasCurrentElement = false;
  if (flashGo) flashGo->StopSequence();
}

bool QxFlashActor::IsCurrentElementPlayEnds() const {
  // No clip counts as ended, so code waiting for the end is not held up forever.
  if (!hasCurrentElement || !flashGo) return true;
  return flashGo->IsCurrentActionEndedBySourceRule();
}

// Not a plain query: it uses up the collision frame it reports, so asking twice for one frame
// loses it for the second caller.
bool QxFlashActor::IsCurrentElementCollision() {
  if (!hasCurrentElement || !flashGo) return false;
  int collisionIndex = -1, collisionFrameIndex = -1;
  return flashGo->TryConsumeCurrentActionCollision(collisionIndex, collisionFrameIndex);
}

int QxFlashActor::GetCurrentCollisionFrameNum() const {
  if (!hasCurrentElement || !flashGo) return 0;
  return flashGo->CurrentActionCollisionFrameNum();
}

bool QxFlashActor::IsCurrentElementPassFrameIndex(int frameIndex) const {
  if (!hasCurrentElement || !flashGo) return false;
  return flashGo->HasCurrentActionPassedFrameIndexBySourceRule(frameIndex);
}

void QxFlashActor::SetCurrentElementSpeedScale(float sourceSpeedScale) {
  if (flashGo) flashGo->SetCurrentActionSpeedScale(sourceSpeedScale);
}

void QxFlashActor::SyncRender() {
  if (!flashGo) return;
  SceneObject* top = flashGo->TopObject();
  if (!top) return;
  top->transform()->SetLocalPosition(Vector3{currentPos.x, currentPos.y, 0});
  top->SetActive(!isHide);
}

void QxFlashActor::SyncWorldSortingOrder(int sortingOrder) {
  if (flashGo) flashGo->SetSortingOrderOffset(sortingOrder);
}

// Value 5 gives "ani_5" for left and "ani_r_5" for right. The "r" marks the right here, whereas
// the "_r" ending of an element name marks the left-facing clip.
std::string QxFlashActor::GetAniNameByAction(STANDARD_ACTION action, DIR dir) {
  const std::string value = std::to_string(static_cast<int>(action));
  return dir == DIR::DIR_LEFT ? "ani_" + value : "ani_r_" + value;
}

// Skill slots map to consecutive values from ACTION_USE_SKILL on, so the enum must keep
// MAX_SKILL_NUM values in a row there. An index out of range gives -1.
int QxFlashActor::GetSkillAction(int skillIndex) {
  if (skillIndex < 0 || skillIndex >= MAX_SKILL_NUM) return -1;
  return static_cast<int>(STANDARD_ACTION::ACTION_USE_SKILL) + skillIndex;
}

Rect QxFlashActor::GetTouchRect() const {
  const float touchWidth = width + HIT_POINT_OFFSET_WIDTH;
  return Rect(currentPos.x - touchWidth / 2, currentPos.y - HIT_POINT_OFFSET_Y, touchWidth, height + HIT_POINT_OFFSET_Y);
}

bool QxFlashActor::IsHit(Vector2 point) const { return GetTouchRect().Contains(point); }

// A band 50 high centred on currentPos.y, whatever the actor's height: y 100 covers 75 to 125.
Rect QxFlashActor::GetCollisonRect() const { return Rect(currentPos.x - width / 2, currentPos.y - 25, width, 50); }

void QxFlashActor::MoveToBySpeed(Vector2 point, float speed, float delta) {
  // speed is in units per second when delta is in seconds: 200 with a delta of 0.05 asks for a
  // step of 10.
  currentPos = QxCommon::CloseToByDegree(currentPos, point, speed * delta);
}

}  // namespace nv1::game
