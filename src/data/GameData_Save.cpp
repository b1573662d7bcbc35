// The save document and its storage: the save, its ".tmp" and ".bak", and the start-up search
// for the newest readable one.
//
// What keeps a player's progress: every write is atomic (Nv1SaveFileSystem); a file that does not
// load is never overwritten or deleted but moved aside under a name ending in ".unreadable"
// (Nv1SaveFileSystem keeps it); and before the sequence replaces the save or the backup it makes
// sure the file it replaces is one the loader can read, moving it aside otherwise. So a crash, a
// full disk or a damaged file costs at most the change that was being saved.
#include <filesystem>
#include <map>
#include <optional>
#include <set>

#include "engine/core/Application.h"
#include "engine/core/Errors.h"
#include "engine/core/Log.h"
#include "src/data/QxStage.h"
#include "src/data/QxStreet.h"
#include "src/data/GameData.h"
#include "src/data/Nv1LegacySaveMigrationService.h"
#include "src/data/Nv1SaveCodec.h"
#include "src/data/Nv1SaveFileSystem.h"
#include "src/data/Nv1SaveJsonValueReader.h"
#include "src/data/QxDataManager.h"

namespace nv1::game {
namespace {

using Json = nlohmann::ordered_json;
using Reader = Nv1SaveJsonValueReader;

constexpr int32_t kRatePromptStageId = 201;

Json SlotsToJson(std::span<const std::shared_ptr<QxItemInfo>> slots) {
  Json obj = Json::object();
  for (size_t i = 0; i < slots.size(); ++i) {
    if (slots[i]) obj[std::to_string(i)] = slots[i]->ToJson();
  }
  return obj;
}

void SlotsFromJson(const Json& doc, std::string_view key, std::span<std::shared_ptr<QxItemInfo>> slots) {
  const Json* obj = Reader::FindObject(doc, key);
  if (obj == nullptr) return;
  for (const auto& [name, value] : obj->items()) {
    const int32_t index = Reader::ParseIdName(name, key);
    if (index < 0 || static_cast<size_t>(index) >= slots.size()) Reader::Fail(std::string(key) + "." + name);
    if (!value.is_object()) Reader::Fail(std::string(key) + "." + name);
    slots[static_cast<size_t>(index)] = QxItemInfo::FromJson(&value);
  }
}

// A read that fails is tried once more before it counts: a passing I/O error must not make a good
// save look unreadable. Raises when both fail.
ByteBuffer ReadTwice(Nv1SaveFileSystem& files, const std::string& path) {
  try {
    return files.Read(path);
  } catch (const InvalidDataError&) {
    throw;
  } catch (const std::exception&) {
    return files.Read(path);
  }
}

// Decodes the file's bytes as the loader does, without touching the repository: the container's
// tag, or plain text that is a JSON object. A file that cannot be read at all raises: it may be
// good, so the caller must not treat it as damaged.
bool IsReadableSave(Nv1SaveFileSystem& files, const std::string& path) {
  ByteBuffer bytes;
  try {
    bytes = ReadTwice(files, path);
  } catch (const InvalidDataError&) {
    return false;
  }
  try {
    std::string text, error;
    bool isLegacy = false;
    if (!Nv1SaveCodec::TryDecode(bytes, text, isLegacy, error)) return false;
    return Json::parse(text).is_object();
  } catch (const std::exception&) {
    return false;
  }
}

// Whether the file exists; a failed test counts as existing, so the file is tried (and never
// taken for absent and replaced).
bool ProbablyExists(Nv1SaveFileSystem& files, const std::string& path) {
  try {
    return files.Exists(path);
  } catch (const std::exception&) {
    return true;
  }
}

// Files that existed at the last start but could not be read then (an I/O error that may pass):
// they may hold the newest progress, so no save replaces them before they are moved aside.
std::set<std::string>& NotReadAtStart() {
  static std::set<std::string> paths;
  return paths;
}

// Files this run wrote or read whole and found readable, by the stamp they had then. A file
// with the same stamp still holds those bytes, so the write sequence need not read and decode
// it again before replacing it; any other stamp (or none) means it is read as before.
std::map<std::string, Nv1SaveFileStamp>& KnownReadable() { return Nv1SaveFileSystem::ReadableStamps(); }

void RememberReadable(Nv1SaveFileSystem& files, const std::string& path) {
  if (std::optional<Nv1SaveFileStamp> stamp = files.Stamp(path))
    KnownReadable()[path] = *stamp;
  else
    KnownReadable().erase(path);
}

bool IsKnownReadable(Nv1SaveFileSystem& files, const std::string& path) {
  auto it = KnownReadable().find(path);
  if (it == KnownReadable().end()) return false;
  std::optional<Nv1SaveFileStamp> stamp = files.Stamp(path);
  return stamp && *stamp == it->second;
}

}  // namespace

// ---- paths ------------------------------------------------------------------------------------

std::string GameData::GetGameDataSaveDirectory() {
  return (std::filesystem::path(Application::persistentDataPath()) / VIREO_SAVE_DIRECTORY_NAME).string();
}
std::string GameData::GetGameDataSavePath() {
  return (std::filesystem::path(GetGameDataSaveDirectory()) / GAMEDATA_PATH).string();
}
std::string GameData::GetGameDataTemporaryPath() { return GetGameDataSavePath() + ".tmp"; }
std::string GameData::GetGameDataBackupPath() { return GetGameDataSavePath() + ".bak"; }
void GameData::EnsureGameDataSaveDirectory() { Nv1SaveFileSystem::Current().CreateDirectory(GetGameDataSaveDirectory()); }

// ---- the document -----------------------------------------------------------------------------

int32_t GameData::ReadInt(const Json& obj, std::string_view key) { return Reader::ReadInt(obj, key); }
bool GameData::ReadBool(const Json& obj, std::string_view key) { return Reader::ReadBool(obj, key); }

Json GameData::ToJson() const {
  Json doc = Json::object();
  doc["money"] = money();
  doc["cp"] = cp();
  doc[std::string(LEGACY_SAVE_CONVERTED_KEY)] = IsConvertedFromLegacySave;
  doc["totalBuyMoneyNum"] = totalBuyMoneyNum;
  doc["totalSellMoneyNum"] = totalSellMoneyNum;
  doc["totalIdentifyNum"] = identifyNum;
  doc["iapCostCashNum"] = iapCostCashNum;
  doc["totalRebornNum"] = totalRebornTime;
  doc["currentAchievement"] = currentAchievement ? currentAchievement->achId : 0;
  doc["tutorial_record"] = tutorialRecord;
  doc["is_buy_slot"] = isBuySlot;
  doc["last_street_id"] = lastStreetId;
  doc["lastTpHeroId"] = lastTpHeroId;
  doc["sound"] = isSoundOpen;
  doc["isAleadyNoticeToTP"] = isAlreadyNoticeToTP;
  doc["isAleadyNoticeToShop"] = isAlreadyNoticeToShop;
  doc["isRefund"] = isRefund;

  const auto repository = QxDataManager::ShareDataManager();
  Json results = Json::object();
  for (const auto& [streetId, street] : repository->streetDic) {
    for (const auto& [stageId, stage] : street->stageDic) {
      if (stage->IsStagePass()) results[std::to_string(stage->stageId)] = static_cast<int32_t>(stage->bestResult);
    }
  }
  doc["pass_stage_result"] = std::move(results);
  Json opened = Json::array();
  for (const auto& title : repository->achievementArray) {
    if (title && title->isOpen) opened.push_back(title->achId);
  }
  doc["achivementRecord"] = std::move(opened);
  Json heroes = Json::object();
  for (const auto& hero : heroArray) heroes[std::to_string(hero->charId)] = hero->ToJson();
  doc["hero"] = std::move(heroes);
  doc["item"] = SlotsToJson(itemList);
  doc["shop"] = SlotsToJson(shopItemInfoList);
  Json battles = Json::object();
  for (const auto& [stageId, records] : battleRecordDic) {
    Json list = Json::array();
    for (const auto& record : records) list.push_back(record->ToJson());
    battles[std::to_string(stageId)] = std::move(list);
  }
  doc["battle_record"] = std::move(battles);
  Json pays = Json::array();
  for (const auto& record : payRecordArray) pays.push_back(record->ToJson());
  doc["payRecord"] = std::move(pays);
  WriteIapExtensionToJson(doc);
  return doc;
}

void GameData::FromJson(const Json& doc) {
  if (!doc.is_object()) Reader::Fail("(document)");
  RestoreMoney(Reader::ReadInt(doc, "money"));
  RestoreCP(Reader::ReadInt(doc, "cp"));
  IsConvertedFromLegacySave = Reader::ReadBool(doc, LEGACY_SAVE_CONVERTED_KEY);
  totalBuyMoneyNum = Reader::ReadInt(doc, "totalBuyMoneyNum");
  totalSellMoneyNum = Reader::ReadInt(doc, "totalSellMoneyNum");
  identifyNum = Reader::ReadInt(doc, "totalIdentifyNum");
  iapCostCashNum = Reader::ReadInt(doc, "iapCostCashNum");
  totalRebornTime = Reader::ReadInt(doc, "totalRebornNum");

  const auto repository = QxDataManager::ShareDataManager();
  currentAchievement = repository->GetAchievemntById(Reader::ReadInt(doc, "currentAchievement"));
  isBuySlot = Reader::ReadBool(doc, "is_buy_slot");
  tutorialRecord = Reader::ReadInt(doc, "tutorial_record");
  lastStreetId = Reader::ReadInt(doc, "last_street_id", lastStreetId);
  lastTpHeroId = Reader::ReadInt(doc, "lastTpHeroId", lastTpHeroId);
  isSoundOpen = Reader::ReadBool(doc, "sound");
  isAlreadyNoticeToShop = Reader::ReadBool(doc, "isAleadyNoticeToShop");
  isAlreadyNoticeToTP = Reader::ReadBool(doc, "isAleadyNoticeToTP");
  isRefund = Reader::ReadBool(doc, "isRefund");

  // The older list of passed stages first; the results then override it.
  for (int32_t stageId : Reader::ReadIntArray(doc, "pass_stage")) {
    if (auto stage = repository->GetStageById(stageId)) stage->bestResult = BATTLE_RESULT_LEVEL::BATTLE_RESULT_LEVEL_C;
  }
  if (const Json* results = Reader::FindObject(doc, "pass_stage_result")) {
    for (const auto& [name, value] : results->items()) {
      const int32_t stageId = Reader::ParseIdName(name, "pass_stage_result");
      const int32_t result = Reader::ToInt(value, "pass_stage_result." + name);
      if (auto stage = repository->GetStageById(stageId)) stage->bestResult = static_cast<BATTLE_RESULT_LEVEL>(result);
    }
  }
  for (int32_t achId : Reader::ReadIntArray(doc, "achivementRecord")) {
    if (auto title = repository->GetAchievemntById(achId)) title->isOpen = true;
  }
  if (const Json* heroes = Reader::FindObject(doc, "hero")) {
    for (const auto& [name, value] : heroes->items()) {
      if (auto hero = GetHeroById(Reader::ParseIdName(name, "hero"))) hero->FromJson(&value);
    }
  }
  if (auto stage = repository->GetStageById(kRatePromptStageId); stage && stage->IsStagePass() && links.setCanRate) {
    links.setCanRate(true);
  }
  SlotsFromJson(doc, "item", itemList);
  RepairMissingFirstGangTutorialReward();
  SlotsFromJson(doc, "shop", shopItemInfoList);

  battleRecordDic.Clear();
  if (const Json* battles = Reader::FindObject(doc, "battle_record")) {
    for (const auto& [name, value] : battles->items()) {
      const int32_t stageId = Reader::ParseIdName(name, "battle_record");
      if (!value.is_array()) Reader::Fail("battle_record." + name);
      std::vector<std::shared_ptr<BattleRecord>> list;
      for (const Json& element : value) {
        auto record = std::make_shared<BattleRecord>();
        record->FromJson(element);
        list.push_back(std::move(record));
      }
      battleRecordDic.Set(stageId, std::move(list));
    }
  }
  if (const Json* pays = Reader::FindArray(doc, "payRecord")) {
    for (const Json& element : *pays) {
      auto record = std::make_shared<PayRecord>();
      record->FromJson(element);
      payRecordArray.push_back(std::move(record));
    }
  }
  ReadIapExtensionFromJson(&doc);
  ReportAllIapSuccessOrderListWhenFinishReadGameData();
}

// ---- storage ----------------------------------------------------------------------------------

std::string GameData::MoveAsideUnreadable(const std::string& path) {
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  const std::string base = path + std::string(UNREADABLE_SUFFIX);
  std::string aside = base;
  for (int n = 1; files.Exists(aside); ++n) aside = base + "." + std::to_string(n);
  files.Rename(path, aside);
  Log::Error("[GameData] 无法读取的存档已移至一旁保留：" + path + " -> " + aside);
  return aside;
}

void GameData::SaveGameDataInternal(const std::shared_ptr<GameData>& state, bool preserveExistingBackup,
                                    bool writeAuthenticatedBackup) {
  if (!state) return;
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  const ByteBuffer bytes = Nv1SaveCodec::Encode(state->ToJson().dump());
  const std::string save = GetGameDataSavePath();
  const std::string temporary = GetGameDataTemporaryPath();
  const std::string backup = GetGameDataBackupPath();
  // A file about to be replaced that the loader could not read is kept, not overwritten; so is
  // one this start could not read at all, whatever it holds now.
  auto keepIfUnreadable = [&](const std::string& path) {
    if (NotReadAtStart().contains(path)) {
      if (files.Exists(path)) MoveAsideUnreadable(path);
      NotReadAtStart().erase(path);
      return;
    }
    if (IsKnownReadable(files, path)) return;
    KnownReadable().erase(path);
    if (!files.Exists(path)) return;
    if (IsReadableSave(files, path))
      RememberReadable(files, path);
    else
      MoveAsideUnreadable(path);
  };
  // Moves the temporary file over the save; what was known of the temporary is now the save's.
  auto renameOverSave = [&] {
    KnownReadable().erase(save);
    files.Rename(temporary, save);
    KnownReadable().erase(temporary);
    RememberReadable(files, save);
  };

  EnsureGameDataSaveDirectory();
  keepIfUnreadable(temporary);
  KnownReadable().erase(temporary);
  files.WriteAtomic(temporary, bytes);
  RememberReadable(files, temporary);
  if (writeAuthenticatedBackup) {
    keepIfUnreadable(backup);
    KnownReadable().erase(backup);
    files.WriteAtomic(backup, bytes);
    RememberReadable(files, backup);
  }
  keepIfUnreadable(save);
  if (!files.Exists(save)) {
    renameOverSave();
    return;
  }
  if (!preserveExistingBackup && !writeAuthenticatedBackup) {
    keepIfUnreadable(backup);
    KnownReadable().erase(backup);
    // The save was found readable just above, so its copy is too.
    files.Copy(save, backup);
    RememberReadable(files, backup);
  }
  renameOverSave();
}

bool GameData::SaveGameData(const std::shared_ptr<GameData>& state) {
  if (!state) return false;
  try {
    SaveGameDataInternal(state, false, false);
    ++saveTally.written;
    saveTally.lastWritten = true;
    return true;
  } catch (const std::exception& e) {
    ++saveTally.failed;
    saveTally.lastWritten = false;
    Log::Error(std::string("[GameData] 存档写入失败：") + e.what());
    return false;
  }
}

bool GameData::TryLoadGameDataCandidate(const std::string& candidatePath, std::shared_ptr<GameData>& state,
                                        bool& isLegacyJson, std::string& errorMessage) {
  bool isReadFailure = false;
  return LoadCandidate(candidatePath, state, isLegacyJson, errorMessage, isReadFailure);
}

bool GameData::LoadCandidate(const std::string& candidatePath, std::shared_ptr<GameData>& state, bool& isLegacyJson,
                             std::string& errorMessage, bool& isReadFailure) {
  state = nullptr;
  isLegacyJson = false;
  isReadFailure = false;
  // The new state reads the hero tables: a failure there is the package's, not the file's, and
  // is raised to the caller rather than blamed on the save.
  auto loaded = std::make_shared<GameData>();
  ByteBuffer bytes;
  try {
    bytes = ReadTwice(Nv1SaveFileSystem::Current(), candidatePath);
  } catch (const InvalidDataError& e) {
    errorMessage = e.what();  // read, and refused by its size: no save
    return false;
  } catch (const std::exception& e) {
    isReadFailure = true;
    errorMessage = e.what();
    return false;
  }
  try {
    std::string text;
    if (!Nv1SaveCodec::TryDecode(bytes, text, isLegacyJson, errorMessage)) return false;
    const Json doc = Json::parse(text);
    loaded->FromJson(doc);
    state = std::move(loaded);
    return true;
  } catch (const std::exception& e) {
    errorMessage = e.what();
    return false;
  }
}

void GameData::ResetSharedDataAfterLoadFailure() {
  if (links.setCanRate) links.setCanRate(false);
  QxDataManager::ResetShareDataManager();
  QxDataManager::ShareDataManager()->InitAllData();
}

GameData::CandidateProbe GameData::ProbeGameDataCandidate(const std::string& candidatePath, std::string& errorMessage) {
  // A load reports kept purchases and allows the rate prompt; a test of the file must do neither.
  struct MutedLinks {
    Links kept = links;
    MutedLinks() {
      links.submitAchievement = nullptr;
      links.setCanRate = nullptr;
      links.reportGoogleBill = nullptr;
      links.reportAppleBill = nullptr;
    }
    ~MutedLinks() { links = std::move(kept); }
  };
  std::shared_ptr<GameData> state;
  bool isLegacyJson = false, isReadFailure = false, loaded = false;
  {
    MutedLinks muted;
    loaded = LoadCandidate(candidatePath, state, isLegacyJson, errorMessage, isReadFailure);
    state.reset();
  }
  // Stage results and opened titles went onto the shared objects: back to the table values.
  if (!isReadFailure) {
    QxDataManager::ResetShareDataManager();
    QxDataManager::ShareDataManager()->InitAllData();
  }
  if (loaded) return CandidateProbe::Loads;
  return isReadFailure ? CandidateProbe::NotRead : CandidateProbe::Refused;
}

void GameData::RemoveStrayTemporaries() {
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  const std::string directory = GetGameDataSaveDirectory();
  std::vector<std::string> names;
  try {
    names = files.List(directory);
  } catch (const std::exception& e) {
    Log::Warning(std::string("[GameData] 无法清理残留的临时存档：") + e.what());
  }
  for (const std::string& name : names) {
    // The save's own, and those of the import's converted save and state file.
    const bool stray =
        Nv1SaveFileSystem::IsStrayTemporary(name, std::string(GAMEDATA_PATH)) ||
        Nv1SaveFileSystem::IsStrayTemporary(name, std::string(Nv1LegacySaveMigrationService::MigrationTemporaryFileName)) ||
        Nv1SaveFileSystem::IsStrayTemporary(name,
                                            std::string(Nv1LegacySaveMigrationService::PermanentMigrationStateFileName));
    if (!stray) continue;
    try {
      files.Remove((std::filesystem::path(directory) / name).string());
    } catch (const std::exception& e) {
      Log::Warning(std::string("[GameData] 无法清理残留的临时存档：") + e.what());
    }
  }
}

std::shared_ptr<GameData> GameData::LoadGameData() {
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  // A new state reads every table a save's loading reads beyond the repository (the heroes and
  // their talents). Built first, before any save file is touched: a damaged table stops here
  // with its own error instead of making every save look unreadable.
  std::shared_ptr<GameData> newState = std::make_shared<GameData>();
  NotReadAtStart().clear();
  KnownReadable().clear();
  RemoveStrayTemporaries();
  const std::string save = GetGameDataSavePath();
  const Nv1LegacySaveMigrationResult migration = Nv1LegacySaveMigrationService::PrepareMigration(save);
  const std::string candidates[] = {save, GetGameDataBackupPath(), GetGameDataTemporaryPath()};
  const char* recoveredTexts[] = {nullptr, "备用存档已恢复", "临时存档已恢复"};
  bool anyExisted = false;
  // A save that could not even be read may still be good: nothing may replace it in this start.
  bool isSaveReadFailure = false;
  // Files read and refused; they are moved aside once it is clear that they are damaged (and
  // not all readable under another key).
  std::vector<std::string> refused;
  int authenticationFailures = 0;
  auto moveAsideRefused = [&] {
    for (const std::string& path : refused) {
      try {
        MoveAsideUnreadable(path);
      } catch (const std::exception& e) {
        // Still there and still unreadable: the write sequence checks it again before replacing it.
        Log::Error(std::string("[GameData] 无法移开无法读取的存档：") + e.what());
      }
    }
  };
  for (size_t i = 0; i < std::size(candidates); ++i) {
    const std::string& path = candidates[i];
    if (!ProbablyExists(files, path)) continue;
    anyExisted = true;
    std::shared_ptr<GameData> state;
    bool isLegacyJson = false;
    bool isReadFailure = false;
    std::string error;
    if (LoadCandidate(path, state, isLegacyJson, error, isReadFailure)) {
      if (i == 0 && !isLegacyJson) RememberReadable(files, path);
      moveAsideRefused();
      if ((i != 0 || isLegacyJson) && isSaveReadFailure) {
        Log::Error("[GameData] 正式存档暂时无法读取，本次不写回恢复的存档：source=" + path + "。");
      } else if (i != 0 || isLegacyJson) {
        try {
          SaveGameDataInternal(state, i != 0 && !isLegacyJson, isLegacyJson);
          const std::string text = isLegacyJson ? "旧版明文 JSON 已迁移" : recoveredTexts[i];
          Log::Warning("[GameData] " + text + "：source=" + path + "。");
        } catch (const std::exception& e) {
          Log::Error(std::string("[GameData] 存档恢复成功但写回认证格式失败：") + e.what());
        }
      }
      if (i == 0) {
        std::string markError;
        if (!Nv1LegacySaveMigrationService::MarkMigrationCompleted(save, migration, markError)) {
          Log::Error("[GameData] 旧档迁移完成状态写入失败：" + markError);
        }
      }
      return state;
    }
    Log::Error("[GameData] 读档候选失败：path=" + path + ", error=" + error);
    if (i == 0) Nv1LegacySaveMigrationService::MarkMigrationReadFailed(save, migration, error);
    if (isReadFailure) {
      isSaveReadFailure |= i == 0;
      NotReadAtStart().insert(path);
    } else {
      refused.push_back(path);
      if (i < 2 && error == Nv1SaveCodec::AuthenticationFailedMessage) ++authenticationFailures;
      if (Nv1SaveCodec::FailedAfterAuthentication(error)) {
        throw InvalidDataError("[GameData] 存档通过了认证却无法解密：请检查存档密钥设置 NV1_SAVE_ENCRYPTION_KEY。文件原样保留：" +
                               path + "。");
      }
    }
    ResetSharedDataAfterLoadFailure();
  }
  // The save and its backup, both well-formed and both failing their tag: far likelier a wrong
  // key than two damaged files. A new game would be written under that key over them.
  if (authenticationFailures == 2) {
    throw InvalidDataError(
        "[GameData] 存档与备用存档均未通过认证：请检查存档密钥设置 NV1_SAVE_AUTHENTICATION_KEY（及 "
        "NV1_SAVE_ENCRYPTION_KEY）。文件均原样保留：" + save + "，" + GetGameDataBackupPath() + "。");
  }
  moveAsideRefused();
  if (anyExisted) {
    Log::Error("[GameData] Vireo 正式档、备用档与临时档均未能恢复，将使用可正常保存的新档；原平台旧档未改动。");
  }
  // After a failed candidate the repository was rebuilt: a state made now refers to the new one.
  return anyExisted ? std::make_shared<GameData>() : newState;
}

void GameData::DeleteSaveFileIfExists(const std::string& path) {
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  if (files.Exists(path)) files.Remove(path);
}

void GameData::RemoveGameData() {
  const std::string save = GetGameDataSavePath();
  std::string error;
  if (!Nv1LegacySaveMigrationService::TryMarkSaveRemoved(save, error)) {
    Log::Error("[GameData] 主动删档前无法写入旧档放弃标记，已取消删除：" + error);
    return;
  }
  DeleteSaveFileIfExists(save);
  DeleteSaveFileIfExists(GetGameDataBackupPath());
  DeleteSaveFileIfExists(GetGameDataTemporaryPath());
  Nv1LegacySaveMigrationService::DeleteTemporaryArtifacts(save);
}

}  // namespace nv1::game
