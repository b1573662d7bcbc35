// The one-time import of the earlier edition's save, as the start-up load drives it, over the
// save's in-memory files: when it imports, when the current save wins, what the state file
// records, and a fault at every file operation of an import losing nothing and importing once.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "src/data/GameData.h"
#include "src/data/GameDataTestPackage.h"
#include "src/data/MemorySaveFileSystem.h"
#include "engine/assets/PackageManager.h"
#include "engine/assets/PackageSettings.h"
#include "src/data/Nv1LegacyJsSaveCodec.h"
#include "src/data/Nv1LegacyJsSaveConverter.h"
#include "src/data/Nv1LegacyJsSaveWriter.h"
#include "src/data/Nv1LegacySaveMigrationService.h"
#include "src/data/Nv1SaveCodec.h"
#include "src/data/Nv1SaveFileSystem.h"
#include "src/data/RepositoryFixturePackage.h"

namespace nv1::game {
namespace {

using testing::FaultMode;
using testing::HeroSpec;
using testing::ItemSpec;
using testing::MemorySaveFileSystem;
using testing::SimulatedCrash;
using testing::StageSpec;
using testing::TalentSpec;
using Service = Nv1LegacySaveMigrationService;

const std::string kLegacyKey = "nv1-legacy-test!";
const std::string kLegacyPath = "/mem/legacy/nvsd.json";
const std::string kSave = "/mem/Nv1VireoSave/gunsaveslot";
const std::string kState = "/mem/Nv1VireoSave/nv1_legacy_save_attempted.state";
// The earlier edition's progress: money 700, Rocco with a talent and a weapon, a passed stage.
const std::string kLegacyJson =
    R"({"money":700,"cp":40,"passStageResultDic":{"101":3},)"
    R"("heroArray":[{"charId":1,"handItemId":311101,"learnedTPIDArray":[12]}],"itemList":[{"itemId":321101}]})";

ByteBuffer Bytes(std::string_view text) { return ByteBuffer(text.begin(), text.end()); }
std::string Text(const ByteBuffer& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The memory files with one more fault: reads of the import's temporary container come back
// with a byte changed, as a disk that does not keep what it was given.
class ForgetfulFiles final : public Nv1SaveFileSystem {
 public:
  explicit ForgetfulFiles(std::shared_ptr<MemorySaveFileSystem> files) : files_(std::move(files)) {}
  bool Exists(const std::string& path) override { return files_->Exists(path); }
  ByteBuffer Read(const std::string& path) override {
    ByteBuffer bytes = files_->Read(path);
    if (path.ends_with(Service::MigrationTemporaryFileName) && !bytes.empty()) bytes.back() ^= 1;
    return bytes;
  }
  void WriteAtomic(const std::string& path, ByteSpan bytes) override { files_->WriteAtomic(path, bytes); }
  void Copy(const std::string& from, const std::string& to) override { files_->Copy(from, to); }
  void Rename(const std::string& from, const std::string& to) override { files_->Rename(from, to); }
  void Remove(const std::string& path) override { files_->Remove(path); }
  void CreateDirectory(const std::string& path) override { files_->CreateDirectory(path); }
  std::vector<std::string> List(const std::string& directory) override { return files_->List(directory); }
  std::optional<Nv1SaveFileStamp> Stamp(const std::string& path) override { return files_->Stamp(path); }

 private:
  std::shared_ptr<MemorySaveFileSystem> files_;
};

class Nv1LegacySaveMigrationServiceTest : public testing::GameDataTest {
 protected:
  void SetUp() override {
    testing::GameDataTest::SetUp();
    Nv1SaveCodec::SetKeys(testing::TestSaveKeys());
    Nv1LegacyJsSaveCodec::SetKeys({kLegacyKey});
    Application::SetPersistentDataPath("/mem");
    Clock::SetCurrent(std::make_shared<ManualWallClock>(1798419723456));  // 2026-12-28T01:02:03.456Z
    files_ = std::make_shared<MemorySaveFileSystem>();
    Nv1SaveFileSystem::SetForTests(files_);
    GameData::SetLinks({.reportGoogleBill = [this](const std::string&) { ++reports_; }});
    Put<ItemSpec>("i", {{.itemId = 311101, .equipPos = 1}, {.itemId = 321101, .equipPos = 2}});
    Put<HeroSpec>("role", {{.charId = 1, .defaultTPArray = {11}}, {.charId = 2, .joinStageId = 102}});
    Put<TalentSpec>("t1", {{.talentId = 11}, {.talentId = 12}});
    Put<StageSpec>("world", {{.stageId = 101, .streetId = 1, .stageType = 1}, {.stageId = 102, .streetId = 1}});
    LoadAll();
  }
  void TearDown() override {
    GameData::ResetLinks();
    Nv1SaveFileSystem::ResetForTests();
    Nv1SaveCodec::ResetForTests();
    Nv1LegacyJsSaveCodec::ResetForTests();
    Clock::Reset();
    Application::SetPersistentDataPath("");
    testing::GameDataTest::TearDown();
  }

  // A start: the repository from the tables, then the start-up load.
  std::shared_ptr<GameData> Start() {
    files_->ClearFault();
    QxDataManager::ResetShareDataManager();
    LoadAll();
    return GameData::LoadGameData();
  }
  // A save as the game writes it, of a state with that money and a receipt still to report.
  ByteBuffer CurrentSave(int32_t money) {
    GameData state;
    state.RestoreMoney(money);
    state.googlePay_purchaseDataList.push_back("receipt");
    return Nv1SaveCodec::Encode(state.ToJson().dump());
  }
  std::string Outcome() {
    auto it = files_->files.find(kState);
    if (it == files_->files.end()) return "";
    const std::string text = Text(it->second);
    const size_t at = text.find("outcome=");
    return text.substr(at + 8, text.find('\n', at) - at - 8);
  }
  // Every one of these byte strings is still in some file.
  void ExpectKept(const std::vector<ByteBuffer>& kept) {
    for (const ByteBuffer& bytes : kept) {
      bool found = false;
      for (const auto& [path, content] : files_->files) found |= content == bytes;
      EXPECT_TRUE(found) << "lost: " << Text(bytes).substr(0, 60);
    }
  }

  std::shared_ptr<MemorySaveFileSystem> files_;
  int reports_ = 0;
};

TEST_F(Nv1LegacySaveMigrationServiceTest, WithoutAnEarlierFileNothingIsWrittenAndTheNextStartLooksAgain) {
  LogCapture log;
  EXPECT_EQ(Service::PrepareMigration(kSave).Status, Nv1LegacySaveMigrationStatus::None);
  EXPECT_EQ(Start()->money(), 0);
  EXPECT_TRUE(files_->files.empty()) << files_->files.begin()->first;
  EXPECT_EQ(log.Count(LogLevel::Error) + log.Count(LogLevel::Warning), 0u);

  files_->files[kLegacyPath] = Bytes(kLegacyJson);
  const auto state = Start();
  EXPECT_EQ(state->money(), 700);
  EXPECT_TRUE(state->IsConvertedFromLegacySave);
  EXPECT_EQ(Outcome(), "completed|source=Android Cocos/JS nvsd.json");
  EXPECT_EQ(Text(files_->files[kState]),
            "stateFormat=2\noutcome=completed|source=Android Cocos/JS nvsd.json\nutc=2026-12-28T01:02:03.4560000Z\n");
  EXPECT_EQ(Text(files_->files[kLegacyPath]), kLegacyJson) << "the earlier file is never changed";
  EXPECT_FALSE(files_->files.contains("/mem/Nv1VireoSave/gunsaveslot.legacy-migration.tmp"));
  EXPECT_FALSE(files_->files.contains(kState + ".tmp"));
}

// Which current saves win over the earlier file: only one the loader loads. A file that is a
// JSON object but that the loader refuses (money 5.5) does not, and is kept aside, not replaced.
TEST_F(Nv1LegacySaveMigrationServiceTest, ACurrentSaveTheLoaderLoadsWinsAndOnlySuchASave) {
  struct Case {
    const char* name;
    std::map<std::string, ByteBuffer> current;
    std::string outcome;
    int32_t money;
  };
  const ByteBuffer refused = Bytes(R"({"money":5.5})");
  const ByteBuffer garbage = Bytes("garbage");
  const Case cases[] = {
      {"a good save", {{kSave, CurrentSave(60)}}, "kept-current|source=Android Cocos/JS nvsd.json", 60},
      {"a good backup behind a damaged save",
       {{kSave, garbage}, {kSave + ".bak", CurrentSave(61)}},
       "kept-current|source=Android Cocos/JS nvsd.json",
       61},
      {"only a good temporary file", {{kSave + ".tmp", CurrentSave(62)}}, "kept-current|source=Android Cocos/JS nvsd.json", 62},
      {"a damaged save only", {{kSave, garbage}}, "completed|source=Android Cocos/JS nvsd.json", 700},
      {"a refused save and a refused backup",
       {{kSave, refused}, {kSave + ".bak", refused}},
       "completed|source=Android Cocos/JS nvsd.json",
       700},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    files_->files = c.current;
    files_->files[kLegacyPath] = Bytes(kLegacyJson);
    reports_ = 0;
    const auto state = Start();
    EXPECT_EQ(state->money(), c.money);
    EXPECT_EQ(state->IsConvertedFromLegacySave, c.money == 700);
    EXPECT_EQ(Outcome(), c.outcome);
    // The test of a candidate reported no purchase: only the load did, once.
    EXPECT_EQ(reports_, c.money == 700 ? 0 : 1);
    std::vector<ByteBuffer> kept{Bytes(kLegacyJson)};
    for (const auto& [path, bytes] : c.current) {
      if (bytes == garbage || bytes == refused) kept.push_back(bytes);
    }
    ExpectKept(kept);
    EXPECT_EQ(log.Contains(LogLevel::Warning, "[Nv1LegacySave] 检测到旧档，但已有 Vireo 存档；永久保留当前档。"),
              c.money != 700);
    // Decided for good: a later start neither imports nor records anything.
    log.Clear();
    EXPECT_EQ(Start()->money(), c.money);
    EXPECT_EQ(Outcome(), c.outcome);
    for (const std::string& line : log.Messages(LogLevel::Warning)) EXPECT_EQ(line.find("[Nv1LegacySave]"), std::string::npos);
  }
}

TEST_F(Nv1LegacySaveMigrationServiceTest, FailuresAreRecordedOnceAndKeepTheEarlierFile) {
  struct Case {
    const char* name;
    ByteBuffer legacy;
    std::string outcome;
    std::string error;
  };
  const Case cases[] = {
      {"not a save", Bytes("not json at all"), "failed|phase=convert|source=Android Cocos/JS nvsd.json", ""},
      {"a field out of range", Bytes(R"({"money":-1})"), "failed|phase=convert|source=Android Cocos/JS nvsd.json",
       "旧 JS 存档字段 money=-1 超出范围"},
      {"enciphered, naming a missing hero",
       Nv1LegacyJsSaveWriter::EncodeEnciphered(R"({"heroArray":[{"charId":9}]})", kLegacyKey),
       "failed|phase=convert|source=Android Cocos/JS nvsd.json", "引用了不存在的英雄：9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    files_->files = {{kLegacyPath, c.legacy}};
    EXPECT_EQ(Start()->money(), 0);
    EXPECT_EQ(Outcome(), c.outcome);
    EXPECT_EQ(files_->files[kLegacyPath], c.legacy);
    const auto errors = log.Messages(LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_TRUE(errors[0].starts_with("[Nv1LegacySave] 旧档迁移失败，原档保持不变且该设备以后安装新版本也不再自动重试："
                                      "phase=convert, source=Android Cocos/JS nvsd.json, error="))
        << errors[0];
    EXPECT_NE(errors[0].find(c.error), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find("原始旧档仍保留在 /mem/legacy/nvsd.json。"), std::string::npos);
    log.Clear();
    EXPECT_EQ(Start()->money(), 0);
    EXPECT_EQ(log.Count(LogLevel::Error), 0u) << "a failed import is not tried again";
  }

  // The older version's state file alone blocks the import.
  files_->files = {{kLegacyPath, Bytes(kLegacyJson)}, {"/mem/Nv1VireoSave/nv1_legacy_save_migration_v2.state", {}}};
  EXPECT_EQ(Start()->money(), 0);
  EXPECT_EQ(Outcome(), "");
}

TEST_F(Nv1LegacySaveMigrationServiceTest, AReadBackThatDiffersReplacesNothing) {
  Nv1SaveFileSystem::SetForTests(std::make_shared<ForgetfulFiles>(files_));
  LogCapture log;
  files_->files = {{kLegacyPath, Bytes(kLegacyJson)}, {kSave, Bytes("damaged")}};
  const Nv1LegacySaveMigrationResult result = Service::PrepareMigration(kSave);
  EXPECT_EQ(result.Status, Nv1LegacySaveMigrationStatus::Failed);
  EXPECT_EQ(result.SourceDescription, "Android Cocos/JS nvsd.json");
  EXPECT_TRUE(result.ErrorMessage->starts_with("迁移认证容器回读失败：")) << *result.ErrorMessage;
  EXPECT_EQ(Outcome(), "failed|phase=write-current|source=Android Cocos/JS nvsd.json");
  EXPECT_EQ(Text(files_->files[kSave]), "damaged");
  EXPECT_FALSE(files_->files.contains("/mem/Nv1VireoSave/gunsaveslot.legacy-migration.tmp"));
}

TEST_F(Nv1LegacySaveMigrationServiceTest, AnImportedSaveTheLoaderRefusesIsRecordedAsReadCurrent) {
  LogCapture log;
  files_->files = {{kLegacyPath, Bytes(kLegacyJson)}};
  const Nv1LegacySaveMigrationResult result = Service::PrepareMigration(kSave);
  ASSERT_EQ(result.Status, Nv1LegacySaveMigrationStatus::Prepared);
  EXPECT_EQ(Outcome(), "attempting|source=Android Cocos/JS nvsd.json");
  Service::MarkMigrationReadFailed(kSave, result, "bad tag");
  EXPECT_EQ(Outcome(), "failed|phase=read-current|source=Android Cocos/JS nvsd.json");
  EXPECT_TRUE(log.Contains(LogLevel::Error, "error=迁移后的 Vireo 正式档未能完整读回：bad tag"));
  // Only a Prepared result is reported back.
  Service::MarkMigrationReadFailed(kSave, Nv1LegacySaveMigrationResult::None(), "");
  std::string error;
  EXPECT_TRUE(Service::MarkMigrationCompleted(kSave, Nv1LegacySaveMigrationResult::Failed("x", "y"), error));
  EXPECT_EQ(Outcome(), "failed|phase=read-current|source=Android Cocos/JS nvsd.json");
}

TEST_F(Nv1LegacySaveMigrationServiceTest, RemovingTheSaveMarksTheStateFirstAndNeverImportsAfterwards) {
  files_->files = {{kSave, CurrentSave(60)}, {kSave + ".bak", CurrentSave(59)},
                   {"/mem/Nv1VireoSave/gunsaveslot.legacy-migration.tmp", {}}};
  files_->files[kLegacyPath] = Bytes(kLegacyJson);
  // A state file that cannot be written cancels the deletion.
  files_->PlanFault(files_->operations + 1, FaultMode::Eio);
  {
    LogCapture log;
    GameData::RemoveGameData();
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[GameData] 主动删档前无法写入旧档放弃标记，已取消删除：写入旧档迁移状态失败："));
  }
  EXPECT_TRUE(files_->files.contains(kSave));
  files_->ClearFault();
  GameData::RemoveGameData();
  EXPECT_EQ(Outcome(), "removed-by-player");
  for (const auto& [path, bytes] : files_->files) EXPECT_TRUE(path == kState || path == kLegacyPath) << path;
  EXPECT_EQ(Start()->money(), 0) << "the earlier save is not imported after a deletion";
}

TEST_F(Nv1LegacySaveMigrationServiceTest, TheFolderOfTheEarlierFileAndTheIosCandidateTest) {
  EXPECT_EQ(Service::GetLegacySaveDirectory(), "/mem/legacy");
  ::setenv("NV1_LEGACY_SAVE_DIRECTORY", "/mem/elsewhere", 1);
  EXPECT_EQ(Service::GetLegacySaveDirectory(), "/mem/elsewhere");
  files_->files = {{"/mem/elsewhere/nvsd.json", Bytes(kLegacyJson)}};
  EXPECT_EQ(Start()->money(), 700);
  ::unsetenv("NV1_LEGACY_SAVE_DIRECTORY");

  struct Case {
    const char* bytes;
    bool potential;
    const char* error;
  };
  for (const Case& c : {Case{"bplist00rest", true, ""}, Case{"\xEF\xBB\xBF \n<?xml v", true, ""},
                        Case{"<plist version", true, ""}, Case{"short", false, "iOS 旧档候选长度不足：5 字节。"},
                        Case{"{\"json\": true}", false, "iOS 旧档候选不是二进制或 XML plist。"}}) {
    SCOPED_TRACE(c.bytes);
    files_->files["/mem/candidate"] = Bytes(c.bytes);
    std::string error;
    EXPECT_EQ(Service::IsPotentialIosArchive("/mem/candidate", error), c.potential);
    EXPECT_EQ(error, c.error);
  }
  EXPECT_EQ(Service::GetIosBridgeError(3), "iOS NSKeyedArchiver 解包失败。");
  EXPECT_EQ(Service::GetIosBridgeError(9), "iOS 旧档桥接返回未知错误：9。");
}

// A fault at every file operation of a start that imports (over a damaged save, or over none),
// in every mode; then two more starts. Nothing is lost (the earlier file and the damaged save
// keep their bytes), the import is committed at most once, and the third start is quiet.
// A start that ended while the import was under way (the state file says so) is followed by
// one that finishes it, using a complete conversion it left, within a bound of starts; once the
// bound is reached, what the last start finished (a complete conversion, its save in place) is
// still taken, and nothing is converted again.
TEST_F(Nv1LegacySaveMigrationServiceTest, AnInterruptedImportIsResumedAndFinishedOnce) {
  const std::string temporary = "/mem/Nv1VireoSave/" + std::string(Service::MigrationTemporaryFileName);
  auto state = [](const std::string& outcome) {
    return Bytes("stateFormat=2\noutcome=" + outcome + "\nutc=2026-12-28T01:02:03.4560000Z\n");
  };
  const std::string attempting = "attempting|source=Android Cocos/JS nvsd.json";
  // The conversion the first start made, as it left it.
  auto converted = [&] {
    files_->files = {{kLegacyPath, Bytes(kLegacyJson)}};
    EXPECT_EQ(Start()->money(), 700);
    return files_->files[kSave];
  };
  const ByteBuffer convertedSave = converted();
  struct Case {
    const char* name;
    std::map<std::string, ByteBuffer> files;
    int32_t money;
    std::string outcome;
    bool commits;  // the start puts an imported save in place
  };
  const Case cases[] = {
      {"killed before the save was in place", {{kState, state(attempting)}}, 700, "completed|", true},
      {"killed with the conversion complete in its temporary file",
       {{kState, state(attempting)}, {temporary, convertedSave}}, 700, "completed|", true},
      {"killed with a torn temporary file", {{kState, state(attempting)}, {temporary, Bytes("NV1SAVE torn")}}, 700,
       "completed|", true},
      {"killed after the save was in place", {{kState, state(attempting)}, {kSave, convertedSave}}, 700, "completed|",
       false},
      {"interrupted in every start allowed", {{kState, state(attempting + "|attempt=3")}}, 0,
       "failed|phase=interrupted|", false},
      {"interrupted in every start allowed, with a torn temporary file",
       {{kState, state(attempting + "|attempt=3")}, {temporary, Bytes("NV1SAVE torn")}}, 0,
       "failed|phase=interrupted|", false},
      {"interrupted in every start allowed, the last one after its conversion was complete",
       {{kState, state(attempting + "|attempt=3")}, {temporary, convertedSave}}, 700, "completed|", true},
      {"interrupted in every start allowed, the last one after its save was in place",
       {{kState, state(attempting + "|attempt=3")}, {kSave, convertedSave}}, 700, "completed|", false},
      {"a decided import's leftover", {{kState, state("completed|source=Android Cocos/JS nvsd.json")},
                                       {kSave, convertedSave}, {temporary, convertedSave}}, 700, "completed|", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    files_->files = c.files;
    files_->files[kLegacyPath] = Bytes(kLegacyJson);
    EXPECT_EQ(Start()->money(), c.money);
    EXPECT_TRUE(Outcome().starts_with(c.outcome)) << Outcome();
    size_t commits = 0;
    for (const std::string& line : log.Messages(LogLevel::Warning)) commits += line.find("旧档已转换并提交") != std::string::npos;
    EXPECT_EQ(commits, c.commits ? 1u : 0u) << "imported once";
    EXPECT_FALSE(files_->files.contains(temporary)) << "no leftover";
    EXPECT_EQ(Text(files_->files[kLegacyPath]), kLegacyJson);
    log.Clear();
    EXPECT_EQ(Start()->money(), c.money) << "the next start finds the same";
    EXPECT_EQ(log.Count(LogLevel::Error), 0u);
  }
}

// The earlier file cannot be read for now (its permissions): nothing final is recorded, and a
// later start imports it.
TEST_F(Nv1LegacySaveMigrationServiceTest, AnEarlierFileThatCannotBeReadForNowIsImportedLater) {
  LogCapture log;
  files_->files = {{kLegacyPath, Bytes(kLegacyJson)}};
  files_->readFails = [](const std::string& path) { return path == kLegacyPath; };
  EXPECT_EQ(Start()->money(), 0);
  EXPECT_EQ(Outcome(), "");
  files_->readFails = nullptr;
  EXPECT_EQ(Start()->money(), 700);
  EXPECT_TRUE(Outcome().starts_with("completed|")) << Outcome();
}

TEST_F(Nv1LegacySaveMigrationServiceTest, AFaultAtEveryStepOfTheImportLosesNothingAndImportsAtMostOnce) {
  const FaultMode modes[] = {FaultMode::Eio, FaultMode::Enospc, FaultMode::CrashNotApplied, FaultMode::CrashApplied,
                             FaultMode::CrashTorn};
  LogCapture log;
  int runs = 0;
  for (bool damagedSave : {true, false}) {
    auto seed = [&] {
      files_->files = {{kLegacyPath, Bytes(kLegacyJson)}};
      if (damagedSave) files_->files[kSave] = Bytes("damaged save");
    };
    seed();
    QxDataManager::ResetShareDataManager();
    LoadAll();
    const int before = files_->operations;
    ASSERT_EQ(GameData::LoadGameData()->money(), 700);
    const int count = files_->operations - before;
    ASSERT_GT(count, 10);
    for (int k = 0; k < count; ++k) {
      for (FaultMode mode : modes) {
        SCOPED_TRACE(::testing::Message() << (damagedSave ? "damaged save" : "no save") << ", operation " << k << ", "
                                          << testing::FaultModeName(mode));
        seed();
        QxDataManager::ResetShareDataManager();
        LoadAll();
        log.Clear();
        files_->PlanFault(files_->operations + k, mode);
        try {
          GameData::LoadGameData();
        } catch (const SimulatedCrash&) {
        }
        EXPECT_TRUE(files_->faulted);
        const int32_t second = Start()->money();
        // A crash part-way is resumed by the next start; only a failure the import saw itself
        // (a disk error) may end it without the earlier progress.
        if (mode == FaultMode::Eio || mode == FaultMode::Enospc) {
          EXPECT_TRUE(second == 700 || second == 0) << second;
        } else {
          EXPECT_EQ(second, 700);
          EXPECT_TRUE(Outcome().starts_with("completed|")) << Outcome();
          EXPECT_FALSE(files_->files.contains("/mem/Nv1VireoSave/" + std::string(Service::MigrationTemporaryFileName)));
        }
        size_t commits = 0;
        for (const std::string& line : log.Messages(LogLevel::Warning)) commits += line.find("旧档已转换并提交") != std::string::npos;
        EXPECT_LE(commits, 1u);
        EXPECT_NE(Outcome(), "") << "decided by the second start at the latest";
        std::vector<ByteBuffer> kept{Bytes(kLegacyJson)};
        if (damagedSave) kept.push_back(Bytes("damaged save"));
        ExpectKept(kept);
        EXPECT_EQ(Text(files_->files[kLegacyPath]), kLegacyJson);
        // The player goes on; the third start loads that and the import stays silent.
        auto played = std::make_shared<GameData>();
        played->RestoreMoney(second + 5);
        ASSERT_TRUE(GameData::SaveGameData(played));
        log.Clear();
        EXPECT_EQ(Start()->money(), second + 5);
        for (const std::string& line : log.Messages(LogLevel::Warning)) EXPECT_EQ(line.find("[Nv1LegacySave]"), std::string::npos);
        ExpectKept(kept);
        ++runs;
      }
    }
  }
  EXPECT_GT(runs, 100);
}

// The demo's earlier-edition save that the package build writes, in both forms, holds the same
// progress and converts against the demo's own tables.
class DemoLegacySaveTest : public testing::RepositoryFixturePackageTest {
 protected:
  std::string PackageFolder() const override { return NV1_DEMO_PACKAGE; }
  void SetUp() override {
    PackageManager::ResetForTests();
    RepositoryFixturePackageTest::SetUp();
    WatchTableLoads();
    LoadAll();
    Nv1LegacyJsSaveCodec::SetKeys({PackageSettings::GetString("NV1_LEGACY_SAVE_KEY", "")});
  }
  void TearDown() override {
    Nv1LegacyJsSaveCodec::ResetForTests();
    RepositoryFixturePackageTest::TearDown();
    PackageManager::ResetForTests();
  }
  static ByteBuffer ReadDemo(const char* form) {
    std::ifstream in(std::filesystem::path(NV1_DEMO_PACKAGE) / "demo/legacy-save" / form / "nvsd.json", std::ios::binary);
    return ByteBuffer(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(DemoLegacySaveTest, BothFormsHoldTheSameProgressAndConvert) {
  const ByteBuffer plain = ReadDemo("plain"), enciphered = ReadDemo("enciphered");
  ASSERT_FALSE(plain.empty());
  ASSERT_FALSE(enciphered.empty());
  EXPECT_NE(plain, enciphered);
  std::string fromPlain, fromEnciphered, error;
  ASSERT_TRUE(Nv1LegacyJsSaveCodec::TryDecode(plain, fromPlain, error)) << error;
  ASSERT_TRUE(Nv1LegacyJsSaveCodec::TryDecode(enciphered, fromEnciphered, error)) << error;
  EXPECT_EQ(fromPlain, fromEnciphered);
  std::string current;
  ASSERT_TRUE(Nv1LegacyJsSaveConverter::TryConvert(fromPlain, current, error)) << error;
  GameData state;
  state.FromJson(nlohmann::ordered_json::parse(current));
  EXPECT_EQ(state.money(), 1234);
  EXPECT_EQ(state.GetJoinHeroNum(), 3);
}

}  // namespace
}  // namespace nv1::game
