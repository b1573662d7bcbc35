/*
 * Turns plain spec structs into the byte layout of the data tables and feeds them to the loader
 * without touching the disk. A spec passes through its Row overload into a RowBytes, Rows and
 * TableBody join the rows behind a count, and PutBody encodes the result and stores it in the
 * fixture's files map. The asset loader set in SetUp answers from that map, so a test puts its
 * tables first and calls LoadAll afterwards. The bytes carry no field names, so the order of calls
 * inside each Row has to match the order in which the reader takes the fields.
 */
#pragma once
// Game-data tables for tests: rows written field by field in file order, encrypted under the
// test keys at their package path, and served to Nv1DataFile from memory. Each row type has a
// spec with plain defaults, so a test names only the fields it is about.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/platform/ByteWriter.h"
#include "src/data/DataTestKeys.h"
#include "src/data/Nv1BinaryTable.h"
#include "src/data/Nv1DataCodec.h"
#include "src/data/Nv1DataFile.h"
#include "src/data/QxDataManager.h"

namespace nv1::game::testing {

// One row's fields, in the order they are added.
class RowBytes {
 public:
  // Each adder returns the row itself, which lets a Row overload chain its fields; the order of
  // the chain is the order of the bytes.
  RowBytes& I(int32_t v) {
    w_.WriteInt32LittleEndian(v);
    return *this;
  }
  RowBytes& F(float v) {
    w_.WriteFloatLittleEndian(v);
    return *this;
  }
  RowBytes& B(bool v) {
    w_.WriteBoolean(v);
    return *this;
  }
  // The length goes in front of the text, so an empty string still takes up its place in the row.
  RowBytes& S(std::string_view v) {
    w_.WriteLengthPrefixedString(v);
    return *this;
  }
  // The count comes first: {3, 5} is written as 2, 3, 5, and an empty list as a single 0.
  RowBytes& Ints(const std::vector<int32_t>& values) {
    I(static_cast<int32_t>(values.size()));
    for (int32_t v : values) I(v);
    return *this;
  }
  // Each inner list carries its own count, so rows may differ in length. {{1, 3}} is written as 1,
  // 2, 1, 3: one row, two values, then the values.
  RowBytes& Matrix(const std::vector<std::vector<int32_t>>& rows) {
    I(static_cast<int32_t>(rows.size()));
    for (const auto& row : rows) Ints(row);
    return *this;
  }
  // The bytes belong to the row, so use them only while the row is alive.
  const ByteBuffer& Bytes() const { return w_.Buffer(); }

 private:
  ByteWriter w_;
};

// A table body: the row count, then the rows.
inline ByteBuffer TableBody(const std::vector<RowBytes>& rows) {
  ByteWriter w;
  w.WriteInt32LittleEndian(static_cast<int32_t>(rows.size()));
  for (const auto& row : rows) w.WriteBytes(row.Bytes());
  return w.Take();
}

// Like the other specs, this one is filled with designated initializers, which C++ accepts only in
// declaration order. Moving a member can therefore stop a test from compiling, and a new member
// reaches the table only once Row writes it too.
struct ItemSpec {
  int32_t itemId = 0;
  int32_t starLevel = 1;
  int32_t iconImageId = 1;
  std::string name = "item";
  std::string details = "an item";
  int32_t equipPos = 1;
  int32_t heroId = 0;
  int32_t avatarId = 0;
  int32_t price = 0;
  int32_t identifyPrice = 0;
  int32_t ap = 0, dp = 0, hp = 0, atkSpeed = 0, cri = 0, cridmg = 0;
  int32_t itemBuffer = -1;
  int32_t itemBufferValue = 0;
};
inline RowBytes Row(const ItemSpec& s) {
  RowBytes r;
  r.I(s.itemId).I(s.starLevel).I(s.iconImageId).S(s.name).S(s.details).I(s.equipPos).I(s.heroId).I(s.avatarId);
  r.I(s.price).I(s.identifyPrice).I(s.ap).I(s.dp).I(s.hp).I(s.atkSpeed).I(s.cri).I(s.cridmg);
  r.I(s.itemBuffer).I(s.itemBufferValue);
  return r;
}

struct BufferEntrySpec {
  int32_t bufferType = -1;
  int32_t value = 0;
  int32_t bufferOrDebuffer = 0;
  int32_t time = 0;
};
struct SkillSpec {
  int32_t skillId = 0;
  int32_t belongSkillId = -1;
  int32_t iconId = 1;
  int32_t aniId = 1;
  int32_t deadType = 0;
  int32_t flyItemGenAniId = -1;
  bool isGenAniInTop = false;
  int32_t flyItemAniId = 1;
  int32_t flyItemMoveType = 0;
  int32_t flyItemHitAniId = 3;
  int32_t effectInTargetAniId = 0;
  int32_t activeSoundId = 0, castSoundId = 0, hitSoundId = 0;
  std::string name = "skill";
  std::string skillDetails = "a skill";
  int32_t coolDownTime = 10;
  int32_t skillType = 0;
  int32_t lastTime = 0;
  bool rangeAll = false;
  int32_t rangeUp = 0, rangeDown = 0, rangeFront = 0, rangeBehind = 0;
  // The array size is part of the row layout. Entries a test leaves out are still written, with
  // type -1 and zeros.
  BufferEntrySpec buffers[3] = {};
  int32_t aggro = 0;
  int32_t aggroRange = 0;
};
inline RowBytes Row(const SkillSpec& s) {
  RowBytes r;
  r.I(s.skillId).I(s.belongSkillId).I(s.iconId).I(s.aniId).I(s.deadType).I(s.flyItemGenAniId).B(s.isGenAniInTop);
  r.I(s.flyItemAniId).I(s.flyItemMoveType).I(s.flyItemHitAniId).I(s.effectInTargetAniId);
  r.I(s.activeSoundId).I(s.castSoundId).I(s.hitSoundId).S(s.name).S(s.skillDetails).I(s.coolDownTime).I(s.skillType);
  r.I(s.lastTime).B(s.rangeAll).I(s.rangeUp).I(s.rangeDown).I(s.rangeFront).I(s.rangeBehind);
  // No count precedes the three entries: they are twelve plain integers, and one more or fewer
  // would shift aggro and aggroRange.
  for (const auto& b : s.buffers) r.I(b.bufferType).I(b.value).I(b.bufferOrDebuffer).I(b.time);
  r.I(s.aggro).I(s.aggroRange);
  return r;
}

struct EnemySpec {
  int32_t charId = 0;
  int32_t aniId = 101;
  int32_t skinIndex = 0;
  int32_t flyItemAniId = 2, flyItemMoveType = 0, flyItemHitAniId = 4;
  int32_t hitSoundId = 431, doHitSoundId = 432;
  std::string name = "enemy";
  int32_t maxHp = 100, atk = 10, def = 5, moveSpeed = 60;
  int32_t attackType = 0;
  float atkInterval = 1.5f;
  int32_t strategy = 0;
  int32_t defaultAggro = 0;
  int32_t skillIds[4] = {0, 0, 0, 0};
  int32_t resistances[5] = {0, 0, 0, 0, 0};
};
inline RowBytes Row(const EnemySpec& s) {
  RowBytes r;
  r.I(s.charId).I(s.aniId).I(s.skinIndex).I(s.flyItemAniId).I(s.flyItemMoveType).I(s.flyItemHitAniId);
  r.I(s.hitSoundId).I(s.doHitSoundId).S(s.name).I(s.maxHp).I(s.atk).I(s.def).I(s.moveSpeed).I(s.attackType);
  r.F(s.atkInterval).I(s.strategy).I(s.defaultAggro);
  // Both arrays have a fixed length and go out without a count, nine integers in all, unlike the
  // lists written by Ints.
  for (int32_t id : s.skillIds) r.I(id);
  for (int32_t v : s.resistances) r.I(v);
  return r;
}

struct HeroSpec {
  int32_t charId = 0;
  int32_t aniId = 1;
  std::string name = "hero";
  std::string details = "a hero";
  int32_t job = 1;
  int32_t joinStageId = 0;
  int32_t joinPrice = 0;
  int32_t baseHp = 500, baseAtk = 20, baseDef = 10, baseMoveSpeed = 80;
  int32_t attackType = 0;
  float baseAtkInterval = 1.0f;
  int32_t baseCri = 5;
  int32_t defaultEquipId = 0;
  std::vector<int32_t> defaultTPArray = {};
  int32_t attackDeadType = 0;  // not written for summons
  int32_t aggroValue = 10, aggroRange = 0;
  int32_t flyItemAniId = 1, flyItemMoveType = 0, flyItemHitAniId = 3;
  int32_t hitSoundId = 401, hitSoundId2 = 402, criHitSoundId = 403, deadSoundId = 404;
};
// Rows calls this with one argument, so Put writes the hero layout; PutSummons passes true to get
// the shorter one.
inline RowBytes Row(const HeroSpec& s, bool isSummon = false) {
  RowBytes r;
  r.I(s.charId).I(s.aniId).S(s.name).S(s.details).I(s.job).I(s.joinStageId).I(s.joinPrice);
  r.I(s.baseHp).I(s.baseAtk).I(s.baseDef).I(s.baseMoveSpeed).I(s.attackType).F(s.baseAtkInterval).I(s.baseCri);
  r.I(s.defaultEquipId).Ints(s.defaultTPArray);
  if (!isSummon) r.I(s.attackDeadType);
  r.I(s.aggroValue).I(s.aggroRange).I(s.flyItemAniId).I(s.flyItemMoveType).I(s.flyItemHitAniId);
  r.I(s.hitSoundId).I(s.hitSoundId2).I(s.criHitSoundId).I(s.deadSoundId);
  return r;
}

struct TalentSpec {
  int32_t talentId = 0;
  int32_t pageIndex = 1;
  int32_t iconId = 201;
  int32_t bufferType = 0;
  int32_t bufferValue = 0;
  int32_t price = 10;
  int32_t posX = 0, posY = 0;
  bool isLinkDown = false, isLinkRight = false;
  int32_t talentType = 0;
};
inline RowBytes Row(const TalentSpec& s) {
  RowBytes r;
  r.I(s.talentId).I(s.pageIndex).I(s.iconId).I(s.bufferType).I(s.bufferValue).I(s.price).I(s.posX).I(s.posY);
  r.B(s.isLinkDown).B(s.isLinkRight).I(s.talentType);
  return r;
}

struct StageSpec {
  int32_t stageId = 0;
  int32_t streetId = 1;
  int32_t aniId = 1, bgmId = 1;
  std::string name = "stage";
  std::string details = "a stage";
  int32_t bossId = 0;
  int32_t startGroupIndex = -1;
  // Although named as pairs, these are written through Ints, so each has a count of 2 in front of
  // its values.
  std::vector<int32_t> rewardPair = {100, 50}, timePair = {60, 20}, hurtPair = {200, 100};
  int32_t cpReward = 25, moneyReward = 80;
  std::vector<int32_t> equipmentRewardIdArray = {2, 1, 1, 1};
  std::vector<std::vector<int32_t>> shopRestock = {{1, 3}};
  int32_t x = 0, y = 0;
  bool isLinkDown = false, isLinkRight = true;
  int32_t stageType = 0;
};
inline RowBytes Row(const StageSpec& s) {
  RowBytes r;
  r.I(s.stageId).I(s.streetId).I(s.aniId).I(s.bgmId).S(s.name).S(s.details).I(s.bossId).I(s.startGroupIndex);
  r.Ints(s.rewardPair).Ints(s.timePair).Ints(s.hurtPair).I(s.cpReward).I(s.moneyReward);
  r.Ints(s.equipmentRewardIdArray).Matrix(s.shopRestock).I(s.x).I(s.y).B(s.isLinkDown).B(s.isLinkRight);
  r.I(s.stageType);
  return r;
}

struct WaveSpec {
  int32_t id = 0;
  int32_t fieldId = 0;
  int32_t groupId = 1;
  int32_t lastWaveLeftNum = 0;
  int32_t delay = 0;
  std::vector<std::pair<int32_t, int32_t>> entries = {};  // (enemyId, regionId); padded with (0, -1)
};
inline RowBytes Row(const WaveSpec& s) {
  RowBytes r;
  r.I(s.id).I(s.fieldId).I(s.groupId).I(s.lastWaveLeftNum).I(s.delay);
  // A row holds seven pairs whatever the spec gives. Two entries are followed by five (0, -1)
  // pairs, and entries after the seventh are dropped without an error.
  for (size_t i = 0; i < 7; ++i) {
    const auto entry = i < s.entries.size() ? s.entries[i] : std::pair<int32_t, int32_t>{0, -1};
    r.I(entry.first).I(entry.second);
  }
  return r;
}

struct RegionSpec {
  int32_t regionId = 0;
  int32_t x = 0, y = 0, width = 50, height = 100;
};
inline RowBytes Row(const RegionSpec& s) {
  RowBytes r;
  r.I(s.regionId).I(s.x).I(s.y).I(s.width).I(s.height);
  return r;
}

struct ItemGroupRowSpec {
  int32_t id = 0;
  int32_t groupId = 0;
  int32_t itemId = 0;
  float itemRate = 1;
};
inline RowBytes Row(const ItemGroupRowSpec& s) {
  RowBytes r;
  r.I(s.id).I(s.groupId).I(s.itemId).F(s.itemRate);
  return r;
}

struct BufferElementSpec {
  int32_t id = 0;
  int32_t bufferType = 0;
  int32_t aniId = 31;
  bool isBack = false;
};
inline RowBytes Row(const BufferElementSpec& s) {
  RowBytes r;
  r.I(s.id).I(s.bufferType).I(s.aniId).B(s.isBack);
  return r;
}

struct IapSpec {
  int32_t id = 0;
  float dollor = 0.99f;
  int32_t price91 = 6;
  int32_t cp = 0, money = 0;
  std::string productIdentity = {};
  std::string productIdentity91 = {};
  int32_t discountRate = 0, pictureId = 1, scale = 100, promotion = 0;
  bool isFirstPurchaseDouble = false;
  int32_t firstPurchaseBonusMoney = 0, firstPurchaseBonusCp = 0;
};
inline RowBytes Row(const IapSpec& s) {
  RowBytes r;
  r.I(s.id).F(s.dollor).I(s.price91).I(s.cp).I(s.money).S(s.productIdentity).S(s.productIdentity91);
  r.I(s.discountRate).I(s.pictureId).I(s.scale).I(s.promotion).B(s.isFirstPurchaseDouble);
  r.I(s.firstPurchaseBonusMoney).I(s.firstPurchaseBonusCp);
  return r;
}

struct AchievementSpec {
  int32_t achId = 0;
  std::string gcAchiId = "fame";
  int32_t conditionType = 6;
  std::vector<int32_t> conditionValue1 = {}, conditionValue2 = {10};
  int32_t bufferTarget = 99;
  std::string name = "title", details = "a title", bufferDetails = {};
  // Eighteen values without a count; a test that sets only the first few leaves the others at
  // zero.
  int32_t values[18] = {};  // addHpPercent .. addEnemyPro, in file order
};
inline RowBytes Row(const AchievementSpec& s) {
  RowBytes r;
  r.I(s.achId).S(s.gcAchiId).I(s.conditionType).Ints(s.conditionValue1).Ints(s.conditionValue2).I(s.bufferTarget);
  r.S(s.name).S(s.details).S(s.bufferDetails);
  for (int32_t v : s.values) r.I(v);
  return r;
}

struct TipSpec {
  int32_t id = 0;
  std::vector<int32_t> imageIds = {};
  std::string content = "a tip";
};
inline RowBytes Row(const TipSpec& s) {
  RowBytes r;
  r.I(s.id).Ints(s.imageIds).S(s.content);
  return r;
}

struct ArenaRewardSpec {
  int32_t id = 0;
  int32_t itemGroupId = 0;
};
inline RowBytes Row(const ArenaRewardSpec& s) {
  RowBytes r;
  r.I(s.id).I(s.itemGroupId);
  return r;
}

// The overload is picked by the spec's type, so a new table needs only a spec and a Row overload
// in this namespace to work with Put.
template <typename Spec>
std::vector<RowBytes> Rows(const std::vector<Spec>& specs) {
  std::vector<RowBytes> rows;
  for (const Spec& s : specs) rows.push_back(Row(s));
  return rows;
}

// One row read by the table reader, as the repository reads it.
template <typename T, typename Spec>
std::shared_ptr<T> ReadOne(const Spec& spec, std::string_view table) {
  // Goes straight from bytes to the reader, with no encoding and no files entry. at(0) throws if
  // the reader returns no row, so a failed read cannot pass as an empty result.
  return Nv1BinaryTable::Read<T>(TableBody({Row(spec)}), table).at(0);
}

// Tables served from memory under the test keys; a fresh shared repository for every test.
class GameDataTest : public DataKeysTest {
 public:
  // The base class sets up first. The repository is then dropped so that no rows from an earlier
  // test remain, and the fixed seed makes random draws repeat from run to run.
  void SetUp() override {
    DataKeysTest::SetUp();
    QxDataManager::ResetShareDataManager();
    nv1::Random::Seed(20240611);
    // The map is searched at the time of the call, so tables put after SetUp are found, and
    // clearing the map makes them missing again.
    Nv1DataFile::SetAssetLoader([this](const std::string& path, std::shared_ptr<const ByteBuffer>& bytes) {
      auto it = files.find(path);
      if (it == files.end()) return false;
      bytes = it->second;
      return true;
    });
  }
  void TearDown() override {
    QxDataManager::ResetShareDataManager();
    nv1::Random::Reset();
    DataKeysTest::TearDown();
  }

  // The folder a table lives in: the current language's for the localized tables.
  static std::string FolderOf(const std::string& table) {
    // The language is read when the table is put, so a test that needs another language has to
    // switch before calling Put.
    return Nv1DataFile::LocalizedFileNameSet().contains(table) ? Nv1DataFile::CurrentLanguage() : "Common";
  }
  // The codec gets the path relative to GameData, while the map key is the full asset path. A
  // table x outside the localized set is encoded for Common/x.dat.bytes and stored under
  // Assets/QxRes/GameData/Common/x.dat.bytes. Putting the same table again replaces the earlier
  // one.
  void PutBody(const std::string& table, const ByteBuffer& body) {
    const std::string relative = FolderOf(table) + "/" + table + ".dat.bytes";
    files["Assets/QxRes/GameData/" + relative] =
        std::make_shared<const ByteBuffer>(Nv1DataCodec::Encode(body, relative));
  }
  // Spec cannot be deduced from a nested brace list, which is why tests write it out, as in
  // Put<HeroSpec>.
  template <typename Spec>
  void Put(const std::string& table, const std::vector<Spec>& specs) {
    PutBody(table, TableBody(Rows(specs)));
  }
  // Summon rows are hero rows without attackDeadType.
  void PutSummons(const std::vector<HeroSpec>& specs) {
    // Put cannot be used here, because Rows has no way to pass the summon flag on to Row.
    std::vector<RowBytes> rows;
    for (const HeroSpec& s : specs) rows.push_back(Row(s, true));
    PutBody("summon", TableBody(rows));
  }
  // Returns the shared repository, the same one later calls to ShareDataManager give, so a change
  // made through the pointer, such as a stage's bestResult, is seen by the code under test.
  std::shared_ptr<QxDataManager> LoadAll() {
    auto repository = QxDataManager::ShareDataManager();
    repository->InitAllData();
    return repository;
  }

  std::map<std::string, std::shared_ptr<const ByteBuffer>> files;
};

}  // namespace nv1::game::testing
