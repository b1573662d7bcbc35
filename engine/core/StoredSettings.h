#pragma once
// Stored settings: int, float and string values by key, kept across runs in one JSON file of
// the data folder ("stored_settings.json"). A value read as another type than it was stored as
// reads as the default. Changes stay in memory until Save (the quit path saves too); Save
// writes a temporary file, flushes it to disk and renames it over the old one, so a crash
// mid-write leaves the previous settings whole. A damaged file is set aside as
// "stored_settings.json.damaged" (".damaged.2", ... when that name is taken) with an error
// logged, and the settings start empty. A file that cannot be read (no permission, a folder in
// its place), or a damaged one that cannot be set aside, stays untouched: the settings start
// empty and Save does not write over it in that run.
#include <string>

namespace nv1 {

class StoredSettings {
 public:
  static constexpr const char* kFileName = "stored_settings.json";

  // Reads the file in that folder (none yet: empty settings) and saves there from now on.
  static void Open(const std::string& directory);

  static void SetInt(const std::string& key, int value);
  static void SetFloat(const std::string& key, float value);
  static void SetString(const std::string& key, const std::string& value);
  static int GetInt(const std::string& key, int defaultValue = 0);
  static float GetFloat(const std::string& key, float defaultValue = 0.0f);
  static std::string GetString(const std::string& key, const std::string& defaultValue = "");
  static bool HasKey(const std::string& key);
  static void DeleteKey(const std::string& key);
  static void DeleteAll();

  // Writes the settings when they changed since the last save. False (with an error logged)
  // when the file cannot be written; without a folder there is nothing to write to and it
  // returns false quietly.
  static bool Save();

  // Forgets the folder and every value (tests).
  static void ResetForTests();
};

}  // namespace nv1
