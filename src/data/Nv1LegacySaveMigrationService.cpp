#include "src/data/Nv1LegacySaveMigrationService.h"

#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/assets/PackageSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "src/data/GameData.h"
#include "src/data/Nv1LegacyJsSaveCodec.h"
#include "src/data/Nv1LegacyJsSaveConverter.h"
#include "src/data/Nv1SaveCodec.h"
#include "src/data/Nv1SaveFileSystem.h"

namespace nv1::game {
namespace {

namespace fs = std::filesystem;
using Service = Nv1LegacySaveMigrationService;
constexpr std::string_view kLogPrefix = "[Nv1LegacySave] ";

std::string Beside(const std::string& currentSavePath, std::string_view name) {
  const fs::path directory = fs::path(currentSavePath).parent_path();
  return directory.empty() ? std::string(name) : (directory / name).string();
}

// Now in UTC, round-trip form with seven fractional digits: 2026-12-28T01:02:03.4560000Z.
std::string UtcNowRoundTrip() {
  using namespace std::chrono;
  const sys_time<milliseconds> now{milliseconds(Clock::NowUtcMilliseconds())};
  const sys_days day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d0000Z", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

}  // namespace

// ---- paths ------------------------------------------------------------------------------------

std::string Service::GetLegacySaveDirectory() {
  if (std::optional<std::string> setting = PackageSettings::GetString(LegacySaveDirectorySetting)) return *setting;
  const std::string& data = Application::persistentDataPath();
  return data.empty() ? std::string() : (fs::path(data) / LegacyDirectoryName).string();
}
std::string Service::GetMigrationStatePath(const std::string& currentSavePath) {
  return Beside(currentSavePath, PermanentMigrationStateFileName);
}
std::string Service::GetMigrationTemporaryPath(const std::string& currentSavePath) {
  return Beside(currentSavePath, MigrationTemporaryFileName);
}
std::string Service::GetIosJsonTemporaryPath(const std::string& currentSavePath) {
  return Beside(currentSavePath, IosJsonTemporaryFileName);
}

// ---- the loader's calls -----------------------------------------------------------------------

Nv1LegacySaveMigrationResult Service::PrepareMigration(const std::string& currentSavePath) {
  try {
    return PrepareMigrationInternal(currentSavePath);
  } catch (const std::exception& e) {
    return RecordMigrationFailure(currentSavePath, std::string(UnknownSourceDescription), "unexpected",
                                  std::string("旧档迁移发生未预期异常：") + e.what());
  }
}

Nv1LegacySaveMigrationResult Service::PrepareMigrationInternal(const std::string& currentSavePath) {
  if (HasMigrationAttemptState(currentSavePath)) return Nv1LegacySaveMigrationResult::None();
  std::string error;
  const std::optional<LegacySaveSource> source = TryFindLegacySource(error);
  if (!source) {
    if (error.empty()) return Nv1LegacySaveMigrationResult::None();
    return RecordMigrationFailure(currentSavePath, std::string(UnknownSourceDescription), "locate", error);
  }
  const std::string& description = source->Description;
  if (!TryWriteMigrationState(currentSavePath, "attempting|source=" + description, error)) {
    const std::string message = "无法记录旧档迁移尝试状态：" + error;
    Log::Error(std::string(kLogPrefix) + message);
    return Nv1LegacySaveMigrationResult::Failed(description, message);
  }

  std::string currentPath;
  switch (TryFindValidCurrentSave(currentSavePath, currentPath)) {
    case CurrentSave::Readable:
      if (!TryWriteMigrationState(currentSavePath, "kept-current|source=" + description, error)) {
        Log::Error(std::string(kLogPrefix) + "旧档冲突状态写入失败：" + error);
      }
      Log::Warning(std::string(kLogPrefix) + "检测到旧档，但已有 Vireo 存档；永久保留当前档。 current=" + currentPath +
                   ", legacy=" + source->Path);
      return Nv1LegacySaveMigrationResult::None();
    case CurrentSave::Unknown: {
      // A save that could not even be read may be good, and the loader will not replace it in
      // this start either: the decision waits for a start that can read it. Without the state
      // file the next start looks again; if it cannot be removed, the import stays undone.
      Log::Warning(std::string(kLogPrefix) + "当前存档暂时无法读取，旧档迁移推迟到下次启动：current=" + currentPath +
                   ", legacy=" + source->Path);
      try {
        Nv1SaveFileSystem::Current().Remove(GetMigrationStatePath(currentSavePath));
      } catch (const std::exception& e) {
        Log::Error(std::string(kLogPrefix) + "无法撤回旧档迁移尝试状态：" + e.what());
      }
      return Nv1LegacySaveMigrationResult::None();
    }
    case CurrentSave::NoneReadable: break;
  }

  std::string currentJson, withOrigin, phase;
  if (!TryConvertLegacySource(*source, currentJson, error)) {
    phase = "convert";
  } else if (!TryAddLegacyConversionMetadata(currentJson, withOrigin, error)) {
    phase = "write-origin-metadata";
  } else if (!TryCommitMigratedSave(currentSavePath, withOrigin, error)) {
    phase = "write-current";
  }
  if (!phase.empty()) {
    return RecordMigrationFailure(currentSavePath, description, phase,
                                  error + " 原始旧档仍保留在 " + source->Path + "。");
  }
  Log::Warning(std::string(kLogPrefix) + "旧档已转换并提交，等待当前运行时完整读回：source=" + description +
               ", legacy=" + source->Path + "。");
  return Nv1LegacySaveMigrationResult::Prepared(description);
}

bool Service::MarkMigrationCompleted(const std::string& currentSavePath, const Nv1LegacySaveMigrationResult& result,
                                     std::string& errorMessage) {
  errorMessage.clear();
  if (result.Status != Nv1LegacySaveMigrationStatus::Prepared) return true;
  const std::string description = result.SourceDescription.value_or("");
  if (!TryWriteMigrationState(currentSavePath, "completed|source=" + description, errorMessage)) {
    Log::Error(std::string(kLogPrefix) + "迁移完成状态写入失败：" + errorMessage);
    return false;
  }
  Log::Warning(std::string(kLogPrefix) + "旧档迁移完成：source=" + description + "。");
  return true;
}

void Service::MarkMigrationReadFailed(const std::string& currentSavePath, const Nv1LegacySaveMigrationResult& result,
                                      const std::string& loadError) {
  if (result.Status != Nv1LegacySaveMigrationStatus::Prepared) return;
  RecordMigrationFailure(currentSavePath, result.SourceDescription.value_or(""), "read-current",
                         loadError.empty() ? std::string("迁移后的 Vireo 正式档未能完整读回。")
                                           : "迁移后的 Vireo 正式档未能完整读回：" + loadError);
}

bool Service::TryMarkSaveRemoved(const std::string& currentSavePath, std::string& errorMessage) {
  return TryWriteMigrationState(currentSavePath, "removed-by-player", errorMessage);
}

void Service::DeleteTemporaryArtifacts(const std::string& currentSavePath) {
  DeleteFileIfExists(GetMigrationTemporaryPath(currentSavePath));
  DeleteFileIfExists(GetIosJsonTemporaryPath(currentSavePath));
  DeleteFileIfExists(GetMigrationStatePath(currentSavePath) + std::string(StateTemporarySuffix));
}

// ---- the steps --------------------------------------------------------------------------------

bool Service::HasMigrationAttemptState(const std::string& currentSavePath) {
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  return files.Exists(GetMigrationStatePath(currentSavePath)) ||
         files.Exists(Beside(currentSavePath, InternalV2MigrationStateFileName));
}

std::optional<Service::LegacySaveSource> Service::TryFindLegacySource(std::string& errorMessage) {
  errorMessage.clear();
  const std::string directory = GetLegacySaveDirectory();
  if (directory.empty()) {
    errorMessage = "无法取得 Android 应用内部 filesDir。";
    return std::nullopt;
  }
  const std::string path = (fs::path(directory) / AndroidLegacySaveFileName).string();
  try {
    if (!Nv1SaveFileSystem::Current().Exists(path)) return std::nullopt;
  } catch (const std::exception& e) {
    errorMessage = std::string("定位 Android 旧 JS 存档失败：") + e.what();
    return std::nullopt;
  }
  return LegacySaveSource(Nv1LegacySaveKind::AndroidJs, path, std::string(AndroidSourceDescription));
}

bool Service::TryWriteMigrationState(const std::string& currentSavePath, const std::string& outcome,
                                     std::string& errorMessage) {
  return TryWriteStateFile(GetMigrationStatePath(currentSavePath), outcome, errorMessage);
}

bool Service::TryWriteStateFile(const std::string& statePath, const std::string& outcome, std::string& errorMessage) {
  errorMessage.clear();
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  const std::string temporary = statePath + std::string(StateTemporarySuffix);
  bool written = false;
  try {
    const fs::path directory = fs::path(statePath).parent_path();
    if (!directory.empty()) files.CreateDirectory(directory.string());
    if (files.Exists(temporary)) files.Remove(temporary);
    const std::string text = "stateFormat=2\noutcome=" + outcome + "\nutc=" + UtcNowRoundTrip() + "\n";
    files.WriteAtomic(temporary, AsBytes(text));
    files.Rename(temporary, statePath);
    written = true;
  } catch (const std::exception& e) {
    errorMessage = std::string("写入旧档迁移状态失败：") + e.what();
  }
  DeleteFileIfExists(temporary);
  return written;
}

// The loader's own test, candidate by candidate in its order: a file counts as a current save
// only when the loader would load it, so a save it refuses never blocks the import for good.
Service::CurrentSave Service::TryFindValidCurrentSave(const std::string& currentSavePath,
                                                     std::string& validCurrentPath) {
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  bool unknown = false;
  for (const std::string& path : {currentSavePath, currentSavePath + ".bak", currentSavePath + ".tmp"}) {
    bool exists = true;  // a failed test counts as existing: the read then tells
    try {
      exists = files.Exists(path);
    } catch (const std::exception&) {
    }
    if (!exists) continue;
    std::string error;
    switch (GameData::ProbeGameDataCandidate(path, error)) {
      case GameData::CandidateProbe::Loads: validCurrentPath = path; return CurrentSave::Readable;
      case GameData::CandidateProbe::NotRead:
        if (!unknown) validCurrentPath = path;
        unknown = true;
        break;
      case GameData::CandidateProbe::Refused: break;
    }
  }
  return unknown ? CurrentSave::Unknown : CurrentSave::NoneReadable;
}

bool Service::TryConvertLegacySource(const LegacySaveSource& source, std::string& currentJson,
                                     std::string& errorMessage) {
  if (source.Kind == Nv1LegacySaveKind::IosArchive) {
    errorMessage = "当前平台不支持 iOS NSKeyedArchiver 迁移。";
    return false;
  }
  ByteBuffer bytes;
  try {
    bytes = Nv1SaveFileSystem::Current().Read(source.Path);
  } catch (const std::exception& e) {
    errorMessage = std::string("读取 Android 旧 JS 存档失败：") + e.what();
    return false;
  }
  std::string legacyJson;
  if (!Nv1LegacyJsSaveCodec::TryDecode(bytes, legacyJson, errorMessage)) return false;
  return Nv1LegacyJsSaveConverter::TryConvert(legacyJson, currentJson, errorMessage);
}

bool Service::TryAddLegacyConversionMetadata(const std::string& currentJson, std::string& currentJsonWithOrigin,
                                             std::string& errorMessage) {
  try {
    nlohmann::ordered_json doc = nlohmann::ordered_json::parse(currentJson);
    if (!doc.is_object()) {
      errorMessage = "转换后的存档不是可写入来源标记的 JSON 对象。";
      return false;
    }
    doc[std::string(GameData::LEGACY_SAVE_CONVERTED_KEY)] = true;
    currentJsonWithOrigin = doc.dump();
    return true;
  } catch (const std::exception& e) {
    errorMessage = std::string("写入旧档转换来源失败：") + e.what();
    return false;
  }
}

bool Service::TryCommitMigratedSave(const std::string& currentSavePath, const std::string& currentJson,
                                    std::string& errorMessage) {
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  const std::string temporary = GetMigrationTemporaryPath(currentSavePath);
  bool committed = false;
  try {
    const fs::path directory = fs::path(currentSavePath).parent_path();
    if (!directory.empty()) files.CreateDirectory(directory.string());
    if (files.Exists(temporary)) files.Remove(temporary);
    files.WriteAtomic(temporary, Nv1SaveCodec::Encode(currentJson));
    std::string readBack;
    bool isLegacyJson = false;
    if (!Nv1SaveCodec::TryDecode(files.Read(temporary), readBack, isLegacyJson, errorMessage)) {
      errorMessage = "迁移认证容器回读失败：" + errorMessage;
    } else if (isLegacyJson || readBack != currentJson) {
      errorMessage = "迁移认证容器回读内容与待提交 JSON 不一致。";
    } else {
      // Whatever is at the save path now did not load (the current-save test found none): it is
      // kept aside as the save storage keeps every file it cannot read, never overwritten.
      if (files.Exists(currentSavePath)) GameData::MoveAsideUnreadable(currentSavePath);
      files.Rename(temporary, currentSavePath);
      committed = true;
    }
  } catch (const std::exception& e) {
    errorMessage = std::string("提交迁移后的认证存档失败：") + e.what();
  }
  DeleteFileIfExists(temporary);
  return committed;
}

Nv1LegacySaveMigrationResult Service::RecordMigrationFailure(const std::string& currentSavePath,
                                                             const std::string& sourceDescription,
                                                             const std::string& failurePhase,
                                                             const std::string& failureMessage) {
  std::string message = failureMessage;
  std::string error;
  if (!TryWriteMigrationState(currentSavePath, "failed|phase=" + failurePhase + "|source=" + sourceDescription, error)) {
    message += "；失败状态写入失败：" + error;
  }
  Log::Error(std::string(kLogPrefix) + "旧档迁移失败，原档保持不变且该设备以后安装新版本也不再自动重试：phase=" +
             failurePhase + ", source=" + sourceDescription + ", error=" + message);
  return Nv1LegacySaveMigrationResult::Failed(sourceDescription, message);
}

void Service::DeleteFileIfExists(const std::string& path) {
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  try {
    if (files.Exists(path)) files.Remove(path);
  } catch (const std::exception& e) {
    Log::Error(std::string(kLogPrefix) + "删除迁移临时文件失败：path=" + path + ", error=" + e.what());
  }
}

// ---- the iOS archive --------------------------------------------------------------------------

bool Service::IsPotentialIosArchive(const std::string& candidatePath, std::string& errorMessage) {
  errorMessage.clear();
  ByteBuffer bytes;
  try {
    bytes = Nv1SaveFileSystem::Current().Read(candidatePath);
  } catch (const std::exception& e) {
    errorMessage = std::string("读取 iOS 旧档候选失败：") + e.what();
    return false;
  }
  if (bytes.size() > 16) bytes.resize(16);
  if (bytes.size() < 8) {
    errorMessage = "iOS 旧档候选长度不足：" + std::to_string(bytes.size()) + " 字节。";
    return false;
  }
  std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (head.starts_with("bplist00")) return true;
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  head.remove_prefix(std::min(head.find_first_not_of(" \t\r\n"), head.size()));
  if (head.starts_with("<?xml") || head.starts_with("<plist")) return true;
  errorMessage = "iOS 旧档候选不是二进制或 XML plist。";
  return false;
}

std::string Service::GetIosBridgeError(int nativeResult) {
  switch (nativeResult) {
    case 1: return "iOS 旧档桥接参数无效。";
    case 2: return "iOS 旧档文件读取失败。";
    case 3: return "iOS NSKeyedArchiver 解包失败。";
    case 4: return "iOS 旧档 gameData 结构包含不支持的类型。";
    case 5: return "iOS 旧档转换 JSON 失败。";
    case 6: return "iOS 旧档临时 JSON 写入失败。";
    default: return "iOS 旧档桥接返回未知错误：" + std::to_string(nativeResult) + "。";
  }
}

}  // namespace nv1::game
