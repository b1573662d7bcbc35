/*
 * Keeps a hero's permanent record and derives the battle stats from it. Table rows, save objects
 * and equipment changes alter the base values, slots or learned talents, and RefreshProperties
 * then rebuilds stats, skills and lasting buffers from that record. Because it assigns from the
 * base values instead of adding to the old results, it can run after any change without bonuses
 * piling up. Recover relies on it to prepare a battle, and the JSON pair stores the record but
 * none of the derived stats.
 */
#include "src/data/QxHero.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <utility>

#include "src/data/BUFFER_INFO.h"
#include "src/data/GameData.h"
#include "src/app/QxDefine.h"
#include "src/data/Nv1BinaryReaderExtensions.h"
#include "src/data/Nv1SaveJsonValueReader.h"
#include "src/data/QxAchievement.h"
#include "src/data/Nv1Truncate.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {
namespace {

// The forever buffer an equipped item's special effect gives; ADD_AP gives none (it counts in
// the attack).
std::optional<BUFFER_TYPE> ItemForeverBufferType(ITEM_BUFFER effect) {
  switch (effect) {
    case ITEM_BUFFER::ITEM_BUFFER_RECOVER: return BUFFER_TYPE::BUFFER_TYPE_ADD_HP_CONTINUOUS;
    case ITEM_BUFFER::ITEM_BUFFER_ATK_FAR_DEF: return BUFFER_TYPE::BUFFER_TYPE_DEF_REMOTE_ATK;
    case ITEM_BUFFER::ITEM_BUFFER_COOLDOWN: return BUFFER_TYPE::BUFFER_TYPE_REDUCE_ALL_COOLDOWN;
    case ITEM_BUFFER::ITEM_BUFFER_REBORN: return BUFFER_TYPE::BUFFER_TYPE_REBORN;
    default: return std::nullopt;
  }
}

}  // namespace

QxHero::QxHero() {
  // Stays at -1 until the hand slot is set or a save is applied; an emptied hand slot gives 0
  // instead.
  skinIndex = -1;
  isAIControl = false;
}

bool QxHero::IsBattleDamageIgnoredByInitInfo() const { return QxDefine::isDebugHeroNoDamage; }

void QxHero::DoLogic(GameData* gameData, float delta, QxWorld& world) {
  QxChar::DoLogic(gameData, delta, world);
  // Positions are corrected just while standing, so a hero in another action may be further
  // outside. With a width of 90, x = -31 goes back to 0 while -20 is left alone, and on the right
  // the limit is 1136 + 30 = 1166.
  if (!action || action->actionType != STANDARD_ACTION::ACTION_STAND) return;
  if (currentPos.x < -width / 3) {
    currentPos.x = 0;
  } else if (currentPos.x > FieldWidth + width / 3) {
    currentPos.x = FieldWidth;
  }
}

void QxHero::UseSkill(const std::shared_ptr<QxSkillInfo>& skillInfo, const std::shared_ptr<QxChar>& target) {
  QxChar::UseSkill(skillInfo, target);
  ++totalUseSkillNum;
}

void QxHero::Recover() {
  DisposeAttachedBattleVisuals();
  // Must come before RefreshProperties, which adds the lasting item buffers; clearing afterwards
  // would take those away again.
  ClearAllBuffer();
  RefreshProperties();
  haloArray.clear();
  haloBufferArray.clear();
  // Needs the maxHp that RefreshProperties has just computed, since that method leaves hp
  // untouched.
  hp = maxHp;
  hpBar.targetPercent = 1;
  hpBar.currentPercent = 1;
  currentGoal.reset();
  action.reset();
  targetActor.reset();
  currentHavntUseSkillInfo.reset();
  rebornTime = 0;
  // Comes after the refresh because that rebuilds the skill list; the new entries are the ones
  // that have to be ready.
  ResetSkillCooldown();
}

void QxHero::InitHeroFromBinaryReader(Nv1BinaryReader& reader, bool hasAttackDeadType) {
  charId = reader.ReadInt32();
  aniId = reader.ReadInt32();
  name = Nv1TableText::Read(reader);
  details = Nv1TableText::Read(reader);
  job = static_cast<JOB>(reader.ReadInt32());
  joinStageId = reader.ReadInt32();
  joinPrice = reader.ReadInt32();
  baseHp = reader.ReadInt32();
  baseAtk = reader.ReadInt32();
  baseDef = reader.ReadInt32();
  baseMoveSpeed = reader.ReadInt32();
  attackType = static_cast<ATTACK_TYPE>(reader.ReadInt32());
  baseAtkInterval = reader.ReadSingle();
  baseCri = reader.ReadInt32();
  defaultEquipId = reader.ReadInt32();
  defaultTPArray = Nv1TableList<int32_t>::Read(reader);
  // Rows without this column must not read it, or aggroValue and all later fields would shift by
  // one.
  attackDeadType = hasAttackDeadType ? static_cast<DEAD_TYPE>(reader.ReadInt32()) : DEAD_TYPE::DEAD_TYPE_NORMAL;
  aggroValue = reader.ReadInt32();
  aggroRange = static_cast<RANGE_TYPE>(reader.ReadInt32());
  const int32_t flyItemAniId = reader.ReadInt32();
  const auto flyItemMoveType = static_cast<FLY_ITEM_MOVE_TYPE>(reader.ReadInt32());
  const int32_t flyItemHitAniId = reader.ReadInt32();
  hitSoundId = reader.ReadInt32();
  hitSoundId2 = reader.ReadInt32();
  criHitSoundId = reader.ReadInt32();
  deadSoundId = reader.ReadInt32();

  if (details.empty()) details = "details";
  maxHp = hp = static_cast<float>(baseHp);
  // Equipping recomputes the stats, so maxHp can end above hp here: baseHp 100 with a +20 item
  // gives maxHp 120 and hp 100. When the item is not found no recompute happens, and the other
  // stats wait for a later RefreshProperties.
  if (auto item = QxDataManager::ShareDataManager()->GetItemById(defaultEquipId)) {
    // The slot is read first because the next line moves the item away.
    const EQUIP_POS pos = item->GetPos();
    SetItemForPos(pos, std::make_shared<QxItemInfo>(std::move(item), true));
  }
  isPaid = joinPrice <= 0;
  isInBattle = isJoin = joinStageId == 0;
  flyItemInfo = FLY_ITEM_INFO(flyItemAniId, flyItemMoveType, flyItemHitAniId, -1, false);
}

std::shared_ptr<QxItemInfo> QxHero::GetItemByPos(EQUIP_POS pos) const {
  switch (pos) {
    case EQUIP_POS::EQUIP_POS_HAND: return handItem;
    case EQUIP_POS::EQUIP_POS_NECKLACE: return necklaceItem;
    case EQUIP_POS::EQUIP_POS_RING: return ringItem;
  }
  return nullptr;
}

// Does not recompute anything, so the caller must run RefreshProperties afterwards. This lets a
// save fill all three slots and pay for one recompute.
void QxHero::PutItemInSlot(EQUIP_POS pos, std::shared_ptr<QxItemInfo> itemInfo) {
  switch (pos) {
    case EQUIP_POS::EQUIP_POS_HAND:
      // The skin is taken before itemInfo is moved into the slot on the next line.
      skinIndex = itemInfo && itemInfo->item ? itemInfo->item->avatarId : 0;
      handItem = std::move(itemInfo);
      break;
    case EQUIP_POS::EQUIP_POS_NECKLACE: necklaceItem = std::move(itemInfo); break;
    case EQUIP_POS::EQUIP_POS_RING: ringItem = std::move(itemInfo); break;
  }
}


void QxHero::SetItemForPos(EQUIP_POS pos, std::shared_ptr<QxItemInfo> itemInfo) {
  PutItemInSlot(pos, std::move(itemInfo));
  RefreshProperties();
}

void QxHero::SetItem(const std::shared_ptr<QxItemInfo>& itemInfo) {
  if (!itemInfo || !itemInfo->item) return;
  SetItemForPos(itemInfo->item->GetPos(), itemInfo);
}

int32_t QxHero::GetPosByItem(const std::shared_ptr<QxItemInfo>& itemInfo) const {
  // An empty slot is also null, so without this test a null argument would match one and be
  // reported as worn.
  if (!itemInfo) return -1;
  if (handItem == itemInfo) return static_cast<int32_t>(EQUIP_POS::EQUIP_POS_HAND);
  if (ringItem == itemInfo) return static_cast<int32_t>(EQUIP_POS::EQUIP_POS_RING);
  if (necklaceItem == itemInfo) return static_cast<int32_t>(EQUIP_POS::EQUIP_POS_NECKLACE);
  return -1;
}

bool QxHero::IsEquipThisItem(const std::shared_ptr<QxItemInfo>& itemInfo) const {
  return itemInfo && (handItem == itemInfo || necklaceItem == itemInfo || ringItem == itemInfo);
}

// The kind decides what bufferValue means, so this sum makes sense for the stat bonuses but not
// for ADD_SKILL, whose values are skill ids.
float QxHero::LearnedTalentValue(TALENT_BUFFER_TYPE kind) const {
  float sum = 0;
  for (const auto& page : talentPageArray) {
    for (const auto& tp : page) {
      if (tp && tp->isLearn && tp->bufferType == kind) sum += static_cast<float>(tp->bufferValue);
    }
  }
  return sum;
}

float QxHero::EquipmentValue(HERO_PRO_TYPE property) const {
  float sum = 0;
  for (const auto* slot : {&handItem, &necklaceItem, &ringItem}) {
    if (*slot) sum += static_cast<float>((*slot)->GetValue(property));
  }
  return sum;
}

void QxHero::RefreshProperties() {
  using T = TALENT_BUFFER_TYPE;
  using P = HERO_PRO_TYPE;
  EmptyBufferTable();
  // Talent and equipment sums are added as floats and cut toward zero once, then joined to the
  // integer base. Attack, defence and critical chance follow this pattern, while maxHp stays a
  // float and is not cut.
  atk = baseAtk + TruncateToInt32(LearnedTalentValue(T::TALENT_BUFFER_TYPE_ADD_AP) + EquipmentValue(P::HERO_PRO_AP));
  maxHp = (LearnedTalentValue(T::TALENT_BUFFER_TYPE_ADD_HP) + static_cast<float>(baseHp)) +
          EquipmentValue(P::HERO_PRO_HP);
  def = baseDef + TruncateToInt32(LearnedTalentValue(T::TALENT_BUFFER_TYPE_ADD_DP) + EquipmentValue(P::HERO_PRO_DP));
  moveSpeed = static_cast<float>(baseMoveSpeed);
  // Attack speed is a percentage taken off the interval: a base of 2 s with 25 from equipment
  // gives 2 * (1 - 0.25) = 1.5 s.
  atkInterval = baseAtkInterval * (1 - EquipmentValue(P::HERO_PRO_ATKSPEED) / 100);
  cri = baseCri + TruncateToInt32(LearnedTalentValue(T::TALENT_BUFFER_TYPE_ADD_CRI) + EquipmentValue(P::HERO_PRO_CRI));
  criDmg = TruncateToInt32(EquipmentValue(P::HERO_PRO_CRIDMG));
  cooldownReduceValue = EquipmentValue(P::HERO_PRO_COOLDOWN);

  // The old entries go together with their cooldown state, and the learned skills are added
  // afresh. A pointer kept to an earlier entry no longer refers to one in the list.
  skillInfoArray.clear();
  passiveSkillArray.clear();
  const auto repository = QxDataManager::ShareDataManager();
  for (const auto& page : talentPageArray) {
    for (const auto& tp : page) {
      if (tp && tp->isLearn && tp->bufferType == T::TALENT_BUFFER_TYPE_ADD_SKILL) {
        // For this kind of talent bufferValue is a skill id, not an amount.
        AddSkill(repository->GetSkillById(tp->bufferValue));
      }
    }
  }
  // Goes by the item's own effect, apart from the numeric bonuses above; an effect without a
  // matching buffer type is passed over.
  for (const auto* slot : {&ringItem, &handItem, &necklaceItem}) {
    if (!*slot || !(*slot)->item) continue;
    const QxItem& item = *(*slot)->item;
    if (auto type = ItemForeverBufferType(item.itemBuffer)) {
      AddBufferByBufferInfo(BUFFER_INFO(*type, static_cast<float>(item.itemBufferValue), 0, BUFFER_OR_DEBUFFER::BUFFER),
                            true, false);
    }
  }

  // Runs last, since the assignments above would overwrite a stat changed here. While no player
  // state is current, or no title is worn, the step is skipped.
  if (auto state = GameData::Current(); state && state->currentAchievement) state->currentAchievement->AddValue(this);
}

void QxHero::ChangeProByTP(const std::shared_ptr<TalentPoint>& tp, bool isAdd) {
  if (!tp) return;
  // Negating the value makes taking back the exact reverse of adding. isLearn is not touched, so
  // the next RefreshProperties drops the preview unless the point has been learned by then.
  const int32_t change = isAdd ? tp->bufferValue : -tp->bufferValue;
  switch (tp->bufferType) {
    case TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_HP: maxHp += static_cast<float>(change); break;
    case TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_AP: atk += change; break;
    case TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_DP: def += change; break;
    case TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_CRI: cri += change; break;
    default: break;
  }
}

std::shared_ptr<TalentPoint> QxHero::GetTPById(int32_t tpId) const {
  for (const auto& page : talentPageArray) {
    for (const auto& tp : page) {
      if (tp && tp->talentId == tpId) return tp;
    }
  }
  return nullptr;
}

int32_t QxHero::CostCP(bool isCountSkill) const {
  // Summed in 64 bits and clamped on return, so large table prices cannot wrap around.
  int64_t total = 0;
  for (const auto& page : talentPageArray) {
    bool pageHasLearned = false;
    for (const auto& tp : page) {
      if (!tp || !tp->isLearn) continue;
      // Skipped before pageHasLearned is set, so a page whose learned points are all skills ends
      // the count in this mode. With 10 spent on page one, a 5-point skill alone on page two and
      // 20 on page three, the full cost is 35 and the cost without skills is 10.
      if (!isCountSkill && tp->bufferType == TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL) continue;
      total += tp->price;
      pageHasLearned = true;
    }
    if (!pageHasLearned) break;
  }
  return static_cast<int32_t>(std::clamp<int64_t>(total, INT32_MIN, INT32_MAX));
}

int32_t QxHero::GetCostCP() const { return CostCP(true); }
int32_t QxHero::GetCostCPWithoutSkill() const { return CostCP(false); }

bool QxHero::IsLearnAllSkill() const {
  for (const auto& page : talentPageArray) {
    for (const auto& tp : page) {
      if (tp && tp->bufferType == TALENT_BUFFER_TYPE::TALENT_BUFFER_TYPE_ADD_SKILL && !tp->isLearn) return false;
    }
  }
  return true;
}

bool QxHero::IsLearnAllTP() const {
  for (const auto& page : talentPageArray) {
    for (const auto& tp : page) {
      if (tp && !tp->isLearn) return false;
    }
  }
  return true;
}

nlohmann::ordered_json QxHero::ToJson() const {
  nlohmann::ordered_json obj = nlohmann::ordered_json::object();
  obj["isJoin"] = isJoin;
  obj["isInBattle"] = isInBattle;
  obj["isPaid"] = isPaid;
  obj["tp_page_index"] = lastTPPageIndex;
  // An empty slot writes no key, and FromJson leaves a slot empty when its key is absent.
  if (handItem && handItem->item) obj["handItem"] = handItem->item->itemId;
  if (necklaceItem && necklaceItem->item) obj["neckItem"] = necklaceItem->item->itemId;
  if (ringItem && ringItem->item) obj["ringItem"] = ringItem->item->itemId;
  nlohmann::ordered_json learned = nlohmann::ordered_json::array();
  for (const auto& page : talentPageArray) {
    for (const auto& tp : page) {
      if (tp && tp->isLearn) learned.push_back(tp->talentId);
    }
  }
  obj["leaned_tp"] = std::move(learned);
  obj["total_use_skill_num"] = totalUseSkillNum;
  return obj;
}

void QxHero::FromJson(const nlohmann::ordered_json* obj) {
  static const nlohmann::ordered_json kEmpty = nlohmann::ordered_json::object();
  // A null pointer reads as an empty object, which gives false flags, zero counters and empty
  // slots. A value that is present but not an object is reported through Fail with the hero's id.
  const nlohmann::ordered_json& o = obj && obj->is_object() ? *obj : kEmpty;
  if (obj && !obj->is_object()) Nv1SaveJsonValueReader::Fail("hero." + std::to_string(charId));
  isJoin = Nv1SaveJsonValueReader::ReadBool(o, "isJoin");
  isInBattle = Nv1SaveJsonValueReader::ReadBool(o, "isInBattle");
  isPaid = Nv1SaveJsonValueReader::ReadBool(o, "isPaid");
  lastTPPageIndex = Nv1SaveJsonValueReader::ReadInt(o, "tp_page_index");
  totalUseSkillNum = Nv1SaveJsonValueReader::ReadInt(o, "total_use_skill_num");

  // Also removes the default item from the table row, so a save without "handItem" means an empty
  // hand. The skin is set to 0 to match until a hand item is loaded.
  handItem = necklaceItem = ringItem = nullptr;
  skinIndex = 0;
  const auto repository = QxDataManager::ShareDataManager();
  const std::pair<const char*, EQUIP_POS> slots[] = {{"handItem", EQUIP_POS::EQUIP_POS_HAND},
                                                     {"neckItem", EQUIP_POS::EQUIP_POS_NECKLACE},
                                                     {"ringItem", EQUIP_POS::EQUIP_POS_RING}};
  for (const auto& [key, pos] : slots) {
    if (!o.contains(key)) continue;
    // The item goes into the slot named by the key, whatever slot the item's row names.
    if (auto item = repository->GetItemById(Nv1SaveJsonValueReader::ReadInt(o, key))) {
      // The save holds just the item id, so a new QxItemInfo is built and marked as identified.
      PutItemInSlot(pos, std::make_shared<QxItemInfo>(std::move(item), true));
    }
  }
  for (int32_t id : Nv1SaveJsonValueReader::ReadIntArray(o, "leaned_tp")) {
    // Points are only switched on here, never off, and ids are looked up in talentPageArray, so
    // the pages must be filled before a save is applied.
    if (auto tp = GetTPById(id)) tp->isLearn = true;
  }
  // One recompute covers the slots and talents together, as neither loop above updates the stats.
  RefreshProperties();
}

}  // namespace nv1::game
