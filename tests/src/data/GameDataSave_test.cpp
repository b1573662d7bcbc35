// The save document and its storage: the keys and their strictness, the write sequence, the
// start-up search with its recoveries, and a crash test over every operation of the sequence.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "src/data/QxStreet.h"
#include "src/data/GameData.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/MemorySaveFileSystem.h"
#include "src/data/Nv1SaveCodec.h"
#include "src/data/Nv1SaveFileSystem.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

using testing::AchievementSpec;
using testing::FaultMode;
using testing::HeroSpec;
using testing::ItemSpec;
using testing::MemorySaveFileSystem;
using testing::SimulatedCrash;
using testing::StageSpec;
using testing::TalentSpec;
using Json = nlohmann::ordered_json;

std::string Text(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }
ByteBuffer Bytes(std::string_view text) { return ByteBuffer(text.begin(), text.end()); }

class GameDataSaveTest : public testing::GameDataTest {
 protected:
  void SetUp() override {
    // The base fixture is set up first and torn down last. The keys and the data path must be in
    // place before a test saves or loads, because the save path lies under the persistent path.
    testing::GameDataTest::SetUp();
    Nv1SaveCodec::SetKeys(testing::TestSaveKeys());
    Application::SetPersistentDataPath(data_.path().string());
    // The link captures this fixture, so it must not be called after the fixture is gone. TearDown
    // resets the links before anything else.
    GameData::SetLinks({.setCanRate = [this](bool canRate) { canRate_ = canRate; }});
  }
  void TearDown() override {
    GameData::ResetLinks();
    // Drops the in-memory file system the crash fixture installs, so a later test does not inherit
    // its files or a planned fault.
    Nv1SaveFileSystem::ResetForTests();
    Nv1SaveCodec::ResetForTests();
    Application::SetPersistentDataPath("");
    testing::GameDataTest::TearDown();
  }
  // A small game: two heroes with talents, items, two streets with an arena, titles.
  void PutGame() {
    // Later tests rely on these ids: item 321101 is worn as the necklace, stage 102 carries the
    // result a failed read must undo, and stage 999 must stay absent from the table.
    Put<ItemSpec>("i", {{.itemId = 311101, .equipPos = 1, .ap = 4}, {.itemId = 321101, .equipPos = 2, .hp = 30}});
    Put<HeroSpec>("role", {{.charId = 1, .defaultTPArray = {11}}, {.charId = 2, .joinStageId = 102, .joinPrice = 50}});
    Put<TalentSpec>("t1", {{.talentId = 11, .bufferType = 1, .bufferValue = 3}, {.talentId = 12, .bufferValue = 20}});
    Put<StageSpec>("world", {{.stageId = 101, .streetId = 1, .stageType = 1},
                             {.stageId = 102, .streetId = 1},
                             {.stageId = 201, .streetId = 2},
                             {.stageId = 205, .streetId = 2, .stageType = 3}});
    Put<AchievementSpec>("ac", {{.achId = 1}, {.achId = 2}, {.achId = 3}});
  }
  // Asked for anew at each call because the path follows the persistent data path, which the crash
  // fixture changes to "/mem" after the base SetUp.
  static std::string Save() { return GameData::GetGameDataSavePath(); }
  static std::string Read(const std::string& path) {
    // A file that cannot be opened reads as an empty string, so two missing files compare equal. A
    // test that compares two reads needs another check that the file exists or has content.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Goes straight to the disk and replaces the whole file, without the save sequence. The tests
  // use it to plant damage or foreign files. The crash tests work in memory and change the files
  // map instead.
  void Write(const std::string& path, std::string_view bytes) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
  }
  std::shared_ptr<GameData> StateWithMoney(int32_t money) {
    // A new state whose money is the marker of the save: loading the money back tells which file
    // was used.
    auto state = std::make_shared<GameData>();
    state->RestoreMoney(money);
    return state;
  }
  std::vector<std::string> FilesInSaveFolder() {
    std::vector<std::string> names;
    // With the error code a missing folder gives an empty list instead of an exception. The test
    // of the first save needs this, since nothing has been written by then.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(GameData::GetGameDataSaveDirectory(), ec)) {
      names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before they are compared with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }

  nv1::testing::TempDirectory data_;
  bool canRate_ = false;
};

TEST_F(GameDataSaveTest, TheDocumentRoundTripsWithItsKeysInOrder) {
  PutGame();
  auto repository = LoadAll();
  auto state = std::make_shared<GameData>();
  state->RestoreMoney(1234);
  state->RestoreCP(56);
  state->totalBuyMoneyNum = 7;
  state->identifyNum = 2;
  state->currentAchievement = repository->GetAchievemntById(2);
  state->SetTutorialLearn(TUTORIAL_RECORD::TUTORIAL_RECORD_GANG);
  state->lastStreetId = 2;
  state->isSoundOpen = false;
  state->isRefund = false;
  repository->GetStageById(101)->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A;
  // Results are written as plain numbers. 17 must pass through the document unchanged, as the dump
  // with "205":17 checks below.
  repository->GetStageById(205)->bestResult = static_cast<BATTLE_RESULT_LEVEL>(17);
  // Achievement 3 is opened before 1, yet the document must list [1,3]: the order does not follow
  // the order of opening.
  repository->GetAchievemntById(3)->isOpen = true;
  repository->GetAchievemntById(1)->isOpen = true;
  state->GetHeroById(1)->GetTPById(12)->isLearn = true;
  state->GetHeroById(1)->SetItemForPos(EQUIP_POS::EQUIP_POS_NECKLACE, repository->GetItemInfoById(321101));
  // The second argument is what the document shows as isIdentify: false for this item. Slot 3
  // becomes the key "3", so empty slots need no entry.
  state->itemList[3] = repository->GetItemInfoById(311101, false);
  state->shopItemInfoList[19] = repository->GetItemInfoById(321101);
  auto record = std::make_shared<BattleRecord>();
  record->stageId = 101;
  record->battleHeroIdArray = {1};
  record->time = 42.5;
  state->AddBattleRecord(record);
  state->AddPayRecord("nv1.money.1", 1700000000);
  const Json doc = state->ToJson();

  std::vector<std::string> keys;
  // ordered_json keeps the order of insertion, so this list is the order in which the keys are
  // written. A new key has to be added to the expected list at its place.
  for (const auto& [key, value] : doc.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{
                      "money", "cp", "isConvertedFromLegacySave", "totalBuyMoneyNum", "totalSellMoneyNum",
                      "totalIdentifyNum", "iapCostCashNum", "totalRebornNum", "currentAchievement", "tutorial_record",
                      "is_buy_slot", "last_street_id", "lastTpHeroId", "sound", "isAleadyNoticeToTP",
                      "isAleadyNoticeToShop", "isRefund", "pass_stage_result", "achivementRecord", "hero", "item",
                      "shop", "battle_record", "payRecord", "buyIapOrderInfoList", "iapPayRecordList",
                      "firstPurchaseDoubleConsumedIapIds", "googlePay_purchaseDataList",
                      "applePay_transactionIdList"}));
  // Stages 102 and 201 have no result and do not appear, so the map holds only stages with one.
  EXPECT_EQ(doc["pass_stage_result"].dump(), R"({"101":1,"205":17})");
  EXPECT_EQ(doc["achivementRecord"].dump(), "[1,3]");
  EXPECT_EQ(doc["item"].dump(), R"({"3":{"itemId":311101,"isIdentify":false}})");

  // Read into a fresh repository, as start-up does.
  QxDataManager::ResetShareDataManager();
  // Stage results and opened achievements live in the shared repository, not in GameData. Without
  // the reset, the checks on stage 101 and achievement 3 would pass on values left from above. The
  // old pointer must be replaced too, because it refers to the repository from before the reset.
  repository = LoadAll();
  GameData back;
  back.FromJson(doc);
  EXPECT_EQ(back.ToJson(), doc);
  EXPECT_EQ(back.currentAchievement, repository->GetAchievemntById(2));
  EXPECT_EQ(repository->GetStageById(101)->bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_A);
  EXPECT_TRUE(repository->GetAchievemntById(3)->isOpen);
  // Attack and health are compared on the heroes rather than in the document, which shows that the
  // learned talent 12 and the worn necklace take effect again after the read.
  EXPECT_EQ(back.GetHeroById(1)->atk, state->GetHeroById(1)->atk);
  EXPECT_FLOAT_EQ(back.GetHeroById(1)->maxHp, state->GetHeroById(1)->maxHp);
}

TEST_F(GameDataSaveTest, AnEmptyDocumentAndTheOlderPassedStages) {
  PutGame();
  auto repository = LoadAll();
  GameData empty;
  // Missing keys are not an error. Each falls back to its reading default: 0 for money, false for
  // sound and refund, but 1 for the last street and the last talent hero.
  empty.FromJson(Json::object());
  EXPECT_EQ(empty.money(), 0);
  EXPECT_FALSE(empty.isSoundOpen);
  EXPECT_FALSE(empty.isRefund);
  EXPECT_EQ(empty.tutorialRecord, 0);
  EXPECT_EQ(empty.lastStreetId, 1);
  EXPECT_EQ(empty.lastTpHeroId, 1);
  EXPECT_FALSE(canRate_);

  GameData old;
  // Stage 101 stands in both keys, and its result 0 (S) wins over the older list. Stage 201 is
  // only in the list and gets C. Stage 999 is not in the table and is passed over. The money fits
  // in 32 bits but lies above the limit, so it is cut to MAX_MONEY rather than refused.
  old.FromJson(Json::parse(R"({"pass_stage":[101,201,999],"pass_stage_result":{"101":0},"money":2000000000})"));
  EXPECT_EQ(repository->GetStageById(101)->bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_S);
  EXPECT_EQ(repository->GetStageById(201)->bestResult, BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_C);
  EXPECT_EQ(old.money(), GameData::MAX_MONEY);
  EXPECT_TRUE(canRate_);  // stage 201 has a result
}

TEST_F(GameDataSaveTest, AStrictKeyOfTheWrongKindMakesTheFileUnreadableAndTheRepositoryIsRebuilt) {
  PutGame();
  LoadAll();
  std::filesystem::create_directories(GameData::GetGameDataSaveDirectory());
  // The cases cover slots out of range (shop slot 20, while 19 is used above), a fraction or a
  // string where an integer belongs, 4294967296, which is 2^32 and does not fit in 32 bits, a
  // number for a boolean, ids that are not numbers, and wrong kinds inside nested objects.
  for (const char* damaged :
       {R"({"item":{"24":{"itemId":311101}}})", R"({"shop":{"20":{"itemId":311101}}})", R"({"money":5.5})",
        R"({"cp":"5"})", R"({"money":4294967296})", R"({"sound":1})", R"({"hero":{"abc":{}}})",
        R"({"pass_stage_result":{"101":"0"}})", R"({"battle_record":{"x1":[]}})", R"({"achivementRecord":[1.5]})",
        R"({"hero":{"1":{"isJoin":"yes"}}})", R"({"payRecord":[{"time":"12"}]})"}) {
    SCOPED_TRACE(damaged);
    // The bad key comes after a stage result, which a failed read must not leave behind.
    Json doc = Json::parse(damaged);
    Json full = Json::object();
    full["pass_stage_result"] = Json::parse(R"({"102":0})");
    // Copying key by key puts the bad key behind the good result. The case that damages
    // pass_stage_result itself replaces the good entry, so there stage 102 is simply never set.
    for (const auto& [k, v] : doc.items()) full[k] = v;
    const ByteBuffer bytes = Nv1SaveCodec::Encode(full.dump());
    Write(Save(), std::string(bytes.begin(), bytes.end()));
    // The file kept aside in the previous round must go, or the comparison below could meet its
    // bytes. The save itself needs no removal, as each round checks that it was moved away.
    std::filesystem::remove(Save() + ".unreadable");
    LogCapture log;
    auto state = GameData::LoadGameData();
    EXPECT_EQ(state->money(), 0);
    // The repository is fetched again after the load, since a failed read may have replaced it
    // with a rebuilt one. A pointer taken before the load could show the wrong stage.
    EXPECT_EQ(QxDataManager::ShareDataManager()->GetStageById(102)->bestResult,
              BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_NONE);
    EXPECT_EQ(log.Count(LogLevel::Error), 3u) << "the failed candidate, the file kept aside and no save left";
    EXPECT_EQ(Read(Save() + ".unreadable"), std::string(bytes.begin(), bytes.end()));
    EXPECT_FALSE(std::filesystem::exists(Save()));
  }
}

TEST_F(GameDataSaveTest, TwoSavesLeaveTheBackupOneBehindAndNoTemporaryFile) {
  LoadAll();
  auto first = GameData::LoadGameData();
  EXPECT_TRUE(FilesInSaveFolder().empty()) << "a new state is not written before its first save";
  first->RestoreMoney(1);
  ASSERT_TRUE(GameData::SaveGameData(first));
  // The raw bytes are kept, not just the money, so the check on the backup proves that it is the
  // earlier file itself and not a new encoding of the same state.
  const std::string firstBytes = Read(Save());
  EXPECT_EQ(FilesInSaveFolder(), std::vector<std::string>{"gunsaveslot"});
  first->RestoreMoney(2);
  ASSERT_TRUE(GameData::SaveGameData(first));
  EXPECT_EQ(FilesInSaveFolder(), (std::vector<std::string>{"gunsaveslot", "gunsaveslot.bak"}));
  EXPECT_EQ(Read(Save() + ".bak"), firstBytes);
  EXPECT_EQ(GameData::LoadGameData()->money(), 2);
  EXPECT_FALSE(GameData::SaveGameData(nullptr));
}

TEST_F(GameDataSaveTest, ADamagedSaveLoadsTheBackupKeepsItAndIsKeptAside) {
  LoadAll();
  ASSERT_TRUE(GameData::SaveGameData(StateWithMoney(10)));
  ASSERT_TRUE(GameData::SaveGameData(StateWithMoney(11)));
  std::string damaged = Read(Save());
  // One flipped bit in the last byte is enough. The save holds 11 and the backup 10, so loading 10
  // shows that the backup was used.
  damaged[damaged.size() - 1] ^= 1;  // the tag fails
  Write(Save(), damaged);
  const std::string backup = Read(Save() + ".bak");
  LogCapture log;
  auto state = GameData::LoadGameData();
  EXPECT_EQ(state->money(), 10);
  EXPECT_TRUE(log.Contains(LogLevel::Warning, "[GameData] 备用存档已恢复：source=" + Save() + ".bak。"));
  EXPECT_EQ(Read(Save() + ".bak"), backup);
  EXPECT_EQ(Read(Save() + ".unreadable"), damaged);
  EXPECT_EQ(GameData::LoadGameData()->money(), 10) << "the save was written back";
  // The first save after the recovery keeps the damaged file and the backup's bytes as the new backup.
  ASSERT_TRUE(GameData::SaveGameData(StateWithMoney(12)));
  EXPECT_EQ(Read(Save() + ".unreadable"), damaged);
  EXPECT_EQ(FilesInSaveFolder(),
            (std::vector<std::string>{"gunsaveslot", "gunsaveslot.bak", "gunsaveslot.unreadable"}));
}

TEST_F(GameDataSaveTest, AfterEveryCandidateFailedTheFirstSavesLoseNothing) {
  LoadAll();
  ASSERT_TRUE(GameData::SaveGameData(StateWithMoney(20)));
  ASSERT_TRUE(GameData::SaveGameData(StateWithMoney(21)));
  // A read that fails for both files (here: both damaged) gives a new state...
  const std::string save = Read(Save()) + "x", backup = Read(Save() + ".bak") + "x";
  // The extra byte makes both files unreadable while they stay different from each other, so the
  // checks below can tell which one landed under which name.
  Write(Save(), save);
  Write(Save() + ".bak", backup);
  LogCapture log;
  auto state = GameData::LoadGameData();
  EXPECT_EQ(state->money(), 0);
  EXPECT_TRUE(log.Contains(LogLevel::Error,
                           "[GameData] Vireo 正式档、备用档与临时档均未能恢复，将使用可正常保存的新档；原平台旧档未改动。"));
  // ...and two saves of it later both old files are still there, under their kept-aside names.
  ASSERT_TRUE(GameData::SaveGameData(state));
  // The second save matters: the first fills the place of the save, the second also that of the
  // backup, so between them they would overwrite both old files if these had not been moved aside.
  ASSERT_TRUE(GameData::SaveGameData(state));
  EXPECT_EQ(Read(Save() + ".unreadable"), save);
  EXPECT_EQ(Read(Save() + ".bak.unreadable"), backup);
}

TEST_F(GameDataSaveTest, OnlyATemporaryFileOrPlainJson) {
  LoadAll();
  ASSERT_TRUE(GameData::SaveGameData(StateWithMoney(30)));
  // Leaves the state of a save that stopped before its last rename: the complete bytes exist only
  // under the temporary name. The load must put them back in place and leave no temporary file.
  std::filesystem::rename(Save(), Save() + ".tmp");
  {
    LogCapture log;
    EXPECT_EQ(GameData::LoadGameData()->money(), 30);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[GameData] 临时存档已恢复：source=" + Save() + ".tmp。"));
    EXPECT_EQ(FilesInSaveFolder(), std::vector<std::string>{"gunsaveslot"});
  }
  std::filesystem::remove(Save());
  // A byte order mark and a space stand before the JSON, and the reader must accept both.
  Write(Save(), "\xEF\xBB\xBF {\"money\": 31, \"sound\": true}");
  {
    LogCapture log;
    auto state = GameData::LoadGameData();
    EXPECT_EQ(state->money(), 31);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[GameData] 旧版明文 JSON 已迁移：source=" + Save() + "。"));
    EXPECT_EQ(Read(Save()), Read(Save() + ".bak"));
    // Equal reads alone would also hold for two missing files. The magic shows that a save exists
    // and is now encoded, no longer plain JSON.
    EXPECT_TRUE(Nv1SaveCodec::HasSaveMagic(Bytes(Read(Save()))));
  }
}

TEST_F(GameDataSaveTest, ASaveThatFailsReportsItAndATamperedStateSavesNothing) {
  LoadAll();
  auto state = StateWithMoney(40);
  ASSERT_TRUE(GameData::SaveGameData(state));
  const std::string before = Read(Save());
  // A guarded value changed from outside: no later save of the run goes through.
  uint32_t first = 0;
  // memcpy reaches the stored bytes without going through the guarded type. One changed bit makes
  // its memory inconsistent, which is found when the value is read for saving.
  std::memcpy(&first, &state->protectedMoney, sizeof first);
  first ^= 1;
  std::memcpy(&state->protectedMoney, &first, sizeof first);
  LogCapture log;
  EXPECT_FALSE(GameData::SaveGameData(state));
  EXPECT_FALSE(GameData::SaveGameData(state));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "[GameData] 存档写入失败：[Nv1ProtectedInt] 检测到受保护整数的内存状态不一致。"));
  EXPECT_EQ(Read(Save()), before);
  // No backup and no temporary file: the failed attempts left the folder as the first save made
  // it.
  EXPECT_EQ(FilesInSaveFolder(), std::vector<std::string>{"gunsaveslot"});
}

TEST_F(GameDataSaveTest, TemporaryFilesOfAKilledWriterGoAtTheNextLoad) {
  LoadAll();
  ASSERT_TRUE(GameData::SaveGameData(StateWithMoney(50)));
  // The swept names are a target file followed by two numbers and .tmp, here for the save, the
  // temporary file and the backup. gunsaveslot.notes.tmp ends the same way but has no numbers, so
  // it must survive.
  for (const char* stray : {"gunsaveslot.77.0.tmp", "gunsaveslot.tmp.77.1.tmp", "gunsaveslot.bak.77.2.tmp"}) {
    Write(GameData::GetGameDataSaveDirectory() + "/" + stray, "half");
  }
  Write(GameData::GetGameDataSaveDirectory() + "/gunsaveslot.notes.tmp", "not ours");
  EXPECT_EQ(GameData::LoadGameData()->money(), 50);
  EXPECT_EQ(FilesInSaveFolder(), (std::vector<std::string>{"gunsaveslot", "gunsaveslot.notes.tmp"}));
}

// ---- the crash test ---------------------------------------------------------------------------

// Saves of states whose money is their generation, over the in-memory files, with a fault at
// every operation of every save in every mode; after each, a restart must load the last
// completed generation or the one in flight, no file the loader could not read may have
// changed (it may only have been moved aside), and the next save must work again.
class GameDataSaveCrashTest : public GameDataSaveTest {
 protected:
  void SetUp() override {
    // The base SetUp points at a real folder, so the path and the file system are replaced after
    // it. LoadAll comes last, when both are in place.
    GameDataSaveTest::SetUp();
    quiet_ = std::make_unique<LogCapture>();
    Application::SetPersistentDataPath("/mem");
    files_ = std::make_shared<MemorySaveFileSystem>();
    Nv1SaveFileSystem::SetForTests(files_);
    LoadAll();
  }
  // A restart: the repository from the tables, then the start-up load.
  int32_t Restart() {
    // The fault is cleared so that the start itself runs undisturbed. The files map is left as it
    // is: it plays the disk that outlives the process.
    files_->ClearFault();
    QxDataManager::ResetShareDataManager();
    LoadAll();
    return GameData::LoadGameData()->money();
  }
  bool SaveGeneration(int32_t generation) { return GameData::SaveGameData(StateWithMoney(generation)); }
  // Every unreadable file's bytes must still be in some file.
  void ExpectKept(const std::vector<ByteBuffer>& unreadable) {
    for (const ByteBuffer& bytes : unreadable) {
      bool found = false;
      // All paths are searched because a file may have been moved aside under a new name. Only the
      // loss of its bytes counts as a failure.
      for (const auto& [path, content] : files_->files) found |= content == bytes;
      EXPECT_TRUE(found) << "an unreadable file was lost: " << Text(bytes);
    }
  }
  // The starting files: none, or a damaged save, backup or temporary file beside good ones.
  std::vector<ByteBuffer> Seed(int start) {
    files_->files.clear();
    files_->ClearFault();
    std::vector<ByteBuffer> unreadable;
    if (start == 0) return unreadable;
    // EXPECT is used because gtest's ASSERT macros need a function returning void. The same holds
    // for the lambdas below that return the unreadable files.
    EXPECT_TRUE(SaveGeneration(1));
    EXPECT_TRUE(SaveGeneration(2));
    // Start 1 damages the save, so a restart falls back to the backup with 1. Starts 2 and 3
    // damage the backup or the temporary file and leave the save with 2. Start 0 has no files and
    // loads 0.
    const std::string damagedPath = start == 1 ? Save() : start == 2 ? Save() + ".bak" : Save() + ".tmp";
    ByteBuffer damaged = Bytes("garbage " + std::to_string(start));
    files_->files[damagedPath] = damaged;
    unreadable.push_back(damaged);
    return unreadable;
  }

  void TearDown() override {
    quiet_.reset();
    GameDataSaveTest::TearDown();
  }

  std::shared_ptr<MemorySaveFileSystem> files_;
  std::unique_ptr<LogCapture> quiet_;
};

// A save replaces files this run wrote or loaded itself without reading them back; a file that
// changed behind its back since is read and, when damaged, kept aside as ever.
TEST_F(GameDataSaveCrashTest, AWriteReadsBackNoFileItKnowsButChecksOneChangedSince) {
  ASSERT_TRUE(SaveGeneration(1));
  ASSERT_TRUE(SaveGeneration(2));
  ASSERT_EQ(Restart(), 2);
  files_->reads = 0;
  ASSERT_TRUE(SaveGeneration(3));
  ASSERT_TRUE(SaveGeneration(4));
  // The restart loaded the save with 2 but not the backup with 1. Save 3 replaces that backup and
  // must read it first. Save 4 replaces a backup holding 2, which is known by then, so the two
  // saves need one read.
  EXPECT_EQ(files_->reads, 1) << "only the backup, which the start did not load";
  files_->reads = 0;
  ASSERT_TRUE(SaveGeneration(5));
  EXPECT_EQ(files_->reads, 0);

  const ByteBuffer damaged = Bytes("changed behind the game's back");
  // Changing the map directly bypasses the save code, as another process would on a disk.
  files_->files[Save() + ".bak"] = damaged;
  ASSERT_TRUE(SaveGeneration(6));
  EXPECT_GT(files_->reads, 0);
  ExpectKept({damaged});
  EXPECT_EQ(Restart(), 6);
}

TEST_F(GameDataSaveCrashTest, EveryFaultOfEverySaveLosesAtMostTheSaveInFlight) {
  const FaultMode modes[] = {FaultMode::Eio, FaultMode::Enospc, FaultMode::CrashNotApplied, FaultMode::CrashApplied,
                             FaultMode::CrashTorn};
  // The fixed seed gives the same generations in every run, so a failure named by the trace can be
  // repeated.
  std::mt19937 random(20261227);
  int runs = 0;
  for (int start = 0; start < 4; ++start) {
    // A random sequence of generations, each above the one before.
    std::vector<int32_t> generations;
    // Each step adds 1 to 5, so the values rise from at least 11 to at most 30. They never meet
    // the 1 and 2 of Seed, so a loaded number names exactly one save.
    for (int32_t g = 10, i = 0; i < 4; ++i) generations.push_back(g += 1 + static_cast<int32_t>(random() % 5));
    for (size_t j = 0; j < generations.size(); ++j) {
      // The operations of save j, counted on a run without faults.
      Seed(start);
      (void)Restart();
      for (size_t i = 0; i < j; ++i) ASSERT_TRUE(SaveGeneration(generations[i]));
      // The counter runs on across saves, so the difference is the number of operations of save j
      // alone. The faulted runs repeat the same seed, restart and earlier saves, so operation k is
      // the same step there.
      const int before = files_->operations;
      ASSERT_TRUE(SaveGeneration(generations[j]));
      const int count = files_->operations - before;
      for (int k = 0; k < count; ++k) {
        for (FaultMode mode : modes) {
          SCOPED_TRACE(::testing::Message() << "start " << start << ", save " << j << ", operation " << k << ", "
                                            << testing::FaultModeName(mode));
          auto unreadable = Seed(start);
          const int32_t restarted = Restart();
          for (size_t i = 0; i < j; ++i) ASSERT_TRUE(SaveGeneration(generations[i]));
          // Before the first save of the sequence, the last good state is whatever the restart
          // found: 0, 1 or 2, depending on the start.
          const int32_t lastCompleted = j == 0 ? restarted : generations[j - 1];
          files_->PlanFault(files_->operations + k, mode);
          bool crashed = false, saved = false;
          try {
            saved = SaveGeneration(generations[j]);
          } catch (const SimulatedCrash&) {
            crashed = true;
          }
          // Proves that the planned operation was reached. Without it, a run whose fault never
          // struck would pass as a success.
          EXPECT_TRUE(files_->faulted);
          // The two error modes return to the caller, who sees a failed or repeated operation. The
          // crash modes end the save by an exception.
          EXPECT_TRUE(crashed == (mode != FaultMode::Eio && mode != FaultMode::Enospc));
          const int32_t loaded = Restart();
          EXPECT_TRUE(loaded == lastCompleted || loaded == generations[j]) << "loaded " << loaded;
          // A save that reported success (a read that failed once and then worked) is durable.
          if (saved) EXPECT_EQ(loaded, generations[j]);
          ExpectKept(unreadable);
          // The game goes on: the next save lands.
          ASSERT_TRUE(SaveGeneration(generations[j] + 100));
          EXPECT_EQ(Restart(), generations[j] + 100);
          ExpectKept(unreadable);
          ++runs;
        }
      }
    }
  }
  // Guards against loops that test nothing. Four starts, four saves and five modes make 80 runs
  // per operation, so more than 200 needs over 2.5 operations per save on average.
  EXPECT_GT(runs, 200);
}

// Two faults: reads that fail during start-up and work again afterwards (every read, or the
// save's only), then a fault at every operation of the next two saves. No file the
// start could not read may be replaced before it is moved aside: its bytes stay in some file.
TEST_F(GameDataSaveCrashTest, AFailedReadAtStartThenAFaultInTheNextSavesLosesNothing) {
  const FaultMode modes[] = {FaultMode::Eio, FaultMode::Enospc, FaultMode::CrashNotApplied, FaultMode::CrashApplied,
                             FaultMode::CrashTorn};
  struct Scenario {
    const char* name;
    // Decides by path which reads fail during the start. If all fail, the start gives a new state
    // with 0. If only the save's fail, the backup with 1 loads.
    std::function<bool(const std::string&)> fails;
    int32_t loadsAtStart;
  };
  const Scenario scenarios[] = {
      {"every read fails", [](const std::string&) { return true; }, 0},
      {"the save's reads fail", [](const std::string& path) { return path == Save(); }, 1},
  };
  for (const Scenario& scenario : scenarios) {
    // The save holds generation 2, the backup 1; the start cannot read some of them.
    auto start = [&] {
      files_->files.clear();
      files_->ClearFault();
      EXPECT_TRUE(SaveGeneration(1));
      EXPECT_TRUE(SaveGeneration(2));
      std::vector<ByteBuffer> notRead;
      // The bytes are taken from the map before the reads begin to fail. They are intact files
      // that merely could not be read, and they must be kept just like damaged ones.
      for (const auto& [path, bytes] : files_->files)
        if (scenario.fails(path)) notRead.push_back(bytes);
      files_->readFails = scenario.fails;
      QxDataManager::ResetShareDataManager();
      LoadAll();
      EXPECT_EQ(GameData::LoadGameData()->money(), scenario.loadsAtStart);
      // Reads work again from here, so the coming saves meet files which the start did not know
      // but which can now be read.
      files_->readFails = nullptr;
      return notRead;
    };
    start();
    const int before = files_->operations;
    ASSERT_TRUE(SaveGeneration(10));
    ASSERT_TRUE(SaveGeneration(11));
    // The count spans both saves, so k walks through the first and on into the second.
    const int count = files_->operations - before;
    {
      SCOPED_TRACE(scenario.name);
      const std::vector<ByteBuffer> notRead = start();
      ASSERT_TRUE(SaveGeneration(10));
      ASSERT_TRUE(SaveGeneration(11));
      ExpectKept(notRead);
      EXPECT_EQ(Restart(), 11);
    }
    for (int k = 0; k < count; ++k) {
      for (FaultMode mode : modes) {
        SCOPED_TRACE(::testing::Message() << scenario.name << ", operation " << k << ", "
                                          << testing::FaultModeName(mode));
        const std::vector<ByteBuffer> notRead = start();
        files_->PlanFault(files_->operations + k, mode);
        bool first = false, second = false;
        try {
          first = SaveGeneration(10);
          second = SaveGeneration(11);
        } catch (const SimulatedCrash&) {
        }
        EXPECT_TRUE(files_->faulted);
        const int32_t loaded = Restart();
        // If both saves reported success, only 11 is right. If only the first did, 11 may or may
        // not have landed. If the first failed, no value is demanded here, only that the unread
        // bytes are kept.
        if (first && second) {
          EXPECT_EQ(loaded, 11);
        } else if (first) {
          EXPECT_TRUE(loaded == 10 || loaded == 11) << "loaded " << loaded;
        }
        ExpectKept(notRead);
        // A start that reads the files again goes on as usual.
        ASSERT_TRUE(SaveGeneration(12));
        EXPECT_EQ(Restart(), 12);
      }
    }
  }
}

TEST_F(GameDataSaveCrashTest, ACrashAtEveryStepOfTheLoadersWriteBackLosesNothing) {
  const FaultMode modes[] = {FaultMode::Eio, FaultMode::CrashNotApplied, FaultMode::CrashApplied, FaultMode::CrashTorn};
  // The candidate that loads: the backup behind a damaged save, or a temporary file alone.
  for (int scenario = 0; scenario < 2; ++scenario) {
    auto prepare = [&] {
      files_->files.clear();
      files_->ClearFault();
      EXPECT_TRUE(SaveGeneration(60));
      EXPECT_TRUE(SaveGeneration(61));
      std::vector<ByteBuffer> unreadable;
      if (scenario == 0) {
        files_->files[Save()] = Bytes("damaged save");
        unreadable.push_back(files_->files[Save()]);
      } else {
        // The good save is copied to the temporary name before the other two are erased, which
        // leaves 61 in that file alone. Nothing is unreadable in this scenario, so the returned
        // list is empty.
        files_->files[Save() + ".tmp"] = files_->files[Save()];
        files_->files.erase(Save());
        files_->files.erase(Save() + ".bak");
      }
      return unreadable;
    };
    const int32_t expected = scenario == 0 ? 60 : 61;
    prepare();
    QxDataManager::ResetShareDataManager();
    LoadAll();
    // Counted after the tables are loaded, so the number covers just the load with its write-back.
    const int before = files_->operations;
    ASSERT_EQ(GameData::LoadGameData()->money(), expected);
    const int count = files_->operations - before;
    for (int k = 0; k < count; ++k) {
      for (FaultMode mode : modes) {
        SCOPED_TRACE(::testing::Message() << "scenario " << scenario << ", operation " << k << ", "
                                          << testing::FaultModeName(mode));
        auto unreadable = prepare();
        QxDataManager::ResetShareDataManager();
        LoadAll();
        // Restart cannot be used here, because it clears the fault and runs the load itself. The
        // fault is planned last so that it strikes inside the load.
        files_->PlanFault(files_->operations + k, mode);
        try {
          // An I/O error on the way must not change the result: the state that was read counts
          // even if writing it back fails. In the crash modes the exception skips this check, and
          // the restart below judges.
          EXPECT_EQ(GameData::LoadGameData()->money(), expected);
        } catch (const SimulatedCrash&) {
        }
        // The first restart may have to finish the interrupted recovery and writes again while
        // doing so. The second shows that this left files from which the same state loads.
        EXPECT_EQ(Restart(), expected);
        ExpectKept(unreadable);
        EXPECT_EQ(Restart(), expected) << "a second start finds the same";
      }
    }
  }
}

}  // namespace
}  // namespace nv1::game
