/*
 * Keeps the scores and achievement progress still awaiting confirmation in one JSON file between
 * runs. Loading parses the whole text, skips entries that fail their type checks and returns a
 * separate value; saving writes a normalised copy of a whole value back, so a change means a load,
 * an edit and a save. When a load fails, the file is renamed out of the way. If the rename fails
 * too, the path is remembered for the rest of the process, saving checks it before writing, and a
 * later successful load clears it.
 */
#include "src/online/QxSNSGameCenterData.h"

#include <cstdint>
#include <exception>
#include <filesystem>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "src/app/FileHelper.h"

namespace nv1::game {

namespace {

using Json = nlohmann::ordered_json;

// The file this run found and could neither read nor move aside: never saved over.
std::string& UnreadableInPlace() {
  static std::string path;
  return path;
}

bool IsId(const Json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_string() && !it->get_ref<const std::string&>().empty();
}

bool IsNumber(const Json& entry, const char* key) {
  auto it = entry.find(key);
  return it != entry.end() && it->is_number();
}

// A score is a whole number that fits its field.
bool IsScore(const Json& entry) {
  auto it = entry.find("score");
  // A score written as 5.0 is parsed as a float and refused here, although its value is whole.
  if (it == entry.end() || !it->is_number_integer()) return false;
  // The parser stores non-negative integers as unsigned, so 9223372036854775808, one past
  // INT64_MAX, gets this far and is refused; get<int64_t>() would turn it into a negative score.
  return !it->is_number_unsigned() || it->get<uint64_t>() <= uint64_t(INT64_MAX);
}

std::vector<QxSNSLeaderboardInfo> ReadLeaderboard(const Json& list) {
  std::vector<QxSNSLeaderboardInfo> out;
  if (!list.is_array()) return out;
  for (const Json& e : list) {
    // The checks must come before the reads below: operator[] on a const object requires the key
    // to exist, and get on a wrong type throws, which would cost the whole file instead of this
    // one entry.
    if (!e.is_object() || !IsId(e, "playerID") || !IsId(e, "lbTitleId") || !IsScore(e)) continue;
    out.push_back({e["playerID"].get<std::string>(), e["lbTitleId"].get<std::string>(), e["score"].get<int64_t>()});
  }
  return out;
}

std::vector<QxSNSAchievementInfo> ReadAchievements(const Json& list) {
  std::vector<QxSNSAchievementInfo> out;
  if (!list.is_array()) return out;
  for (const Json& e : list) {
    // Progress may be stored as 50 or 50.5: integers and floats both pass, and get<double>()
    // converts either.
    if (!e.is_object() || !IsId(e, "playerID") || !IsId(e, "achTitleId") || !IsNumber(e, "percentComplete")) continue;
    out.push_back({e["playerID"].get<std::string>(), e["achTitleId"].get<std::string>(),
                   e["percentComplete"].get<double>()});
  }
  return out;
}

// Moves the unreadable file to the first free "<path>.unreadable[.N]"; remembers it as in place
// when that fails.
void SetAside(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (int n = 0; n < 1000; ++n) {
    const std::string target = path + ".unreadable" + (n == 0 ? std::string() : "." + std::to_string(n));
    // Taken names are skipped because a rename can replace an existing target. With ".unreadable"
    // and ".unreadable.1" present, n reaches 2 and the file becomes ".unreadable.2".
    if (fs::exists(target, ec)) continue;
    fs::rename(path, target, ec);
    if (!ec) {
      Log::Warning("[QxSNSGameCenterData] 无法读取的平台上报快照已另存为：" + target);
      return;
    }
    // Only a taken name leads to another try. A failed rename, like running out of the 1000 names,
    // falls through to remembering the path.
    break;
  }
  UnreadableInPlace() = path;
}

}  // namespace

// Only removes entries: the order of the rest is kept, and duplicates of one key are not merged.
void QxSNSGameCenterData::NormalizeCollections() {
  std::erase_if(mLeaderboard, [](const QxSNSLeaderboardInfo& e) { return e.playerID.empty() || e.lbTitleId.empty(); });
  std::erase_if(mAchievement, [](const QxSNSAchievementInfo& e) { return e.playerID.empty() || e.achTitleId.empty(); });
}

std::string QxSNSGameCenterData::GetGameCenterDataSavePath() {
  return (std::filesystem::path(Application::persistentDataPath()) / SaveFileName).string();
}

std::string QxSNSGameCenterData::ToJson(const QxSNSGameCenterData& data) {
  Json doc = Json::object();
  doc["mLeaderboard"] = Json::array();
  doc["mAchievement"] = Json::array();
  for (const auto& e : data.mLeaderboard)
    doc["mLeaderboard"].push_back(Json{{"playerID", e.playerID}, {"lbTitleId", e.lbTitleId}, {"score", e.score}});
  for (const auto& e : data.mAchievement)
    doc["mAchievement"].push_back(
        Json{{"playerID", e.playerID}, {"achTitleId", e.achTitleId}, {"percentComplete", e.percentComplete}});
  // dump throws on strings that are not valid UTF-8; SaveGameCenterData catches that and returns
  // false before the file is touched.
  return doc.dump();
}

std::optional<QxSNSGameCenterData> QxSNSGameCenterData::FromJson(const std::string& text) {
  const Json doc = Json::parse(text, nullptr, /*allow_exceptions=*/false);
  // With exceptions off, bad text comes back as a discarded value. The text "null" passes and
  // gives empty data, while "[]" or an empty file gives nothing.
  if (doc.is_discarded() || !(doc.is_object() || doc.is_null())) return std::nullopt;
  QxSNSGameCenterData data;
  if (doc.is_object()) {
    if (auto it = doc.find("mLeaderboard"); it != doc.end()) data.mLeaderboard = ReadLeaderboard(*it);
    if (auto it = doc.find("mAchievement"); it != doc.end()) data.mAchievement = ReadAchievements(*it);
  }
  return data;
}

QxSNSGameCenterData QxSNSGameCenterData::LoadGameCenterData() {
  const std::string path = GetGameCenterDataSavePath();
  if (!FileHelper::IsFileExists(path)) {
    QxSNSGameCenterData empty;
    // The result is not checked: the caller gets empty data even when the file could not be
    // created, and the save has logged the error itself.
    SaveGameCenterData(empty);
    return empty;
  }
  try {
    const ByteBuffer bytes = FileHelper::ReadData(path);
    auto data = FromJson(std::string(bytes.begin(), bytes.end()));
    // Thrown so that bad content takes the same path as a failed read: logged, then set aside.
    if (!data) throw std::runtime_error(path + ": not a JSON object");
    if (UnreadableInPlace() == path) UnreadableInPlace().clear();  // read now: it may be saved again
    data->NormalizeCollections();
    return *data;
  } catch (const std::exception& e) {
    Log::Error(std::string("[QxSNSGameCenterData] 读取平台上报快照失败：") + e.what());
    SetAside(path);
    return {};
  }
}

bool QxSNSGameCenterData::SaveGameCenterData(const QxSNSGameCenterData& data) {
  const std::string path = GetGameCenterDataSavePath();
  try {
    // The refusal lasts only while the unreadable file is still there; once it is gone, saving
    // works again. The throw is caught below, so a refusal is logged and returned as false just
    // like a failed write.
    if (!UnreadableInPlace().empty() && UnreadableInPlace() == path && FileHelper::IsFileExists(path))
      throw std::runtime_error(path + ": the file there could not be read in this run and is kept");
    QxSNSGameCenterData normalised = data;
    normalised.NormalizeCollections();
    const std::string text = ToJson(normalised);
    FileHelper::SaveDataWithBinaryModel(path, AsBytes(text));
    return true;
  } catch (const std::exception& e) {
    Log::Error(std::string("[QxSNSGameCenterData] 保存平台上报快照失败：") + e.what());
    return false;
  }
}

void QxSNSGameCenterData::ResetForTests() { UnreadableInPlace().clear(); }

}  // namespace nv1::game
