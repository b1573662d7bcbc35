// A character's clip set, the clip of each action it enters, its timeline's world questions and
// its sounds.
#include <vector>

#include "engine/core/Log.h"
#include "src/anim/Nv1FlashStateInfo.h"
#include "src/data/MusicManager.h"
#include "src/app/QxCommon.h"
#include "src/app/QxUtility.h"
#include "src/battle/QxChar.h"
#include "src/battle/QxCharAction_Skill.h"

namespace nv1::game {

namespace {

// InitAnimation multiplies this by the clip's width, so a character 80 wide gets a warning range
// of 200 by 120.
constexpr float WarningRangeWidthFactor = 2.5f;
constexpr float WarningRangeHeight = 120;

// Ties an action to its clip: for aniId 7 the move entry names "mov_run_char7". ACTION_DEAD has no
// entry because entering it plays no clip.
struct ClipAsset {
  STANDARD_ACTION action;
  const char* prefix;  // the asset is prefix + aniId
};

// In the order they are registered.
constexpr ClipAsset ClipAssets[] = {
    {STANDARD_ACTION::ACTION_STAND, "mov_stand_char"},         {STANDARD_ACTION::ACTION_MOVE, "mov_run_char"},
    {STANDARD_ACTION::ACTION_ATTACK1, "mov_atk_1_char"},       {STANDARD_ACTION::ACTION_HEAL, "mov_atk_1_char"},
    {STANDARD_ACTION::ACTION_ATTACK2, "mov_atk_2_char"},       {STANDARD_ACTION::ACTION_ATTACK3, "mov_atk_3_char"},
    {STANDARD_ACTION::ACTION_BE_HITED, "mov_hit_char"},        {STANDARD_ACTION::ACTION_DOWN, "mov_fall_char"},
    {STANDARD_ACTION::ACTION_GET_UP, "mov_getup_char"},        {STANDARD_ACTION::ACTION_FALL_BACK, "mov_dead_1_char"},
    {STANDARD_ACTION::ACTION_FALL_DOWN, "mov_dead_2_char"},    {STANDARD_ACTION::ACTION_DEAD_HEAD_SHOT, "mov_dead_3_char"},
    {STANDARD_ACTION::ACTION_DEAD_SWORD, "mov_dead_4_char"},   {STANDARD_ACTION::ACTION_WIN, "mov_win_char"},
};

// The skill number in the name counts from 1: skill 2 of id 7 is "mov_skill_2_char7".
std::string SkillClipName(int skill, const std::string& id) {
  return "mov_skill_" + std::to_string(skill) + "_char" + id;
}

}  // namespace

// Gives the plain names only; the "_r" variants are added by FindClipThatDoesNotLoad. The first
// attack's clip appears twice, since healing shares it.
std::vector<std::string> QxChar::ClipTemplateNames(int32_t aniId) {
  const std::string id = std::to_string(aniId);
  std::vector<std::string> names;
  for (const ClipAsset& clip : ClipAssets) names.push_back(clip.prefix + id);
  for (int skill = 1; skill <= MAX_SKILL_NUM; ++skill) names.push_back(SkillClipName(skill, id));
  return names;
}

// Gathers the ids of the character's own sounds and of its skills with their attached upgrades. An
// id used twice is listed twice.
std::vector<int32_t> QxChar::SoundIds() const {
  std::vector<int32_t> ids = {hitSoundId, hitSoundId2, criHitSoundId, deadSoundId, doHitSoundId};
  const auto addSkill = [&ids](const QxSkill* skill) {
    if (skill) ids.insert(ids.end(), {skill->activeSoundId, skill->hitSoundId, skill->castSoundId});
  };
  for (const auto& info : skillInfoArray) {
    if (!info) continue;
    addSkill(info->skill.get());
    for (const auto& belong : info->belongSkillArray) addSkill(belong.get());
  }
  // Ids of zero or below mean no sound, the same rule as in PlaySound.
  std::erase_if(ids, [](int32_t id) { return id <= 0; });
  return ids;
}

std::string QxChar::SoundName(int32_t soundId) { return "sound_" + std::to_string(soundId); }

// Loads the clips one by one, each with its "_r" variant, and stops at the first failure. An empty
// result means that none was reported.
std::string QxChar::FindClipThatDoesNotLoad(int32_t aniId) {
  std::string failure;
  for (const std::string& name : ClipTemplateNames(aniId)) {
    for (const std::string& variant : {name, name + "_r"}) {
      LoadClipTemplate(variant, &failure);
      if (!failure.empty()) return failure;
    }
  }
  return failure;
}

void QxChar::InitAnimation() {
  // Calls after the first do nothing until CleanAnimation or RetireAnimation clears the flag.
  if (isAnimationLoad) return;
  const std::string id = std::to_string(aniId);
  for (const ClipAsset& clip : ClipAssets) {
    SetLeftRightStandardAni(clip.prefix + id, clip.action, skinIndex);
    // Whether the clip exists shows only after its registration, by its right-facing name in
    // elementList. The two flags keep SetActionAndAnimation from choosing a swing this character
    // does not have.
    if (clip.action == STANDARD_ACTION::ACTION_ATTACK2) {
      isHaveAttack2 = elementList.contains(GetAniNameByAction(STANDARD_ACTION::ACTION_ATTACK2, DIR::DIR_RIGHT));
    } else if (clip.action == STANDARD_ACTION::ACTION_ATTACK3) {
      isHaveAttack3 = elementList.contains(GetAniNameByAction(STANDARD_ACTION::ACTION_ATTACK3, DIR::DIR_RIGHT));
    }
  }
  for (int skill = 1; skill <= MAX_SKILL_NUM; ++skill) {
    // Clip names count skills from 1 and GetSkillAction from 0, hence the minus one.
    SetLeftRightStandardAni(SkillClipName(skill, id), static_cast<STANDARD_ACTION>(GetSkillAction(skill - 1)),
                            skinIndex);
  }
  // The body size comes from the left-facing stand clip. If the clip, its info or its size is
  // absent, width and height keep their earlier values.
  const auto stand = elementList.find(GetAniNameByAction(STANDARD_ACTION::ACTION_STAND, DIR::DIR_LEFT));
  if (stand != elementList.end() && stand->second->Template()) {
    if (const auto* info = stand->second->Template()->GetComponent<Nv1FlashStateInfo>()) {
      Vector2 size;
      if (info->TryGetSourceContentSize(size)) {
        width = size.x;
        height = size.y;
      }
    }
  }
  // Must follow the size lookup, because it uses the width found there.
  warningRange = Vector2(WarningRangeWidthFactor * width, WarningRangeHeight);
  isAnimationLoad = true;
}

void QxChar::CleanAnimation() {
  QxFlashActor::CleanAnimation();
  isAnimationLoad = false;
}

void QxChar::RetireAnimation() {
  QxFlashActor::RetireAnimation();
  isAnimationLoad = false;
}

void QxChar::SetActionAndAnimation(std::shared_ptr<QxCharAction> newAction, int loopNum) {
  // The action is replaced even when no clip follows: a null action leaves the last clip as it is.
  action = std::move(newAction);
  if (!action) return;
  switch (action->actionType) {
    case STANDARD_ACTION::ACTION_STAND:
      // A character with at least one halo stands in its fifth skill's clip.
      PlayActionClip(haloArray.empty() ? STANDARD_ACTION::ACTION_STAND : STANDARD_ACTION::ACTION_USE_SKILL_5, loopNum);
      return;
    case STANDARD_ACTION::ACTION_ATTACK1: {
      const auto* swing = static_cast<const QxCharAttackAction*>(action.get());
      // A critical swing takes the third attack clip if there is one; otherwise it joins the draw
      // between the first two. The action type stays ACTION_ATTACK1 whichever clip plays, so code
      // that needs the kind of swing must read isCri.
      if (swing->isCri && isHaveAttack3) {
        PlayActionClip(STANDARD_ACTION::ACTION_ATTACK3, loopNum);
      } else if (isHaveAttack2 && QxCommon::Random(2) == 1) {
        PlayActionClip(STANDARD_ACTION::ACTION_ATTACK2, loopNum);
      } else {
        PlayActionClip(STANDARD_ACTION::ACTION_ATTACK1, loopNum);
      }
      return;
    }
    case STANDARD_ACTION::ACTION_DEAD:
      return;  // the last frame of the death clip stays
    case STANDARD_ACTION::ACTION_USE_SKILL: {
      const auto* use = static_cast<const QxCharUseSkillAction*>(action.get());
      // The key depends on dir, so the facing has to be settled before this call. Without skill
      // info the previous clip stays.
      if (use->skillInfo) SetCurrentAni(use->skillInfo->GetSkillAniKey(dir), loopNum);
      return;
    }
    case STANDARD_ACTION::ACTION_RUSH_WITH_SKILL:
      PlayActionClip(STANDARD_ACTION::ACTION_MOVE, loopNum);
      // Set after the clip is chosen, since it applies to the current element.
      SetCurrentElementSpeedScale(0.5f);
      return;
    default:
      PlayActionClip(action->actionType, loopNum);
      return;
  }
}

// DoLogic holds the cooldowns while this is true. Without a current clip it is false.
bool QxChar::IsLetWorldStop() { return flashGo && HasCurrentElement() && flashGo->IsCurrentActionStopping(); }

bool QxChar::IsLetWorldShake() {
  // One shaking effect is enough, even when the character has no clip of its own.
  for (const auto& obj : effectArray) {
    if (obj->IsLetWorldShake()) return true;
  }
  return flashGo && HasCurrentElement() && flashGo->IsCurrentActionShaking();
}

// The music manager itself stays silent while the player state's sound switch is off.
void QxChar::PlaySound(int soundId) {
  if (soundId <= 0) return;
  if (MusicManager* music = MusicManager::ExistingMusicManager()) music->PlaySound(SoundName(soundId), 0);
}

void QxChar::PlaySoundFallDown() {
  // Named directly instead of by id, so SoundIds does not list it.
  if (MusicManager* music = MusicManager::ExistingMusicManager()) music->PlaySound("Boxing_Ring_Bodyfall02", 0);
}

}  // namespace nv1::game
