#pragma once
// The one-time import of the earlier edition's save. On the first start that finds the earlier
// file, its progress is decoded (Nv1LegacyJsSaveCodec), converted (Nv1LegacyJsSaveConverter) and
// written as the current save; a state file beside the save records that the import was tried,
// and once it exists the import never runs again, whatever its outcome. The earlier file itself
// is never changed or deleted, and a current save that loads always wins over it.
//
// The player-state loader drives it (GameData::LoadGameData): PrepareMigration before it reads
// any save, then MarkMigrationCompleted or MarkMigrationReadFailed after its own load of the save
// file. Deleting the save (GameData::RemoveGameData) marks the state file first.
//
// Where the earlier file is looked for: on this platform a folder stands in for the Android
// application's internal files directory: the setting NV1_LEGACY_SAVE_DIRECTORY when it is set,
// else "<data dir>/legacy". Every file operation goes through Nv1SaveFileSystem.
#include <optional>
#include <string>
#include <string_view>

namespace nv1::game {

enum class Nv1LegacySaveKind { AndroidJs = 0, IosArchive = 1 };

enum class Nv1LegacySaveMigrationStatus {
  None = 0,      // nothing imported this time
  Prepared = 1,  // an imported save was written and waits to be loaded
  Failed = 2,
};

class Nv1LegacySaveMigrationResult {
 public:
  static Nv1LegacySaveMigrationResult None() { return {Nv1LegacySaveMigrationStatus::None, std::nullopt, std::nullopt}; }
  static Nv1LegacySaveMigrationResult Prepared(std::string sourceDescription) {
    return {Nv1LegacySaveMigrationStatus::Prepared, std::move(sourceDescription), std::nullopt};
  }
  static Nv1LegacySaveMigrationResult Failed(std::string sourceDescription, std::string errorMessage) {
    return {Nv1LegacySaveMigrationStatus::Failed, std::move(sourceDescription), std::move(errorMessage)};
  }

  const Nv1LegacySaveMigrationStatus Status;
  const std::optional<std::string> SourceDescription;
  const std::optional<std::string> ErrorMessage;

 private:
  Nv1LegacySaveMigrationResult(Nv1LegacySaveMigrationStatus status, std::optional<std::string> source,
                               std::optional<std::string> error)
      : Status(status), SourceDescription(std::move(source)), ErrorMessage(std::move(error)) {}
};

class Nv1LegacySaveMigrationService {
 public:
  static constexpr std::string_view PermanentMigrationStateFileName = "nv1_legacy_save_attempted.state";
  // An earlier internal version's state file: it counts like ours and is never written or deleted.
  static constexpr std::string_view InternalV2MigrationStateFileName = "nv1_legacy_save_migration_v2.state";
  static constexpr std::string_view StateTemporarySuffix = ".tmp";
  static constexpr std::string_view MigrationTemporaryFileName = "gunsaveslot.legacy-migration.tmp";
  static constexpr std::string_view IosJsonTemporaryFileName = "gunsaveslot.legacy-ios.json.tmp";
  static constexpr std::string_view AndroidLegacySaveFileName = "nvsd.json";
  static constexpr std::string_view LegacySaveDirectorySetting = "NV1_LEGACY_SAVE_DIRECTORY";
  static constexpr std::string_view LegacyDirectoryName = "legacy";

  static constexpr std::string_view AndroidSourceDescription = "Android Cocos/JS nvsd.json";
  static constexpr std::string_view UnknownSourceDescription = "平台旧档";
  // Starts in which an import under way may begin before it is given up (phase "interrupted").
  static constexpr int MaxImportAttempts = 3;

  struct LegacySaveSource {
    LegacySaveSource(Nv1LegacySaveKind kind, std::string path, std::string description)
        : Kind(kind), Path(std::move(path)), Description(std::move(description)) {}
    const Nv1LegacySaveKind Kind;
    const std::string Path;
    const std::string Description;
  };

  // Before the loader reads any save. Never raises for a failure of its own: a failure is logged,
  // recorded in the state file and returned as Failed.
  static Nv1LegacySaveMigrationResult PrepareMigration(const std::string& currentSavePath);
  // After the file at currentSavePath itself loaded: records "completed" for a Prepared result.
  static bool MarkMigrationCompleted(const std::string& currentSavePath, const Nv1LegacySaveMigrationResult& result,
                                     std::string& errorMessage);
  // After the file at currentSavePath existed but did not load: "failed" with phase
  // "read-current" for a Prepared result.
  static void MarkMigrationReadFailed(const std::string& currentSavePath, const Nv1LegacySaveMigrationResult& result,
                                      const std::string& loadError);
  // Before the player's save is deleted; false cancels the deletion.
  static bool TryMarkSaveRemoved(const std::string& currentSavePath, std::string& errorMessage);
  // After the save files were deleted: the import's temporary files (the state file stays).
  static void DeleteTemporaryArtifacts(const std::string& currentSavePath);

  // The folder the earlier file is looked for in (see the top); empty when none is known.
  static std::string GetLegacySaveDirectory();
  static std::string GetMigrationStatePath(const std::string& currentSavePath);
  static std::string GetMigrationTemporaryPath(const std::string& currentSavePath);
  static std::string GetIosJsonTemporaryPath(const std::string& currentSavePath);

  // The iOS archive has no converter on this platform; its candidate test and the messages of
  // the native converter's result codes are kept for the texts they define.
  static bool IsPotentialIosArchive(const std::string& candidatePath, std::string& errorMessage);
  static std::string GetIosBridgeError(int nativeResult);

 private:
  static Nv1LegacySaveMigrationResult PrepareMigrationInternal(const std::string& currentSavePath);
  // What the state file says. An import that was under way when the process ended ("attempting")
  // is tried again, up to MaxImportAttempts starts in all; a state file that exists but cannot
  // be read counts as final, so an import never runs twice.
  enum class AttemptState { NoState, Attempting, Final };
  static AttemptState ReadAttemptState(const std::string& currentSavePath, int& attempts);
  // Withdraws the attempting state after a failure that may pass (a read error), so the next
  // start tries again from the beginning; the earlier file was not touched.
  static void PostponeMigration(const std::string& currentSavePath);
  // The converted document of an interrupted import's temporary file, when it is complete: a
  // container that decodes to an object marked as converted.
  static std::optional<std::string> TryReadCompleteConversion(const std::string& currentSavePath);
  static std::optional<LegacySaveSource> TryFindLegacySource(std::string& errorMessage);
  static bool TryWriteMigrationState(const std::string& currentSavePath, const std::string& outcome,
                                     std::string& errorMessage);
  static bool TryWriteStateFile(const std::string& statePath, const std::string& outcome, std::string& errorMessage);
  enum class CurrentSave { Readable, NoneReadable, Unknown };
  static CurrentSave TryFindValidCurrentSave(const std::string& currentSavePath, std::string& validCurrentPath);
  // isReadFailure: the earlier file could not be read (an error that may pass).
  static bool TryConvertLegacySource(const LegacySaveSource& source, std::string& currentJson, std::string& errorMessage,
                                     bool& isReadFailure);
  static bool TryAddLegacyConversionMetadata(const std::string& currentJson, std::string& currentJsonWithOrigin,
                                             std::string& errorMessage);
  static bool TryCommitMigratedSave(const std::string& currentSavePath, const std::string& currentJson,
                                    std::string& errorMessage);
  static Nv1LegacySaveMigrationResult RecordMigrationFailure(const std::string& currentSavePath,
                                                             const std::string& sourceDescription,
                                                             const std::string& failurePhase,
                                                             const std::string& failureMessage);
  static void DeleteFileIfExists(const std::string& path);
};

}  // namespace nv1::game
