#include "engine/assets/AssetManifest.h"

#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/assets/PackagePath.h"
#include "engine/core/Errors.h"

namespace nv1 {

namespace {

using Json = nlohmann::ordered_json;

// The string under `key`, or an InvalidDataError naming where it was looked for.
template <class Document>
auto& StringAt(Document& object, const char* key, const std::string& where) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string())
    throw InvalidDataError("[AssetManifest] " + where + ": \"" + key + "\" must be a string");
  using Text = std::conditional_t<std::is_const_v<Document>, const std::string&, std::string&>;
  return it->template get_ref<Text>();
}

std::string RequireString(const Json& object, const char* key, const std::string& where) {
  return StringAt(object, key, where);
}

// The same, moved out of a document about to be dropped.
std::string TakeString(Json& object, const char* key, const std::string& where) {
  return std::move(StringAt(object, key, where));
}

}  // namespace

void AssetManifest::Validate(AssetEntry& entry) {
  entry.valid = true;
  entry.invalidReason.clear();
  if (!PackagePath::IsWellFormed(entry.path)) {
    entry.valid = false;
    entry.invalidReason = "malformed path";
  } else if (!PackagePath::IsWellFormed(entry.file)) {
    entry.valid = false;
    entry.invalidReason = "malformed file name";
  } else if (entry.kind.empty()) {
    entry.valid = false;
    entry.invalidReason = "no kind";
  }
}

void AssetManifest::Add(AssetEntry entry) {
  Validate(entry);
  auto it = index_.find(entry.path);
  if (it != index_.end()) {
    entries_[it->second] = std::move(entry);
    return;
  }
  index_.emplace(entry.path, entries_.size());
  entries_.push_back(std::move(entry));
}

const AssetEntry* AssetManifest::Find(std::string_view path) const {
  auto it = index_.find(std::string(path));
  if (it == index_.end()) return nullptr;
  const AssetEntry& entry = entries_[it->second];
  return entry.valid ? &entry : nullptr;
}

AssetManifest AssetManifest::Parse(std::string_view text, const std::string& sourceName, std::string_view format) {
  Json doc = Json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object())
    throw InvalidDataError("[AssetManifest] " + sourceName + ": not a JSON object");
  AssetManifest manifest{std::string(format)};
  if (RequireString(doc, "format", sourceName) != format)
    throw InvalidDataError("[AssetManifest] " + sourceName + ": format is not " + std::string(format));
  auto versionIt = doc.find("formatVersion");
  if (versionIt == doc.end() || !versionIt->is_number_integer() || versionIt->get<int>() != kFormatVersion)
    throw InvalidDataError("[AssetManifest] " + sourceName + ": unsupported formatVersion");
  if (format == kManifestFormat) {
    manifest.packageName_ = RequireString(doc, "package", sourceName);
    manifest.version_ = RequireString(doc, "version", sourceName);
    manifest.build_ = RequireString(doc, "build", sourceName);
    if (manifest.build_ != "offline" && manifest.build_ != "simulated")
      throw InvalidDataError("[AssetManifest] " + sourceName + ": unknown build \"" + manifest.build_ + "\"");
    if (auto it = doc.find("contentRoot"); it != doc.end()) {
      if (!it->is_string()) throw InvalidDataError("[AssetManifest] " + sourceName + ": \"contentRoot\" must be a string");
      manifest.contentRoot_ = it->get<std::string>();
    }
  }
  auto assetsIt = doc.find(format == kManifestFormat ? "assets" : "resources");
  if (assetsIt == doc.end() || !assetsIt->is_array())
    throw InvalidDataError("[AssetManifest] " + sourceName + ": the asset list is missing");
  size_t index = 0;
  // The document is dropped after this: each entry's import settings are moved out of it.
  for (Json& item : *assetsIt) {
    const std::string where = sourceName + " entry " + std::to_string(index++);
    if (!item.is_object()) throw InvalidDataError("[AssetManifest] " + where + ": not an object");
    AssetEntry entry;
    entry.path = TakeString(item, "path", where);
    entry.kind = TakeString(item, "kind", where);
    entry.file = TakeString(item, "file", where);
    if (auto it = item.find("root"); it != item.end()) {
      if (*it == "package") entry.root = AssetRoot::Package;
      else if (*it == "content") entry.root = AssetRoot::Content;
      else throw InvalidDataError("[AssetManifest] " + where + ": \"root\" must be \"package\" or \"content\"");
    }
    if (auto it = item.find("size"); it != item.end()) {
      if (!it->is_number_unsigned()) throw InvalidDataError("[AssetManifest] " + where + ": \"size\" must be a count of bytes");
      entry.size = it->get<uint64_t>();
    }
    if (auto it = item.find("hash"); it != item.end() && it->is_string()) entry.hash = std::move(it->get_ref<std::string&>());
    if (auto it = item.find("import"); it != item.end()) {
      if (!it->is_object()) throw InvalidDataError("[AssetManifest] " + where + ": \"import\" must be an object");
      entry.import = std::move(*it);
    }
    manifest.Add(std::move(entry));
  }
  return manifest;
}

std::string AssetManifest::ToJson() const {
  Json doc = Json::object();
  doc["format"] = format_;
  doc["formatVersion"] = kFormatVersion;
  const bool isManifest = format_ == kManifestFormat;
  if (isManifest) {
    doc["package"] = packageName_;
    doc["version"] = version_;
    doc["build"] = build_;
    if (!contentRoot_.empty()) doc["contentRoot"] = contentRoot_;
  }
  Json list = Json::array();
  for (const AssetEntry& entry : entries_) {
    Json item = Json::object();
    item["path"] = entry.path;
    item["kind"] = entry.kind;
    item["root"] = entry.root == AssetRoot::Package ? "package" : "content";
    item["file"] = entry.file;
    item["size"] = entry.size;
    if (!entry.hash.empty()) item["hash"] = entry.hash;
    if (!entry.import.empty()) item["import"] = entry.import;
    list.push_back(std::move(item));
  }
  doc[isManifest ? "assets" : "resources"] = std::move(list);
  return doc.dump(1, '\t') + "\n";
}

namespace {

constexpr uint64_t kFnvOffset = 0xcbf29ce484222325ull, kFnvPrime = 0x100000001b3ull;

std::string HashText(const char* prefix, uint64_t h) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%s%016llx", prefix, static_cast<unsigned long long>(h));
  return buf;
}

uint64_t Fnv1a64(std::string_view bytes) {
  uint64_t h = kFnvOffset;
  for (unsigned char c : bytes) {
    h ^= c;
    h *= kFnvPrime;
  }
  return h;
}

inline uint64_t Rotl(uint64_t x, int r) { return x << r | x >> (64 - r); }
// Every step is a bijection of the lane for a fixed word, so a changed word changes the lane.
inline uint64_t Step(uint64_t lane, uint64_t word) { return Rotl((lane ^ word) * kFnvPrime, 29); }

uint64_t Words64(std::string_view bytes) {
  uint64_t lanes[4] = {kFnvOffset, kFnvOffset ^ 1, kFnvOffset ^ 2, kFnvOffset ^ 3};
  const char* p = bytes.data();
  size_t n = bytes.size();
  for (; n >= 32; p += 32, n -= 32) {
    for (int i = 0; i < 4; ++i) {
      uint64_t w;
      std::memcpy(&w, p + 8 * i, 8);
      lanes[i] = Step(lanes[i], w);
    }
  }
  uint64_t h = uint64_t(bytes.size());
  for (uint64_t lane : lanes) h = Step(h, lane);
  for (; n > 0; ++p, --n) h = (h ^ static_cast<unsigned char>(*p)) * kFnvPrime;
  // splitmix64's finaliser, so nearby inputs land far apart.
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  return h ^ (h >> 31);
}

constexpr std::string_view kWordsPrefix = "nv1w64:", kFnvPrefix = "fnv1a64:";

}  // namespace

std::string AssetManifest::HashBytes(std::string_view bytes) { return HashText(kWordsPrefix.data(), Words64(bytes)); }

bool AssetManifest::HashMatches(std::string_view recorded, std::string_view bytes) {
  if (recorded.starts_with(kWordsPrefix)) return recorded == HashBytes(bytes);
  if (recorded.starts_with(kFnvPrefix)) return recorded == HashText(kFnvPrefix.data(), Fnv1a64(bytes));
  return false;
}

}  // namespace nv1
