/*
 * Keeps typed key-value settings in one process-wide SettingsState and moves them to and from a
 * JSON file. Open points that state at a folder and fills the map through ReadWhole and FromJson;
 * until it has been given a folder, Save has nowhere to write. Getters and setters touch only the
 * map in memory, and a change raises the dirty flag. Save turns the map into text with ToJson and
 * replaces the file only while dirty is set and keepFile is not. Both flags belong to the folder
 * opened last, so Open resets them together with the values.
 */
#include "engine/core/StoredSettings.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <variant>

#include "engine/core/AtomicFile.h"
#include "engine/core/Log.h"

namespace nv1 {
namespace {

using Value = std::variant<int, float, std::string>;

// dirty means that values differ from what the file is known to hold: Set and the delete methods
// raise it, Open and a successful Save clear it. An empty directory means that no folder was
// opened.
struct SettingsState {
  std::filesystem::path directory;
  std::map<std::string, Value> values;
  bool dirty = false;
  // A file that could neither be read nor set aside is never written over in this run.
  bool keepFile = false;
};

// Allocated once and never deleted, so the settings stay usable by code that runs during static
// destruction at exit.
SettingsState& State() {
  static SettingsState* state = new SettingsState;
  return *state;
}

std::filesystem::path FilePath() { return State().directory / StoredSettings::kFileName; }

// JSON has no NaN or infinities; they are written by name.
const char* NonFiniteName(float f) { return std::isnan(f) ? "nan" : f > 0 ? "inf" : "-inf"; }
// The reverse of NonFiniteName. Other names give nullopt, which makes FromJson reject the entry
// instead of inventing a number.
std::optional<float> NonFiniteValue(const std::string& name) {
  if (name == "nan") return std::numeric_limits<float>::quiet_NaN();
  if (name == "inf") return std::numeric_limits<float>::infinity();
  if (name == "-inf") return -std::numeric_limits<float>::infinity();
  return std::nullopt;
}

// Each value keeps its type: {"key": {"int": 3}}, {"key": {"float": 0.5}}, {"key": {"string": "EN"}}.
nlohmann::json ToJson(const std::map<std::string, Value>& values) {
  // Starts as an object so that an empty map is written as {} and not as null, which FromJson
  // would refuse on the next run.
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : values) {
    if (const int* i = std::get_if<int>(&value))
      doc[key] = {{"int", *i}};
    else if (const float* f = std::get_if<float>(&value))
      doc[key] = {{"float", std::isfinite(*f) ? nlohmann::json(*f) : nlohmann::json(NonFiniteName(*f))}};
    else
      doc[key] = {{"string", std::get<std::string>(value)}};
  }
  return doc;
}

// Throws for a document that is not in the form above.
std::map<std::string, Value> FromJson(const nlohmann::json& doc) {
  if (!doc.is_object()) throw std::runtime_error("the top level is not an object");
  std::map<std::string, Value> out;
  for (const auto& [key, entry] : doc.items()) {
    // Exactly one member is required, so an entry such as {"int": 3, "float": 0.5} is refused
    // rather than one type being picked silently.
    if (!entry.is_object() || entry.size() != 1) throw std::runtime_error("entry \"" + key + "\" is malformed");
    if (entry.contains("int") && entry["int"].is_number_integer()) {
      // Only JSON integers come here; {"int": 3.5} matches no branch and ends in the throw below.
      out[key] = entry["int"].get<int>();
    } else if (entry.contains("float") && entry["float"].is_number()) {
      // is_number also accepts integers, so a hand-written {"float": 1} loads as 1.0f.
      out[key] = entry["float"].get<float>();
    } else if (entry.contains("float") && entry["float"].is_string() && NonFiniteValue(entry["float"].get<std::string>())) {
      out[key] = *NonFiniteValue(entry["float"].get<std::string>());
    } else if (entry.contains("string") && entry["string"].is_string()) {
      out[key] = entry["string"].get<std::string>();
    } else {
      throw std::runtime_error("entry \"" + key + "\" has no value of a known type");
    }
  }
  return out;
}

// T must be one of the types in Value. get_if gives null when another type is stored, and nothing
// is converted: an int 3 asked for as float yields defaultValue, not 3.0.
template <class T>
T Get(const std::string& key, T defaultValue) {
  auto& values = State().values;
  auto it = values.find(key);
  if (it == values.end()) return defaultValue;
  if (const T* v = std::get_if<T>(&it->second)) return *v;
  return defaultValue;
}

void Set(const std::string& key, Value value) {
  SettingsState& s = State();
  auto it = s.values.find(key);
  // Storing an equal value leaves dirty alone, which spares a write on the next Save. Variants
  // compare their type first, so replacing int 1 with float 1.0 counts as a change. NaN is unequal
  // to itself, so setting it again marks the settings dirty each time.
  if (it != s.values.end() && it->second == value) return;
  s.values[key] = std::move(value);
  s.dirty = true;
}

}  // namespace

namespace {

// The first of "<file>.damaged", "<file>.damaged.2", ... that is free, so no earlier copy is lost.
std::filesystem::path FreeAsideName(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path aside = path;
  aside += ".damaged";
  // symlink_status does not follow links, so even a dangling link counts as a taken name. With
  // ".damaged" and ".damaged.2" present, the loop body runs for n = 2 and n = 3, and ".damaged.3"
  // is returned.
  for (int n = 2; std::filesystem::symlink_status(aside, ec).type() != std::filesystem::file_type::not_found; ++n) {
    aside = path;
    aside += ".damaged." + std::to_string(n);
  }
  return aside;
}

// The file's text, or nothing with the reason when it cannot be read.
std::optional<std::string> ReadWhole(const std::filesystem::path& path, std::string& reason) {
  std::error_code ec;
  // Checked before opening because on Linux a folder can be opened for reading, and the failure
  // would show only later. With no error code set, the path exists as something other than a
  // regular file.
  if (!std::filesystem::is_regular_file(path, ec)) {
    reason = ec ? ec.message() : "it is not a file";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    reason = std::strerror(errno);
    return std::nullopt;
  }
  std::stringstream text;
  text << in.rdbuf();
  if (in.bad()) {
    reason = "a read failed";
    return std::nullopt;
  }
  // An empty file gives an empty string, not nullopt. Parsing that string throws in Open, so the
  // file is handled as damaged rather than unreadable.
  return text.str();
}

}  // namespace

// Everything is reset before the file is looked at, so changes not yet saved for an earlier folder
// are dropped; call Save first to keep them.
void StoredSettings::Open(const std::string& directory) {
  SettingsState& s = State();
  s.directory = directory;
  s.values.clear();
  s.dirty = false;
  s.keepFile = false;
  std::filesystem::path path = FilePath();
  std::error_code ec;
  // No file is the normal first run: no error is logged and keepFile stays false, so Save may
  // create it. A dangling link does not count as missing here.
  if (std::filesystem::symlink_status(path, ec).type() == std::filesystem::file_type::not_found) return;
  std::string reason;
  std::optional<std::string> text = ReadWhole(path, reason);
  if (!text) {
    // Not damage: the file may be whole and only out of reach, so it stays where it is.
    s.keepFile = true;
    Log::Error("Stored settings file " + path.string() + " cannot be read (" + reason +
               "); the settings start empty and are not saved over it in this run.");
    return;
  }
  try {
    // FromJson builds a complete map before the assignment, so one malformed entry rejects the
    // whole file and never leaves half of it loaded.
    s.values = FromJson(nlohmann::json::parse(*text));
  } catch (const std::exception& e) {
    s.values.clear();
    const std::filesystem::path aside = FreeAsideName(path);
    // Moving the file frees its name, so a later Save can write a fresh one. If the move fails,
    // keepFile protects the damaged original instead.
    std::filesystem::rename(path, aside, ec);
    if (ec) {
      s.keepFile = true;
      Log::Error(std::string("Stored settings file is damaged (") + e.what() + ") and could not be moved aside to " +
                 aside.string() + " (" + ec.message() +
                 "); the settings start empty and are not saved over it in this run.");
    } else {
      Log::Error(std::string("Stored settings file is damaged (") + e.what() + "); it was moved to " +
                 aside.string() + " and the settings start empty.");
    }
  }
}

void StoredSettings::SetInt(const std::string& key, int value) { Set(key, value); }
void StoredSettings::SetFloat(const std::string& key, float value) { Set(key, value); }
void StoredSettings::SetString(const std::string& key, const std::string& value) { Set(key, value); }
int StoredSettings::GetInt(const std::string& key, int defaultValue) { return Get<int>(key, defaultValue); }
float StoredSettings::GetFloat(const std::string& key, float defaultValue) { return Get<float>(key, defaultValue); }
std::string StoredSettings::GetString(const std::string& key, const std::string& defaultValue) {
  return Get<std::string>(key, defaultValue);
}
bool StoredSettings::HasKey(const std::string& key) { return State().values.count(key) > 0; }

void StoredSettings::DeleteKey(const std::string& key) {
  // Deleting a key that is not there changes nothing and so does not cause a write.
  if (State().values.erase(key) > 0) State().dirty = true;
}

void StoredSettings::DeleteAll() {
  SettingsState& s = State();
  if (s.values.empty()) return;
  s.values.clear();
  s.dirty = true;
}

// The order of the checks decides the result: with nothing changed it returns true even when
// keepFile is set, and only a real change that cannot be written makes it false.
bool StoredSettings::Save() {
  SettingsState& s = State();
  if (s.directory.empty()) return false;
  if (!s.dirty) return true;
  if (s.keepFile) return false;  // said once, when it was opened
  std::error_code ec;
  // Open accepts a folder that does not exist yet; it is created here, at the first save that has
  // something to write.
  std::filesystem::create_directories(s.directory, ec);
  const std::string text = ToJson(s.values).dump(2);
  // Owner-only: a game keeps sign-in values among its settings.
  if (auto failure = AtomicFile::Replace(FilePath(),
                                         {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()},
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_write)) {
    Log::Error("Stored settings could not be saved to " + FilePath().string() + ": " + std::strerror(failure->error));
    return false;
  }
  // Cleared only after the replacement succeeded, so a failed save leaves the changes pending and
  // the next call tries again.
  s.dirty = false;
  return true;
}

// Also clears dirty and keepFile, so unsaved changes are lost and Save returns false until the
// next Open.
void StoredSettings::ResetForTests() { State() = SettingsState{}; }

}  // namespace nv1
