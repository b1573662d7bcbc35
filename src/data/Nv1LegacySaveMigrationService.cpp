/*
 * Imports a save of the earlier edition at most once and records the decision in a small state
 * file beside the current save. PrepareMigration reads that state, finds the old file, notes an
 * attempt, converts the content and puts the result in place through a temporary file. The state
 * stays "attempting" until the caller has loaded the new save and calls MarkMigrationCompleted or
 * MarkMigrationReadFailed, so a start that was cut short can be told from a finished one. Any
 * other recorded outcome is final and ends later calls early. The old save is only read, not
 * changed or removed.
 */
#include "src/data/Nv1LegacySaveMigrationService.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/assets/PackageSettings.h"
#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Errors.h"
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

// Puts a file into the directory of the current save: "saves/a.dat" with "b" gives "saves/b". A
// path without a directory gives the bare name.
std::string Beside(const std::string& currentSavePath, std::string_view name) {
  const fs::path directory = fs::path(currentSavePath).parent_path();
  return directory.empty() ? std::string(name) : (directory / name).string();
}

// Now in UTC, round-trip form with seven fractional digits: 2026-12-28T01:02:03.4560000Z.
std::string UtcNowRoundTrip() {
  using namespace std::chrono;
  const sys_time<milliseconds> now{milliseconds(Clock::NowUtcMilliseconds())};
  // Rounds down to midnight, so the remainder lies between 0 and 24 hours and splits into valid
  // hours, minutes and seconds.
  const sys_days day = floor<days>(now);
  const year_month_day date(day);
  const hh_mm_ss time(now - day);
  char text[40];
  // The clock supplies milliseconds; the literal 0000 after them fills up the seven digits. The
  // text is 28 characters long and fits the buffer with its terminator.
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03d0000Z", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
  return text;
}

}  // namespace

// ---- paths ------------------------------------------------------------------------------------

std::string Service::GetLegacySaveDirectory() {
  // A setting, when present, wins over the default directory under the persistent data path.
  // Without either the result is empty, which TryFindLegacySource reports as an error and not as
  // "no old save".
  if (std::optional<std::string> setting = PackageSettings::GetString(LegacySaveDirectorySetting)) return *setting;
  const std::string& data = Application::persistentDataPath();
  return data.empty() ? std::string() : (fs::path(data) / LegacyDirectoryName).string();
}
std::string Service::GetMigrationStatePath(const std::string& currentSavePath) {
  return Beside(currentSavePath, PermanentMigrationStateFileName);
}
// Lies in the directory of the save itself, so the final rename stays within one directory.
std::string Service::GetMigrationTemporaryPath(const std::string& currentSavePath) {
  return Beside(currentSavePath, MigrationTemporaryFileName);
}
std::string Service::GetIosJsonTemporaryPath(const std::string& currentSavePath) {
  return Beside(currentSavePath, IosJsonTemporaryFileName);
}

// ---- the loader's calls -----------------------------------------------------------------------

Nv1LegacySaveMigrationResult Service::PrepareMigration(const std::string& currentSavePath) {
  // Turns any exception that escapes the steps into a recorded failure. That outcome is final: the
  // next start finds "failed|phase=unexpected" and does not try again.
  try {
    return PrepareMigrationInternal(currentSavePath);
  } catch (const std::exception& e) {
    return RecordMigrationFailure(currentSavePath, std::string(UnknownSourceDescription), "unexpected",
                                  std::string("旧档迁移发生未预期异常：") + e.what());
  }
}

// Decides in a fixed order: recorded state, old file, attempt note, existing current save,
// conversion. Three kinds of ending must be kept apart: a final outcome is written to the state
// file, a postponed one removes the state so that the next start begins afresh, and a prepared one
// leaves "attempting" for the caller to settle.
Nv1LegacySaveMigrationResult Service::PrepareMigrationInternal(const std::string& currentSavePath) {
  int attempts = 0;
  switch (ReadAttemptState(currentSavePath, attempts)) {
    case AttemptState::Final:
      // What a killed import may have left beside a decided one.
      DeleteFileIfExists(GetMigrationTemporaryPath(currentSavePath));
      return Nv1LegacySaveMigrationResult::None();
    case AttemptState::Attempting:
    case AttemptState::NoState: break;
  }
  // Zero recorded attempts make this the first try; a recorded 1 means the first was cut short and
  // this is the second.
  const int attempt = attempts + 1;
  std::string error;
  const std::optional<LegacySaveSource> source = TryFindLegacySource(error);
  if (!source) {
    // An empty error means that there simply is no old save. On a first try nothing is written, so
    // an old save that turns up later is still imported.
    if (error.empty()) {
      // Gone, or out of reach for now: an interrupted import starts over when it is back.
      if (attempt > 1) PostponeMigration(currentSavePath);
      return Nv1LegacySaveMigrationResult::None();
    }
    // The search itself failed, which is recorded as final, unlike a file that is merely absent.
    return RecordMigrationFailure(currentSavePath, std::string(UnknownSourceDescription), "locate", error);
  }
  const std::string& description = source->Description;
  // Once every try was cut short, no conversion starts again; what an interrupted one already
  // finished (its save in place, or its complete conversion) is still taken below.
  const bool triesUsed = attempt > MaxImportAttempts;
  if (attempt > 1 && !triesUsed) {
    Log::Warning(std::string(kLogPrefix) + "上次旧档迁移未完成，重新尝试：attempt=" + std::to_string(attempt) +
                 ", legacy=" + source->Path);
  }
  // The first try carries no count, and ReadAttemptState reads a missing count as 1. The second is
  // written as "attempting|source=...|attempt=2".
  const std::string attempting =
      "attempting|source=" + description + (attempt > 1 ? "|attempt=" + std::to_string(attempt) : std::string());
  // The note must be on disk before the work starts, or a killed try would go uncounted and the
  // limit would not hold. If it cannot be written, nothing is converted. Once the tries are used
  // up the note is left alone, so the count does not grow further.
  if (!triesUsed && !TryWriteMigrationState(currentSavePath, attempting, error)) {
    const std::string message = "无法记录旧档迁移尝试状态：" + error;
    Log::Error(std::string(kLogPrefix) + message);
    return Nv1LegacySaveMigrationResult::Failed(description, message);
  }

  std::string currentPath;
  switch (TryFindValidCurrentSave(currentSavePath, currentPath)) {
    // On a first try, a loadable save cannot come from this import and is kept for good. On a
    // later try, one at the main path is returned as Prepared, so that the caller can load it and
    // confirm the import.
    case CurrentSave::Readable:
      // An import that was stopped after its save was in place: that save is the import's.
      if (attempt > 1 && currentPath == currentSavePath) return Nv1LegacySaveMigrationResult::Prepared(description);
      if (!TryWriteMigrationState(currentSavePath, "kept-current|source=" + description, error)) {
        Log::Error(std::string(kLogPrefix) + "旧档冲突状态写入失败：" + error);
      }
      Log::Warning(std::string(kLogPrefix) + "检测到旧档，但已有 Vireo 存档；永久保留当前档。 current=" + currentPath +
                   ", legacy=" + source->Path);
      DeleteFileIfExists(GetMigrationTemporaryPath(currentSavePath));
      return Nv1LegacySaveMigrationResult::None();
    case CurrentSave::Unknown:
      // A save that could not even be read may be good, and the loader will not replace it in
      // this start either: the decision waits for a start that can read it.
      Log::Warning(std::string(kLogPrefix) + "当前存档暂时无法读取，旧档迁移推迟到下次启动：current=" + currentPath +
                   ", legacy=" + source->Path);
      // Withdraws the attempt note, so waiting for a readable save does not use up a try.
      PostponeMigration(currentSavePath);
      return Nv1LegacySaveMigrationResult::None();
    case CurrentSave::NoneReadable: break;
  }

  std::string currentJson, withOrigin, phase;
  bool isReadFailure = false;
  // Looks for an earlier result only on a repeated try. A complete one is committed without
  // reading the old save again, even when the tries are used up.
  if (std::optional<std::string> converted = attempt > 1 ? TryReadCompleteConversion(currentSavePath) : std::nullopt) {
    withOrigin = std::move(*converted);  // the interrupted import's own conversion, complete
    if (!TryCommitMigratedSave(currentSavePath, withOrigin, error)) phase = "write-current";
  } else if (triesUsed) {
    // Reached when the tries are used up and no complete result was left behind. The message gives
    // the recorded number of interrupted tries, not the number of this start.
    return RecordMigrationFailure(currentSavePath, description, "interrupted",
                                  "旧档迁移已被中断 " + std::to_string(attempts) + " 次，不再重试。原始旧档仍保留在 " +
                                      source->Path + "。");
  } else if (!TryConvertLegacySource(*source, currentJson, error, isReadFailure)) {
    // A file that could not be read this time may be readable later, so the try is withdrawn.
    // Content that was read but refused would fail again and is recorded as final through the
    // "convert" phase.
    if (isReadFailure) {
      Log::Error(std::string(kLogPrefix) + "暂时无法读取旧档，旧档迁移推迟到下次启动：" + error);
      PostponeMigration(currentSavePath);
      return Nv1LegacySaveMigrationResult::Failed(description, error);
    }
    phase = "convert";
  } else if (!TryAddLegacyConversionMetadata(currentJson, withOrigin, error)) {
    // The origin mark is part of the saved text, since TryReadCompleteConversion recognises a
    // finished conversion by it.
    phase = "write-origin-metadata";
  } else if (!TryCommitMigratedSave(currentSavePath, withOrigin, error)) {
    phase = "write-current";
  }
  // An empty phase means that every step succeeded. Otherwise it names the step that failed, and
  // this name goes into the state file.
  if (!phase.empty()) {
    return RecordMigrationFailure(currentSavePath, description, phase,
                                  error + " 原始旧档仍保留在 " + source->Path + "。");
  }
  Log::Warning(std::string(kLogPrefix) + "旧档已转换并提交，等待当前运行时完整读回：source=" + description +
               ", legacy=" + source->Path + "。");
  // The state still says "attempting" here. If the process ends before the caller confirms, the
  // next start finds the save in place and returns Prepared again.
  return Nv1LegacySaveMigrationResult::Prepared(description);
}

// Sorts the stored text into three cases. Only a line that starts with "outcome=attempting|"
// allows another try; other content, an unreadable state file or the mere existence of the
// internal V2 state file counts as decided.
Service::AttemptState Service::ReadAttemptState(const std::string& currentSavePath, int& attempts) {
  attempts = 0;
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  const std::string statePath = GetMigrationStatePath(currentSavePath);
  if (files.Exists(Beside(currentSavePath, InternalV2MigrationStateFileName))) return AttemptState::Final;
  if (!files.Exists(statePath)) return AttemptState::NoState;
  std::string text;
  try {
    const ByteBuffer bytes = files.Read(statePath);
    text.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  } catch (const std::exception& e) {
    Log::Warning(std::string(kLogPrefix) + "无法读取旧档迁移状态，视为已决定：" + e.what());
    // Deciding for Final on a read error keeps an import that may already be settled from running
    // again.
    return AttemptState::Final;
  }
  // The leading newline ties the match to the start of a line. It works because TryWriteStateFile
  // puts the outcome on the second line, after "stateFormat=2".
  constexpr std::string_view kOutcome = "\noutcome=attempting|";
  const size_t at = text.find(kOutcome);
  if (at == std::string::npos) return AttemptState::Final;
  const size_t lineEnd = text.find('\n', at + 1);
  // at + 1 steps over the newline that belongs to the match; the cut at the next newline keeps the
  // time line out of the count.
  const std::string line = text.substr(at + 1, lineEnd == std::string::npos ? std::string::npos : lineEnd - at - 1);
  attempts = 1;
  // Searched from the end because the count is the last part of the line, after the source
  // description. In "outcome=attempting|source=S|attempt=2" the number starts 9 characters after
  // the mark and gives 2.
  if (const size_t mark = line.rfind("|attempt="); mark != std::string::npos) {
    try {
      // stoi throws on text without digits and on overflow. The lower limit of 1 keeps a stored
      // zero or negative number from looking like a first try.
      attempts = std::max(1, std::stoi(line.substr(mark + 9)));
    } catch (const std::exception&) {
      attempts = MaxImportAttempts;  // unreadable count: this start is the last try
    }
  }
  return AttemptState::Attempting;
}

// Removing the state file takes the import back to "no state", so the next start counts from 1
// again. The temporary conversion is not touched here.
void Service::PostponeMigration(const std::string& currentSavePath) {
  try {
    Nv1SaveFileSystem::Current().Remove(GetMigrationStatePath(currentSavePath));
  } catch (const std::exception& e) {
    // The attempting state stays: the next start resumes the import, within its bound.
    Log::Error(std::string(kLogPrefix) + "无法撤回旧档迁移尝试状态：" + e.what());
  }
}

// Checks a left-over temporary file instead of trusting that it exists. It must decode as a
// current container, parse as JSON and carry the conversion mark; a failure of any of these gives
// nullopt, and the caller goes on without it.
std::optional<std::string> Service::TryReadCompleteConversion(const std::string& currentSavePath) {
  const std::string temporary = GetMigrationTemporaryPath(currentSavePath);
  try {
    Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
    if (!files.Exists(temporary)) return std::nullopt;
    std::string text, error;
    bool isLegacyJson = false;
    if (!Nv1SaveCodec::TryDecode(files.Read(temporary), text, isLegacyJson, error) || isLegacyJson)
      return std::nullopt;
    const nlohmann::ordered_json doc = nlohmann::ordered_json::parse(text);
    const auto mark = doc.find(std::string(GameData::LEGACY_SAVE_CONVERTED_KEY));
    // Compares JSON values, so the mark has to be the boolean true; a number 1 or a string does
    // not count.
    if (mark == doc.end() || *mark != true) return std::nullopt;
    return text;
  } catch (const std::exception&) {
    return std::nullopt;  // not complete: converted again
  }
}

// To be called once the loader has read the converted save. For a result other than Prepared there
// is nothing to settle and it returns true. On false the state still reads "attempting", so the
// next start takes the import up again.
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

// The counterpart of MarkMigrationCompleted for a converted save that the loader could not read.
// It records a final failure, so the same conversion is not repeated at each start.
void Service::MarkMigrationReadFailed(const std::string& currentSavePath, const Nv1LegacySaveMigrationResult& result,
                                      const std::string& loadError) {
  if (result.Status != Nv1LegacySaveMigrationStatus::Prepared) return;
  RecordMigrationFailure(currentSavePath, result.SourceDescription.value_or(""), "read-current",
                         loadError.empty() ? std::string("迁移后的 Vireo 正式档未能完整读回。")
                                           : "迁移后的 Vireo 正式档未能完整读回：" + loadError);
}

// Leaves a state that ReadAttemptState treats as final. Without it, the next start could find the
// old save still there and bring back what the player had removed.
bool Service::TryMarkSaveRemoved(const std::string& currentSavePath, std::string& errorMessage) {
  return TryWriteMigrationState(currentSavePath, "removed-by-player", errorMessage);
}

// Clears unfinished work only. The state file itself stays, because removing it would reopen the
// decision.
void Service::DeleteTemporaryArtifacts(const std::string& currentSavePath) {
  DeleteFileIfExists(GetMigrationTemporaryPath(currentSavePath));
  DeleteFileIfExists(GetIosJsonTemporaryPath(currentSavePath));
  DeleteFileIfExists(GetMigrationStatePath(currentSavePath) + std::string(StateTemporarySuffix));
}

// ---- the steps --------------------------------------------------------------------------------

std::optional<Service::LegacySaveSource> Service::TryFindLegacySource(std::string& errorMessage) {
  // Has three results: a source, nullopt with an empty message when there is no file, and nullopt
  // with a message when the place could not be determined or tested. The caller depends on the
  // message to tell the last two apart.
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

// Writes to a second file and renames it over the state, so a reader meets the old or the new
// outcome and not a partial one. This needs Rename to replace an existing file, as later outcomes
// overwrite the attempt note.
bool Service::TryWriteStateFile(const std::string& statePath, const std::string& outcome, std::string& errorMessage) {
  errorMessage.clear();
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  const std::string temporary = statePath + std::string(StateTemporarySuffix);
  bool written = false;
  try {
    const fs::path directory = fs::path(statePath).parent_path();
    if (!directory.empty()) files.CreateDirectory(directory.string());
    if (files.Exists(temporary)) files.Remove(temporary);
    // ReadAttemptState depends on this layout: the outcome has a line of its own and is not the
    // first.
    const std::string text = "stateFormat=2\noutcome=" + outcome + "\nutc=" + UtcNowRoundTrip() + "\n";
    files.WriteAtomic(temporary, AsBytes(text));
    files.Rename(temporary, statePath);
    written = true;
  } catch (const std::exception& e) {
    errorMessage = std::string("写入旧档迁移状态失败：") + e.what();
  }
  // After a successful rename nothing is left under this name; the call matters when a step above
  // failed.
  DeleteFileIfExists(temporary);
  return written;
}

// The loader's own test, candidate by candidate in its order: a file counts as a current save
// only when the loader would load it, so a save it refuses never blocks the import for good.
Service::CurrentSave Service::TryFindValidCurrentSave(const std::string& currentSavePath,
                                                     std::string& validCurrentPath) {
  // A candidate that loads wins even if an earlier one could not be read: an unreadable main file
  // with a loadable ".bak" gives Readable and the ".bak" path. Unknown is returned only when none
  // loads and at least one could not be read.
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
        // Keeps the first unread path, which the caller names in its log. A later candidate that
        // loads replaces it.
        if (!unknown) validCurrentPath = path;
        unknown = true;
        break;
      case GameData::CandidateProbe::Refused: break;
    }
  }
  return unknown ? CurrentSave::Unknown : CurrentSave::NoneReadable;
}

bool Service::TryConvertLegacySource(const LegacySaveSource& source, std::string& currentJson,
                                     std::string& errorMessage, bool& isReadFailure) {
  // Set to true only where a later start may do better. The caller postpones in that case and
  // treats each other failure as final.
  isReadFailure = false;
  if (source.Kind == Nv1LegacySaveKind::IosArchive) {
    errorMessage = "当前平台不支持 iOS NSKeyedArchiver 迁移。";
    return false;
  }
  ByteBuffer bytes;
  // The narrower handler has to stand first, since the general one would catch InvalidDataError
  // too and turn a lasting refusal into a retry.
  try {
    bytes = Nv1SaveFileSystem::Current().Read(source.Path);
  } catch (const InvalidDataError& e) {
    errorMessage = std::string("读取 Android 旧 JS 存档失败：") + e.what();  // refused by its size
    return false;
  } catch (const std::exception& e) {
    errorMessage = std::string("读取 Android 旧 JS 存档失败：") + e.what();
    isReadFailure = true;
    return false;
  }
  std::string legacyJson;
  // Decoding and converting fill the same message, and both leave isReadFailure false, so a
  // refusal by either is final.
  if (!Nv1LegacyJsSaveCodec::TryDecode(bytes, legacyJson, errorMessage)) return false;
  return Nv1LegacyJsSaveConverter::TryConvert(legacyJson, currentJson, errorMessage);
}

bool Service::TryAddLegacyConversionMetadata(const std::string& currentJson, std::string& currentJsonWithOrigin,
                                             std::string& errorMessage) {
  try {
    // Parsed into an ordered document, so adding the mark leaves the order of the other keys as
    // the converter wrote it.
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

// Writes the container to the temporary file, reads it back and compares it before the save path
// is touched. A failure up to that point leaves whatever is at the save path as it was.
bool Service::TryCommitMigratedSave(const std::string& currentSavePath, const std::string& currentJson,
                                    std::string& errorMessage) {
  Nv1SaveFileSystem& files = Nv1SaveFileSystem::Current();
  const std::string temporary = GetMigrationTemporaryPath(currentSavePath);
  bool committed = false;
  try {
    const fs::path directory = fs::path(currentSavePath).parent_path();
    if (!directory.empty()) files.CreateDirectory(directory.string());
    // The text to commit is already in memory, even when it was read from this very file after an
    // interruption, so the leftover can be removed.
    if (files.Exists(temporary)) files.Remove(temporary);
    files.WriteAtomic(temporary, Nv1SaveCodec::Encode(currentJson));
    std::string readBack;
    bool isLegacyJson = false;
    // Decoding the written file proves that the container can be read; the comparison below proves
    // that it holds exactly the intended text.
    if (!Nv1SaveCodec::TryDecode(files.Read(temporary), readBack, isLegacyJson, errorMessage)) {
      errorMessage = "迁移认证容器回读失败：" + errorMessage;
    } else if (isLegacyJson || readBack != currentJson) {
      errorMessage = "迁移认证容器回读内容与待提交 JSON 不一致。";
    } else {
      // Whatever is at the save path now did not load (the current-save test found none): it is
      // kept aside as the save storage keeps every file it cannot read, never overwritten.
      if (files.Exists(currentSavePath)) GameData::MoveAsideUnreadable(currentSavePath);
      // Comes last, so that the save path receives only a verified file. If the process stops just
      // before it, the complete temporary file remains and the next start can commit it.
      files.Rename(temporary, currentSavePath);
      committed = true;
    }
  } catch (const std::exception& e) {
    errorMessage = std::string("提交迁移后的认证存档失败：") + e.what();
  }
  // After a commit the name is already free; after a failure this discards the rejected file.
  DeleteFileIfExists(temporary);
  return committed;
}

// Makes a failure final by writing for instance "failed|phase=convert|source=S", which
// ReadAttemptState reads as decided. The returned result carries the same message for the caller.
Nv1LegacySaveMigrationResult Service::RecordMigrationFailure(const std::string& currentSavePath,
                                                             const std::string& sourceDescription,
                                                             const std::string& failurePhase,
                                                             const std::string& failureMessage) {
  std::string message = failureMessage;
  std::string error;
  // If the state cannot be written, the failure is not final on disk. The temporary file is then
  // kept, because the next start may still take it up, and the message gains the second error.
  if (!TryWriteMigrationState(currentSavePath, "failed|phase=" + failurePhase + "|source=" + sourceDescription, error)) {
    message += "；失败状态写入失败：" + error;
  } else {
    // Decided for good: nothing will take up what a cut-short try left.
    DeleteFileIfExists(GetMigrationTemporaryPath(currentSavePath));
  }
  Log::Error(std::string(kLogPrefix) + "旧档迁移失败，原档保持不变且该设备以后安装新版本也不再自动重试：phase=" +
             failurePhase + ", source=" + sourceDescription + ", error=" + message);
  return Nv1LegacySaveMigrationResult::Failed(sourceDescription, message);
}

// Errors are logged and swallowed, because clean-up must not change the outcome of an import that
// is already decided.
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
  // Judges a candidate by its first bytes only, without parsing it. It returns true for a binary
  // property list or the start of an XML one, and otherwise gives a reason.
  errorMessage.clear();
  ByteBuffer bytes;
  try {
    bytes = Nv1SaveFileSystem::Current().Read(candidatePath);
  } catch (const std::exception& e) {
    errorMessage = std::string("读取 iOS 旧档候选失败：") + e.what();
    return false;
  }
  // Sixteen bytes are enough for the tests below. For XML without a byte order mark they leave
  // room for up to 11 white-space characters before "<?xml".
  if (bytes.size() > 16) bytes.resize(16);
  // Eight bytes is the length of "bplist00", the longest signature tested.
  if (bytes.size() < 8) {
    errorMessage = "iOS 旧档候选长度不足：" + std::to_string(bytes.size()) + " 字节。";
    return false;
  }
  std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  if (head.starts_with("bplist00")) return true;
  // A UTF-8 byte order mark may precede XML text. The binary signature is tested before this, as
  // it has to stand at the very start.
  if (head.starts_with("\xEF\xBB\xBF")) head.remove_prefix(3);
  // For a head of nothing but white space the search returns npos. Taking the smaller of that and
  // the size removes the whole view instead of running past its end.
  head.remove_prefix(std::min(head.find_first_not_of(" \t\r\n"), head.size()));
  if (head.starts_with("<?xml") || head.starts_with("<plist")) return true;
  errorMessage = "iOS 旧档候选不是二进制或 XML plist。";
  return false;
}

// Gives the text for a bridge result from 1 to 6. Any other number, 0 included, is reported as
// unknown together with its value.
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
