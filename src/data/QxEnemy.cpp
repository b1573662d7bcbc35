/*
 * Turns an enemy table row into a definition and makes the battle copies of it. Loading reads the
 * columns in their stored order, then resolves the skill ids through the data manager and derives
 * the starting strategy and patrol route. Clone copies the resulting values and rebuilds both
 * skill lists through AddSkill. In battle, Recover rewinds the patrol state, DoLogic counts its
 * timer down, and IsNeedRemove tells when the body can go.
 */
#include "src/data/QxEnemy.h"

#include "src/app/QxDefine.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {

QxEnemy::QxEnemy() {
  currentStragety = CHAR_STRAGETY::STRAGETY_ATTACK_RANDOM;
  attackDeadType = DEAD_TYPE::DEAD_TYPE_NORMAL;
  movePosIndex = 0;
}

void QxEnemy::InitFromBinaryReader(Nv1BinaryReader& reader) {
  charId = reader.ReadInt32();
  aniId = reader.ReadInt32();
  skinIndex = reader.ReadInt32();
  const int32_t flyItemAniId = reader.ReadInt32();
  const auto flyItemMoveType = static_cast<FLY_ITEM_MOVE_TYPE>(reader.ReadInt32());
  const int32_t flyItemHitAniId = reader.ReadInt32();
  hitSoundId = reader.ReadInt32();
  doHitSoundId = reader.ReadInt32();
  name = Nv1TableText::Read(reader);
  maxHp = static_cast<float>(reader.ReadInt32());
  atk = reader.ReadInt32();
  def = reader.ReadInt32();
  moveSpeed = static_cast<float>(reader.ReadInt32());
  attackType = static_cast<ATTACK_TYPE>(reader.ReadInt32());
  atkInterval = reader.ReadSingle();
  const int32_t strategy = reader.ReadInt32();
  enemyStratey = sourceEnemyStratey = static_cast<ENENMY_STRATEGY>(strategy);
  defaultAggro = reader.ReadInt32();
  // The ids are held here because the resistance columns still follow; the lookups wait until the
  // whole row is read.
  std::array<int32_t, SkillIdsPerRow> skillIds{};
  for (int32_t& id : skillIds) id = reader.ReadInt32();
  stumResistance = reader.ReadInt32();
  hurtResistance = reader.ReadInt32();
  thumpResistance = reader.ReadInt32();
  apDownResistance = reader.ReadInt32();
  defDownResistance = reader.ReadInt32();

  flyItemInfo = FLY_ITEM_INFO(flyItemAniId, flyItemMoveType, flyItemHitAniId, -1, false);
  const auto repository = QxDataManager::ShareDataManager();
  for (int32_t id : skillIds) {
    if (id > 0) AddSkill(repository->GetSkillById(id));
  }
  hp = maxHp;
  // Replaces the constructor's random attack for healers. Clone copies the result, so battle
  // copies start with it too.
  if (attackType == ATTACK_TYPE::ATTACK_TYPE_HEAL) currentStragety = CHAR_STRAGETY::STRAGETY_HEAL;
  if (strategy == PatrolBossStrategy) {
    movePosIndex = 0;
    movePos.assign(PatrolBossMovePos.begin(), PatrolBossMovePos.end());
  }
}

std::shared_ptr<QxEnemy> QxEnemy::Clone() const {
  // attackDeadType keeps the constructor's normal value and aggroArray starts empty, since neither
  // is copied below.
  auto copy = std::make_shared<QxEnemy>();
  copy->charId = charId;
  copy->aniId = aniId;
  copy->skinIndex = skinIndex;
  copy->name = name;
  copy->maxHp = maxHp;
  copy->hp = hp;
  copy->atk = atk;
  copy->def = def;
  copy->moveSpeed = moveSpeed;
  copy->atkInterval = atkInterval;
  copy->attackType = attackType;
  copy->defaultAggro = defaultAggro;
  copy->enemyStratey = enemyStratey;
  copy->sourceEnemyStratey = sourceEnemyStratey;
  copy->flyItemInfo = flyItemInfo;
  copy->doHitSoundId = doHitSoundId;
  copy->hitSoundId = hitSoundId;
  copy->stumResistance = stumResistance;
  copy->hurtResistance = hurtResistance;
  copy->thumpResistance = thumpResistance;
  copy->apDownResistance = apDownResistance;
  copy->defDownResistance = defDownResistance;
  copy->currentStragety = currentStragety;
  copy->movePosIndex = movePosIndex;
  copy->nextMoveTimeLeft = nextMoveTimeLeft;
  copy->movePos = movePos;
  copy->skillInfoArray.reserve(skillInfoArray.size());
  copy->passiveSkillArray.reserve(passiveSkillArray.size());
  for (const auto& info : skillInfoArray) {
    // Handing over just the definition gives the copy its own cooldown; sharing info itself would
    // tie both enemies to one.
    if (info) copy->AddSkill(info->skill);
  }
  for (const auto& passive : passiveSkillArray) copy->AddSkill(passive);
  return copy;
}

void QxEnemy::Recover() {
  QxChar::Recover();
  for (const auto& info : skillInfoArray) {
    if (info) info->ResetCooldownTimeLeft(*this);
  }
  nextMoveTimeLeft = PatrolRestartSeconds;
  movePosIndex = 0;
}

bool QxEnemy::IsBattleDamageIgnoredByInitInfo() const { return QxDefine::isDebugEnemyNoDamage; }

void QxEnemy::DoLogic(GameData* gameData, float delta, QxWorld& world) {
  // Counted down first, so the tick below sees the new time. There is no floor: 0.01 s left and a
  // delta of 0.03 give -0.02, until a reset.
  nextMoveTimeLeft -= delta;
  QxChar::DoLogic(gameData, delta, world);
}

// Having died is not enough: the current action must also be the dead one, so an enemy without an
// action stays.
bool QxEnemy::IsNeedRemove() { return IsDead() && action && action->actionType == STANDARD_ACTION::ACTION_DEAD; }

void QxEnemy::OnRemovedFromWorld() {
  DisposeAttachedBattleVisuals();
  RetireAnimation();
}

}  // namespace nv1::game
