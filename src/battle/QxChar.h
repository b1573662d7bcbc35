#pragma once
// The battle character: base of heroes (and summons) and enemies. The stat block the hero and
// enemy records fill, the skills they own, the effective stats under bonuses and halo-lent
// buffers, every change of hit points, the buffer table (at most one own buffer per kind, kept
// in the order the kinds arrived) and the reset before each battle.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "src/battle/ATTACK_POS.h"
#include "engine/core/Ref.h"
#include "src/battle/ATTACK_TYPE.h"
#include "src/data/BUFFER_INFO.h"
#include "src/battle/CHAR_STRAGETY.h"
#include "src/data/DEAD_TYPE.h"
#include "src/data/FLY_ITEM_INFO.h"
#include "src/data/JOB.h"
#include "src/data/Nv1TableText.h"
#include "src/battle/QxBuffer.h"
#include "src/battle/QxCharAction.h"
#include "src/battle/QxCharGoal.h"
#include "src/battle/QxFlashActor.h"
#include "src/battle/QxHPBar.h"
#include "src/data/QxSkill.h"
#include "src/battle/QxSkillInfo.h"

namespace nv1::game {

class Nv1BattleField;
class QxEnemy;
class Nv1BattleHpBarView;
class QxFlyItem;
class QxHalo;

class QxChar : public QxFlashActor {
 public:
  // What a new character launches when nothing else is set.
  static constexpr FLY_ITEM_INFO DefaultFlyItemInfo{1, FLY_ITEM_MOVE_TYPE::FLY_ITEM_MOVE_TYPE_LINE, 3, -1, false};
  // Melee slot geometry, pixels.
  static constexpr int ATTACK_RANGE_OFFSET_H = 30;
  static constexpr int ATTACK_RANGE_OFFSET_V = 60;
  static constexpr int COLOR_BE_HIT_LAST_FRAME = 3;
  static constexpr int SourceRenderFrameRate = 30;  // frames per second of the source animations

  // Skill instances point back at their owner, so a character is never copied as a whole (a
  // battle object is not copyable); enemies are copied field by field (QxEnemy::Clone).
  QxChar() = default;

  int32_t aniId = 0;      // animation set: clips are named after it
  int32_t skinIndex = 0;  // avatar skin; 0 for none
  int32_t charId = 0;     // hero or enemy id; the boss is recognised by it
  Nv1TableText name;  // in the table storage of a row read from "role", "summon" or "enemy"
  float maxHp = 0, hp = 0;  // hp stays within 0..maxHp
  int32_t atk = 0;
  float atkInterval = 0;  // seconds between attacks or heals; negative never attacks
  int32_t def = 0;
  int32_t cri = 0;     // crit chance in percent
  int32_t criDmg = 0;  // filled by the records, read by no battle rule
  CHAR_STRAGETY currentStragety = CHAR_STRAGETY::STRAGETY_ATTACK_RANDOM;
  bool isAIControl = true;  // heroes clear it: they follow the player's hero rules
  ATTACK_TYPE attackType = ATTACK_TYPE::ATTACK_TYPE_MELEE;
  DEAD_TYPE attackDeadType = DEAD_TYPE::DEAD_TYPE_NORMAL;  // how a victim of its critical normal hit dies
  // Sound ids; -1 or 0 is silent.
  int32_t hitSoundId = -1, hitSoundId2 = -1, criHitSoundId = 0, deadSoundId = 0, doHitSoundId = 0;
  JOB job{};
  FLY_ITEM_INFO flyItemInfo = DefaultFlyItemInfo;
  std::vector<std::shared_ptr<QxSkillInfo>> skillInfoArray;  // active skills, in the order given
  std::vector<std::shared_ptr<QxSkill>> passiveSkillArray;
  int32_t touchPriority = 0;         // filled by the records, read by no battle rule
  float cooldownReduceValue = 0;     // percent taken off every skill cooldown
  Vector2 warningRange;              // width and height of the warning rectangle
  bool isAnimationLoad = false;      // the clips are registered
  float atkCooldownLeftTime = 0;     // seconds until the next attack or heal may start
  Color color = Color::White();      // hit-flash tint of the body
  Color maskColor = Color::White();  // normal tint of the body
  // Set by the character's own buffers; fractions (0.25 = +25 %) except criBonus (percent points)
  // and haloRangeBonus (taken as it is).
  float atkBonus = 0, atkSpeedBonus = 0, defBonus = 0, criBonus = 0, criDmgBonus = 0, moveSpeedBonus = 0,
        haloRangeBonus = 0;
  // A skill ordered without a valid target, fired at the next attack or heal order.
  std::shared_ptr<QxSkillInfo> currentHavntUseSkillInfo;
  int32_t rebornTime = 0;        // revivals used in this battle
  float beHitColorTimeLeft = 0;  // seconds left of the red hit flash
  bool isNextAttackMustCri = false;
  bool isCantBeAttack = false;           // cannot be hit or targeted (summons)
  int32_t lastBattleCriNum = 0;          // crits in the battle
  int32_t comboNum = 0;                  // hits landed in a row
  std::weak_ptr<QxChar> targetActor;     // the character it is after
  std::weak_ptr<QxChar> owner;           // the summoner of a summon
  QxHPBar hpBar;
  Ref<Nv1BattleHpBarView> hpBarView;  // the bar's view over the body; none before the body exists
  std::shared_ptr<QxCharGoal> currentGoal;
  std::vector<std::shared_ptr<QxObject>> effectArray;  // attached effects, in attach order
  // Visuals of the buffers halos lend, in the order they were first lent. A visual knows its
  // buffer by a weak handle, not by address: a buffer freed with its halo can never pass its
  // visual on to a new buffer that happens to be given the same address.
  struct HaloBufferVisual {
    std::weak_ptr<const QxBuffer> buffer;
    std::unique_ptr<QxActorFlashGo> visual;
  };
  std::vector<HaloBufferVisual> haloBufferEffectFlashGoByBuffer;
  // The visual of a lent buffer; none.
  QxActorFlashGo* HaloBufferVisualOf(const QxBuffer* buffer) const;
  std::vector<std::shared_ptr<QxHalo>> haloArray;          // halos the character owns
  std::vector<std::shared_ptr<QxBuffer>> haloBufferArray;  // lent by halos in this step

  // Stats, all pure reads.
  bool IsDead() const { return hp <= 0; }
  bool IsHpFull() const { return maxHp <= hp; }
  // hp / maxHp within 0..1; 0 for a character without hit points.
  float GetHpPercent() const;
  // (int)((1 + atkBonus + halo-lent CHANGE_ATK / 100) x atk), truncated toward zero.
  int32_t GetAtk() const;
  // (int)((1 + defBonus + halo-lent CHANGE_DEF / 100) x def).
  int32_t GetDef() const;
  int32_t GetCri() const { return static_cast<int32_t>(static_cast<float>(cri) + criBonus); }
  // atkInterval over (1 + atkSpeedBonus + halo-lent CHANGE_ATK_SPD / 100). Slowing buffers that
  // take the divisor to 0 or below leave it at MinAttackSpeedFactor: slow, never infinite.
  float GetAtkInterval() const;
  float GetMoveSpeed() const { return moveSpeed * (1 + moveSpeedBonus); }
  // max(0, atk x 100 / (def + 100)) in integer division; 0 when def + 100 is 0.
  static int32_t GetHurt(int32_t atk, int32_t def);
  // One draw of the engine's generator against GetCri; no draw at a chance of 0.
  bool IsRandomCri() const;
  // A halo lends BUFFER_HALO_INVINCIBLE: no losses of hit points.
  bool IsInvincible() const;
  // The start-up configuration's developer switch for the character's side blocks its losses.
  virtual bool IsBattleDamageIgnoredByInitInfo() const { return false; }

  // Hit points. A loss is ignored while invincible or while the damage switch covers the side; a
  // gain does nothing on a dead character (only a revival brings it back). hp stays in 0..maxHp
  // and the HP bar's target follows.
  void ChangeHp(float hpChange);
  void ChangeHpPercent(float hpChangePercent) { ChangeHp(maxHp * hpChangePercent / 100); }
  // A living character gains the healer's attack.
  void BeHeal(const QxChar& healer);
  // Back on its feet at full hit points, dead or not: the one way up from 0.
  void ReviveToFullHp();

  // Buffers. Own buffers come first; a halo-lent one answers only for kinds without one.
  std::shared_ptr<QxBuffer> GetBufferByBufferType(BUFFER_TYPE bufferType) const;
  std::shared_ptr<QxBuffer> GetBufferByBufferTypeInHaloBufferArray(BUFFER_TYPE bufferType) const;
  bool IsHaveBuffer(BUFFER_TYPE bufferType) const { return GetBufferByBufferType(bufferType) != nullptr; }
  // A new buffer of the info, forever (leftTime -1) or for the info's seconds.
  void AddBufferByBufferInfo(const BUFFER_INFO& info, bool isForever, bool isStack);
  void AddBufferByBufferInfo(const BUFFER_INFO& info, bool isForever) { AddBufferByBufferInfo(info, isForever, false); }
  // Takes the kind's place in the table (a replaced buffer goes, and the bonus of the kind is
  // set from the new value, not added). With isStack, and always for REBORN and SKILL_RESET, the
  // value becomes the truncated sum of the new and the held value.
  void AddBuffer(const std::shared_ptr<QxBuffer>& newBuffer, bool isStack);
  void AddBuffer(const std::shared_ptr<QxBuffer>& newBuffer) { AddBuffer(newBuffer, false); }
  // Takes a timed buffer out and resets the bonus it set; forever buffers stay.
  void RemoveBuffer(const std::shared_ptr<QxBuffer>& buffer);
  // Ticks the own buffers once; those that run out leave.
  void DoBufferLogic(GameData* gameData, float delta, QxWorld* world);
  // Every timed buffer goes (done at a death); forever buffers and their bonuses stay.
  void RemoveAllBuffer();
  // Every timed buffer goes, then the bonuses are set again from the forever buffers that stay
  // (none left: all 0). haloRangeBonus keeps its value.
  void ClearAllBuffer();
  // Every own buffer goes, forever ones included, and with them their bonuses (haloRangeBonus
  // keeps its value): the hero's stat computation starts from an empty table.
  void EmptyBufferTable();
  // The buffers halos lent last step are forgotten; the halos lend again in the next.
  void CleanHaloBuffer() { haloBufferArray.clear(); }

  // ---- Halos ----
  // Lays a halo of the skill around the character and makes its visual. A cast lays one halo:
  // asked again while the same skill action runs, it returns the halo that action laid. None
  // for no skill.
  std::shared_ptr<QxHalo> AddHalo(const std::shared_ptr<QxSkillInfo>& skillInfo);
  // Runs before every world step, also during a world stop: the halos age and those run out
  // go; the rest lend their buffers to every battle hero and live enemy inside them.
  void DoPreLogic(GameData* gameData, float delta, QxWorld& /*world*/) override { DoHaloLogic(gameData, delta); }
  void DoHaloLogic(GameData* gameData, float delta);
  // The halo's BUFFER entries to its owner's side, its DEBUFFER entries to the owner's
  // opponents; each buffer object once per step.
  void AddHaloBuffer(const QxHalo& halo);
  void AddHaloBufferArray(const std::vector<std::shared_ptr<QxHalo>>& halos);
  // The lent buffers' periodic effects, in the tick.
  void DoHaloBuffer(float delta, QxWorld& world);
  // Exactly one of the two is a hero; false for none.
  bool IsOpposition(const QxChar* target) const;
  // The current action carries out a halo skill.
  bool IsUseHaloing() const;
  // The own buffers, in the order their kinds arrived.
  const std::vector<std::shared_ptr<QxBuffer>>& GetOwnBuffers() const { return bufferDic_; }

  // Counts every skill's cooldown down.
  void UpdateSkillCooldownTime(float delta);
  // Every skill ready.
  void ResetSkillCooldown();
  // Every skill's time left grows by time (a negative time shortens it), never below 0.
  void ReduceSkillCooldown(float time);

  // Prepares the character for a battle: timed buffers and halos gone, full hit points and bar,
  // no goal, action or target, no revival used, every skill ready.
  virtual void Recover();

  // ---- Animation ----
  // Registers the character's clip set once, from its animation id: the actions' clips, the
  // attack 2 and 3 flags, the body size from the stand template and the warning range.
  void InitAnimation();
  // The first clip of the set of animation id aniId that the package lists but cannot load, as
  // "{template path}: {why}"; empty when every listed clip loads. A battle refuses to start
  // with a character for which this is not empty.
  static std::string FindClipThatDoesNotLoad(int32_t aniId);
  // The clip templates a set may register, in registration order, without their "_r" variants.
  static std::vector<std::string> ClipTemplateNames(int32_t aniId);
  // The sounds the character's hits, death and skills (with their upgrades) may play, above 0.
  std::vector<int32_t> SoundIds() const;
  // "sound_{id}".
  static std::string SoundName(int32_t soundId);
  void CleanAnimation() override;
  void RetireAnimation() override;
  // The stand clip is the halo pose while the character owns halos; a crit swings ATTACK3 when
  // there is one, a normal swing ATTACK1 or ATTACK2 at even odds; ACTION_DEAD keeps the clip.
  void SetActionAndAnimation(std::shared_ptr<QxCharAction> newAction, int loopNum) override;
  // The current clip asks the world to stop, or the screen to shake.
  bool IsLetWorldStop() override;
  bool IsLetWorldShake() override;
  // Plays "sound_{soundId}" once; nothing for ids of 0 or less or while the sound is off.
  static void PlaySound(int soundId);
  static void PlaySoundFallDown();

  // ---- Attached visuals ----
  // Drawing orders the attached visuals are created with (the world's sort replaces them).
  static constexpr int SortingBattleHalo = 600;
  static constexpr int SortingBattleBufferBack = 900;
  static constexpr int SortingBattleBufferFront = 2000;
  static constexpr int SortingBattleHpBar = 2100;
  static constexpr int SortingBattleHaloBuffer = 2200;
  // The effect a lowered defence shows when it lands.
  static constexpr int DefenceDownEffectId = 26;
  // The red hit flash lasts this long in unscaled seconds.
  static constexpr float BeHitColorSeconds = 4.0f / 30.0f;

  // The HP bar and the loops of the own buffers, the owned halos and the lent buffers, when the
  // body player exists.
  void InitializeAttachedBattleVisuals();
  // A looping player named hostName under the body's top object; none without a body player, an
  // element name or its template.
  std::unique_ptr<QxActorFlashGo> CreateAttachedLoopEffect(const std::string& hostName, const std::string& elementName,
                                                           Vector2 offsetPos, Vector3 localScale, int sortingOrder);
  void EnsureRegularBufferVisual(QxBuffer& buffer);
  void DisposeRegularBufferVisual(QxBuffer& buffer);
  void EnsureHaloBufferVisual(const std::shared_ptr<QxBuffer>& haloBuffer);
  // The loop of an owned halo under the characters, at the halo's scale.
  void EnsureHaloVisual(QxHalo& halo);
  void DisposeHaloVisual(QxHalo& halo);
  // Visuals of buffers no halo lends any more go.
  void TrimInactiveHaloBufferVisuals();
  void DisposeAllHaloVisuals();
  // The HP bar view over the character, once the body player exists; it follows the bar model.
  void CreateHpBarIfNeeded();
  void DisposeHpBarVisual();
  // The bar, every buffer, halo and lent-buffer visual and every attached effect go.
  void DisposeAttachedBattleVisuals();
  void AddEffect(const std::shared_ptr<QxObject>& obj);
  // Takes it out without disposing it.
  void RemoveEffect(const std::shared_ptr<QxObject>& obj);
  bool IsHaveEffectByName(const std::string& effectName) const;
  // Pause and speed for every attached player.
  void SyncAttachedFlashPlaybackState(bool paused, float playbackSpeed) override;
  static void ApplyAttachedFlashPlaybackState(QxActorFlashGo* player, bool paused, float playbackSpeed);

  void OnRemovedFromWorld() override;
  // Body place and visibility, the hit flash's tint.
  void SyncRender() override;
  // Attached effects follow the character's visibility.
  void SyncRenderTop() override;
  int GetWorldBottomSortingOrderSpan() override { return static_cast<int>(haloArray.size()); }
  void SyncWorldBottomSortingOrder(int sortingOrder) override;
  // Back buffers, body, front buffers, HP bar, lent buffers.
  int GetWorldMainSortingOrderSpan() override;
  int GetWorldTopSortingOrderSpan() override { return static_cast<int>(effectArray.size()); }
  void SyncWorldSortingOrder(int sortingOrder) override;
  void SyncWorldTopSortingOrder(int sortingOrder) override;

  // ---- Tick, action machine and goals ----
  // Cooldowns (not during the character's own world stop), buffers, action, HP bar model.
  void DoLogic(GameData* gameData, float delta, QxWorld& world) override;
  void DoAction(float delta, QxWorld& world);
  // No goal, or one to reset: the strategy; else one step of the goal.
  void DoGoal(float delta);
  // One step of the current goal, ending it (into a stand) once it is finished.
  void RunCurrentGoalStep(float delta);

  // ---- Strategies, orders, slots and ranges ----
  // What an AI character without a goal does: heal the most hurt of its side (a healer), else
  // attack the target its side's rules give when it can reach a slot, else stand for 1 s.
  virtual void DoStragety();
  // A hero's rules: a summon follows its owner; the tutorial's rules; a healer heals the most
  // hurt hero, a ranged hero shoots the nearest enemy, a melee hero looks within the stored
  // detection range; otherwise it stands for 1 s.
  void DoPlayerStragety();
  // The tutorial stage's hero rules; they never set a stand goal.
  void DoSourcePlayerStragety(Nv1BattleField& gameViewController);
  // The tutorial stage's rules for its enemies (which only fight back at a hero that attacks
  // them) and for heroes while the script allows no order (they stand): its scenes play out as
  // the script orders them.
  void DoScriptedTutorialStragety(Nv1BattleField& gameViewController);
  // The goal step asks the strategy again even while a goal runs.
  virtual bool IsNeedResetGoal() { return false; }
  // Attack order: a slot of the target that is free and inside the field (FAR for a ranged
  // attacker), then a kept skill. Nothing on the current attack target.
  void DoAttack(const std::shared_ptr<QxChar>& targetChar);
  // Heal order; nothing for none or the dead.
  void DoHeal(const std::shared_ptr<QxChar>& targetChar);
  void DoMoveToTarget(const std::shared_ptr<QxChar>& target);
  // The point of this character's slot for that attacker (0, 0 for a value that is no slot).
  Vector2 GetBeAttackPosPosition(ATTACK_POS attackPos, const QxChar& attacker) const;
  int GetDistanceToThisCharAttackPos(const QxChar& attacker, ATTACK_POS attackPos) const;
  // This character's slots in the order the attacker tries them: (LEFT, RIGHT), (LEFT_UP,
  // RIGHT_UP), (LEFT_DOWN, RIGHT_DOWN), the nearer of each pair first, left on a tie.
  std::array<ATTACK_POS, 6> GetNearestAttackPos(const QxChar& attacker) const;
  // The first slot of this character in the attacker's trial order that is free in the mask and
  // whose point lies inside x 0..1136 and y 0..440; NONE.
  ATTACK_POS GetFirstFreeAttackPosInField(const QxChar& attacker, int emptyMask) const;
  // The slot of target this character stands on, whole pixels; NONE.
  ATTACK_POS GetInTargetWhichAttackPos(const QxChar& target) const;
  // The slot this character's attack goal holds on target; NONE (also when dead).
  ATTACK_POS IsAttackingTarget(const QxChar* target) const;
  // An attack goal on target at that slot becomes the current goal. Every attack goal is made
  // here, so that the target knows who is after it (AttackersOfThis).
  void SetAttackGoal(const std::shared_ptr<QxChar>& target, ATTACK_POS slot);
  // The current attack goal turns on another target and keeps its slot; nothing without one.
  void TurnAttackGoal(const std::shared_ptr<QxChar>& target);
  // The characters that set or turned an attack goal on this character and whose goal still
  // lives and is aimed here, in the order they did; whether the goal is still their
  // current one is theirs to tell (IsAttackingTarget). Costs the number of its attackers, not
  // the size of the field.
  const std::vector<QxChar*>& AttackersOfThis() const;
  // Where this character was last found in its side's list: a hint that lets a membership test
  // succeed at once while the list keeps its order (Nv1BattleField's slot searches keep it).
  mutable size_t sideListIndexHint = 0;
  std::shared_ptr<QxChar> GetAttackTarget() const;
  Rect GetNearbyRange(const QxChar& attacker) const;
  // The target stands inside this character's near rectangle for it.
  bool IsNearBy(const QxChar* targetChar) const;
  // The point lies in the warning rectangle (warningRange around the feet).
  bool IsInWarningRange(Vector2 point) const;
  // The first living enemy of the list a melee character sees in its warning rectangle with a free
  // slot; a ranged character or a dog takes the first of the list. The dead are skipped.
  std::shared_ptr<QxEnemy> IsAnyActorInWarningRange(const std::vector<std::shared_ptr<QxEnemy>>* list) const;
  bool IsCanAttack() const { return !IsDead() && attackType != ATTACK_TYPE::ATTACK_TYPE_HEAL; }
  bool IsTargetInAttackRange(const QxChar* target) const;
  bool IsInTargetAttackPos(const QxChar& target) const;
  bool IsInTargetAttackPos(const QxChar& target, ATTACK_POS attackPos) const;
  DIR GetDirToTargetChar(const QxObject* other) const;
  DIR GetDirToTargetPos(Vector2 point) const;
  void SetDirToTargetChar(const QxObject* other) { dir = GetDirToTargetChar(other); }
  static DIR GetReverseDir(DIR dir);
  // Whom a skill ordered at intended lands on: a team skill (BONUS_TEAMMATE, BONUS_ALL, REBORN)
  // aimed at the other side turns to the caster's own (the most hurt living member, for
  // BONUS_TEAMMATE one other than the caster; a hero's revival the first dead hero; the caster
  // itself for BONUS_ALL or when no member qualifies); every other skill, and a team skill aimed
  // at the own side, keeps intended. Both the player's start and the AI's go through it.
  std::shared_ptr<QxChar> GetSkillTarget(const QxSkillInfo& skillInfo, const std::shared_ptr<QxChar>& intended);
  // Heroes and summons are one side, everyone else the other.
  bool IsHero() const;
  // The owning handle of this character; none when no shared handle owns it.
  std::shared_ptr<QxChar> SharedChar() { return std::static_pointer_cast<QxChar>(weak_from_this().lock()); }

  void SetAction_Stand();
  void SetAction_Move();
  void SetAction_Attack(const std::shared_ptr<QxChar>& target);
  void SetAction_Heal(const std::shared_ptr<QxChar>& target);
  void SetAction_BeHited();
  // Faces the attacking object (when given) and slides away from it.
  void SetAction_Down(const QxObject* attackObject);
  void SetAction_FallBack(const QxObject* attackObject);
  void SetAction_HeadShot();
  void SetAction_SwordDead();
  void SetAction_GetUp();
  void SetAction_FallDown();
  void SetAction_Dead();
  void SetAction_Win();
  void SetDeadActionByDeadType(DEAD_TYPE deadType, const QxObject* attackObject);
  // The clip rate under the move or attack speed bonus: max(0.3, 1 - 2 x bonus).
  void RefreshCurrentAnimationSpdByBonus();

  void FinishCurrentGoal();
  void ClearCurrentGoal() { currentGoal.reset(); }
  bool IsCurrentGoalFinish() { return currentGoal && currentGoal->IsFinish(*this); }
  bool IsCurrentMoveOrStandAction() const;
  bool IsAttackCoolDownFinish() const { return atkInterval >= 0 && atkCooldownLeftTime <= 0; }
  void UpdateLastAtkTime() { atkCooldownLeftTime = GetAtkInterval(); }
  void UpdateAtkCooldowntime(float delta) {
    if (atkCooldownLeftTime > 0) atkCooldownLeftTime -= delta;
  }
  // A step toward the point at the walking speed with its bonus.
  void MoveToBySpeed(Vector2 point, float delta) { QxFlashActor::MoveToBySpeed(point, GetMoveSpeed(), delta); }
  using QxFlashActor::MoveToBySpeed;
  // Neither stunned nor tied.
  bool IsCanMove() const;
  // Faces the point: right when it lies to the right, else left.
  void FacePoint(Vector2 point) { dir = point.x > currentPos.x ? DIR::DIR_RIGHT : DIR::DIR_LEFT; }

  // ---- Hit resolution ----
  // A blow lands on this character: a normal swing or shot (no skill) split into hitNum parts, or
  // one of hitNum hits of the attacker's skill. attackObject is what struck (the attacker, a
  // projectile or a field effect); knock-downs push away from it. Nothing on a dead or
  // untargetable victim. The shorter forms fill in: no skill, the attacker as the object, no crit.
  void BeAttacked(QxChar& attacker, const QxSkillInfo* skillInfo, const QxObject* attackObject, int hitNum, bool isCri);
  void BeAttacked(QxChar& attacker, int hitNum) { BeAttacked(attacker, nullptr, &attacker, hitNum, false); }
  void BeAttacked(QxChar& attacker, int hitNum, bool isCri) { BeAttacked(attacker, nullptr, &attacker, hitNum, isCri); }
  void BeAttacked(QxChar& attacker, const QxSkillInfo* skillInfo, int hitNum, bool isCri) {
    BeAttacked(attacker, skillInfo, &attacker, hitNum, isCri);
  }
  void BeAttacked(QxChar& attacker, const QxSkillInfo* skillInfo, const QxObject* attackObject, int hitNum) {
    BeAttacked(attacker, skillInfo, attackObject, hitNum, false);
  }

  // Gives the character a skill: an upgrade of a skill it owns is attached to that skill; a
  // passive skill goes to AddPassiveSkill; any other skill not owned yet (by id) becomes a new
  // instance at the end of the skill list. Nothing for none.
  void AddSkill(const std::shared_ptr<QxSkill>& skill);
  // Holds a passive skill once (by id): each of its buffer entries becomes a forever buffer on
  // the character, not stacking.
  void AddPassiveSkill(const std::shared_ptr<QxSkill>& passiveSkill);
  // The first owned active skill, or passive skill, with that id; none for a negative id.
  std::shared_ptr<QxSkillInfo> GetSkillInfoBySkillId(int32_t skillId) const;
  std::shared_ptr<QxSkill> GetPassiveSkillBySkillId(int32_t skillId) const;

  // ---- Using skills ----
  // The AI's pick: the first ready skill the battle screen finds in range; none otherwise.
  std::shared_ptr<QxSkillInfo> HaveAnySkillToUse();
  // The player's press of a skill button (target: the user's current target). Refused while
  // dead, stunned, in a world stop, not ready or already using a skill; a skill that needs a
  // living target parks without one (the next attack or heal order fires it); a revival picks
  // its own hero; a melee skill rushes at its target first.
  virtual void UseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target);
  // Starts the skill now: cooldown, sound, facing, clip, the effect over the target and a hero's
  // aggro to every enemy.
  virtual void SetAction_UseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target);
  // Runs at the target first; the skill (and its cooldown) starts when the rush ends.
  // An attack or heal order fires the kept skill at its target.
  void UseKeptSkill(const std::shared_ptr<QxChar>& target);
  void SetAction_RushAndUseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target);
  // Launches a projectile at the target (none only for centre paths) and adds it to the world.
  // A straight or arcing shot needs a target to aim at: without one it is refused with a
  // warning and none is returned.
  std::shared_ptr<QxFlyItem> CastFlyItem(const std::shared_ptr<QxChar>& target, const std::shared_ptr<QxSkillInfo>& skillInfo,
                                         QxWorld& world, bool isAlwaysLetWorldStop, int hitNum, bool isCri);
  std::shared_ptr<QxFlyItem> CastFlyItem(const std::shared_ptr<QxChar>& target, const std::shared_ptr<QxSkillInfo>& skillInfo,
                                         QxWorld& world, int hitNum, bool isCri) {
    return CastFlyItem(target, skillInfo, world, false, hitNum, isCri);
  }
  // The living, attackable opponents whose body band overlaps the skill's rectangle laid at pos
  // with that facing, in the battle screen's list order.
  std::vector<std::shared_ptr<QxChar>> GetOpponentsInSkillRect(const QxSkill& skill, Vector2 pos, DIR facing) const;

 private:
  // Shows the bar's view at the model's fractions, hidden for the hidden and the untargetable.
  void SyncHpBarView();
  // Finished actions move on by their type.
  void OnActionFinish(const QxCharAction& finished);
  // The hit itself; a reflected blow (isReflected) is never reflected again.
  void ResolveHit(QxChar& attacker, const QxSkillInfo* skillInfo, const QxObject* attackObject, int hitNum, bool isCri,
                  bool isReflected);
  // The normal damage with its splashes, aggro, reflection and on-hit and on-being-hit effects.
  void ResolveNormalHit(QxChar& attacker, int hitNum, bool isCri, bool isReflected);
  // The attacker's combo count and its combo buffers.
  static void CountCombo(QxChar& attacker);
  // The smallest attack-speed factor GetAtkInterval divides by.
  static constexpr float MinAttackSpeedFactor = 0.01f;

  // Sets the bonus field of the buffer's kind from its value; other kinds set none.
  void ApplyBufferBonus(const QxBuffer& buffer);
  void ResetBufferBonus(BUFFER_TYPE bufferType);
  float SumHaloBufferValue(BUFFER_TYPE bufferType) const;

  // At most one buffer per kind, in the order the kinds arrived; a replacement keeps its place.
  std::vector<std::shared_ptr<QxBuffer>> bufferDic_;
  // Reused by DoBufferLogic for the copy it walks, so that ticking allocates nothing.
  std::vector<std::shared_ptr<QxBuffer>> bufferTickScratch_;

  // What SetAttackGoal and TurnAttackGoal record on the target: the goal is held weakly, so a
  // replaced goal (which nothing else keeps) drops its claim at the next look.
  struct AttackClaim {
    std::weak_ptr<QxChar> holder;
    std::weak_ptr<const QxCharGoal> goal;
  };
  void AddAttackClaim(const std::shared_ptr<QxChar>& target);
  mutable std::vector<AttackClaim> attackClaims_;
  mutable std::vector<QxChar*> attackers_;  // AttackersOfThis' answer, reused
};

}  // namespace nv1::game
