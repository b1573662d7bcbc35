#include "engine/assets/AssetManifest.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "engine/assets/PackagePath.h"
#include "engine/core/Errors.h"
#include "engine/platform/JsonReader.h"

namespace nv1 {

namespace {

using Json = nlohmann::ordered_json;

// A member's value as read. Members are checked once their object is complete, in a fixed
// order, because a repeated key counts with its last value and a syntax error anywhere in the
// text is reported before anything a complete document would be checked for.
struct Member {
  bool present = false;
  JsonReader::Type type = JsonReader::Type::Null;
  std::string text;            // strings
  JsonReader::Number number;   // numbers
  Json object;                 // objects, where they are kept

  void Read(JsonReader& reader, bool keepObject = false) {
    present = true;
    type = reader.Peek();
    if (type == JsonReader::Type::String) text.assign(reader.String());
    else if (type == JsonReader::Type::Number) number = reader.ReadNumber();
    else if (type == JsonReader::Type::Object && keepObject) object = reader.Value();
    else reader.Skip();
  }
  bool IsString() const { return present && type == JsonReader::Type::String; }
};

struct EntryMembers {
  Member path, kind, file, root, size, hash, import;
};

// The entry's fields, or the first rule it breaks (the checks of the entry in their order).
std::string TakeEntry(EntryMembers& m, AssetEntry& entry) {
  const std::pair<const Member*, const char*> strings[] = {{&m.path, "path"}, {&m.kind, "kind"}, {&m.file, "file"}};
  for (const auto& [member, key] : strings)
    if (!member->IsString()) return "\"" + std::string(key) + "\" must be a string";
  entry.path = std::move(m.path.text);
  entry.kind = std::move(m.kind.text);
  entry.file = std::move(m.file.text);
  if (m.root.present) {
    if (m.root.IsString() && m.root.text == "package") entry.root = AssetRoot::Package;
    else if (m.root.IsString() && m.root.text == "content") entry.root = AssetRoot::Content;
    else return "\"root\" must be \"package\" or \"content\"";
  }
  if (m.size.present) {
    if (m.size.type != JsonReader::Type::Number || m.size.number.kind != JsonReader::Number::Kind::Unsigned)
      return "\"size\" must be a count of bytes";
    entry.size = m.size.number.unsignedValue;
  }
  if (m.hash.IsString()) entry.hash = std::move(m.hash.text);
  if (m.import.present) {
    if (m.import.type != JsonReader::Type::Object) return "\"import\" must be an object";
    entry.import = std::move(m.import.object);
  }
  return {};
}

// What the reader collected of the whole document.
struct DocumentMembers {
  Member format, formatVersion, package, version, build, contentRoot;
  bool listSeen = false, listIsArray = false;
  std::vector<AssetEntry> entries;
  // The first entry that breaks a rule: its index and the rule.
  size_t badEntry = 0;
  std::string badEntryReason;
};

// `textSize` is the whole document's.
void ReadList(JsonReader& reader, DocumentMembers& doc, size_t textSize) {
  // A repeated list replaces the one before, as a repeated key of a document would.
  doc.listSeen = true;
  doc.listIsArray = reader.Peek() == JsonReader::Type::Array;
  doc.entries.clear();
  doc.badEntryReason.clear();
  if (!doc.listIsArray) {
    reader.Skip();
    return;
  }
  // Entries are some 250 bytes of text each: room for them all at once, not by doubling.
  doc.entries.reserve(textSize / 200 + 16);
  JsonReader::Elements items(reader);
  for (size_t index = 0; items.Next(); ++index) {
    // After a bad entry the rest is only checked for syntax.
    if (!doc.badEntryReason.empty()) {
      reader.Skip();
      continue;
    }
    if (reader.Peek() != JsonReader::Type::Object) {
      doc.badEntry = index;
      doc.badEntryReason = "not an object";
      reader.Skip();
      continue;
    }
    EntryMembers m;
    JsonReader::Members members(reader);
    for (std::string_view key; members.Next(key);) {
      if (key == "path") m.path.Read(reader);
      else if (key == "kind") m.kind.Read(reader);
      else if (key == "file") m.file.Read(reader);
      else if (key == "root") m.root.Read(reader);
      else if (key == "size") m.size.Read(reader);
      else if (key == "hash") m.hash.Read(reader);
      else if (key == "import") m.import.Read(reader, /*keepObject=*/true);
      else reader.Skip();
    }
    AssetEntry entry;
    if (std::string reason = TakeEntry(m, entry); !reason.empty()) {
      doc.badEntry = index;
      doc.badEntryReason = std::move(reason);
      continue;
    }
    doc.entries.push_back(std::move(entry));
  }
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
  const auto [it, added] = index_.try_emplace(entry.path, entries_.size());
  if (!added) {
    entries_[it->second] = std::move(entry);
    return;
  }
  entries_.push_back(std::move(entry));
}

const AssetEntry* AssetManifest::Find(std::string_view path) const {
  auto it = index_.find(path);
  if (it == index_.end()) return nullptr;
  const AssetEntry& entry = entries_[it->second];
  return entry.valid ? &entry : nullptr;
}

AssetManifest AssetManifest::Parse(std::string_view text, const std::string& sourceName, std::string_view format) {
  // Read straight into entries: a document of the whole manifest would cost more than they do.
  const std::string_view listKey = format == kManifestFormat ? "assets" : "resources";
  DocumentMembers doc;
  try {
    JsonReader reader(text);
    JsonReader::Members members(reader);
    for (std::string_view key; members.Next(key);) {
      if (key == listKey) ReadList(reader, doc, text.size());
      else if (key == "format") doc.format.Read(reader);
      else if (key == "formatVersion") doc.formatVersion.Read(reader);
      else if (key == "package") doc.package.Read(reader);
      else if (key == "version") doc.version.Read(reader);
      else if (key == "build") doc.build.Read(reader);
      else if (key == "contentRoot") doc.contentRoot.Read(reader);
      else reader.Skip();
    }
    reader.Finish();
  } catch (const JsonReader::SyntaxError&) {
    throw InvalidDataError("[AssetManifest] " + sourceName + ": not a JSON object");
  }
  auto fail = [&sourceName](const std::string& what) {
    return InvalidDataError("[AssetManifest] " + sourceName + ": " + what);
  };
  auto requireString = [&](Member& member, const char* key) {
    if (!member.IsString()) throw fail("\"" + std::string(key) + "\" must be a string");
    return std::move(member.text);
  };
  AssetManifest manifest{std::string(format)};
  if (requireString(doc.format, "format") != format) throw fail("format is not " + std::string(format));
  const JsonReader::Number& version = doc.formatVersion.number;
  const bool integer = doc.formatVersion.present && doc.formatVersion.type == JsonReader::Type::Number && version.IsInteger();
  // Compared as an int, as a document's get<int>() would give it.
  const int versionValue = version.kind == JsonReader::Number::Kind::Signed ? static_cast<int>(version.signedValue)
                                                                             : static_cast<int>(version.unsignedValue);
  if (!integer || versionValue != kFormatVersion) throw fail("unsupported formatVersion");
  if (format == kManifestFormat) {
    manifest.packageName_ = requireString(doc.package, "package");
    manifest.version_ = requireString(doc.version, "version");
    manifest.build_ = requireString(doc.build, "build");
    if (manifest.build_ != "offline" && manifest.build_ != "simulated")
      throw fail("unknown build \"" + manifest.build_ + "\"");
    if (doc.contentRoot.present) manifest.contentRoot_ = requireString(doc.contentRoot, "contentRoot");
  }
  if (!doc.listSeen || !doc.listIsArray) throw fail("the asset list is missing");
  if (!doc.badEntryReason.empty())
    throw InvalidDataError("[AssetManifest] " + sourceName + " entry " + std::to_string(doc.badEntry) + ": " +
                           doc.badEntryReason);
  // The entries move over whole, checked and indexed where they lie; a path listed twice (its
  // last entry counts, in the place of its first) takes the way of one entry at a time.
  manifest.index_.reserve(doc.entries.size());
  bool unique = true;
  for (size_t i = 0; i < doc.entries.size() && unique; ++i) {
    Validate(doc.entries[i]);
    unique = manifest.index_.try_emplace(doc.entries[i].path, i).second;
  }
  if (unique) {
    manifest.entries_ = std::move(doc.entries);
    return manifest;
  }
  manifest.index_.clear();
  manifest.entries_.reserve(doc.entries.size());
  for (AssetEntry& entry : doc.entries) manifest.Add(std::move(entry));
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

inline uint64_t Rotl(uint64_t x, int r) { return x << r | x >> (64 - r); }
// Every step is a bijection of the lane for a fixed word, so a changed word changes the lane.
inline uint64_t Step(uint64_t lane, uint64_t word) { return Rotl((lane ^ word) * kFnvPrime, 29); }

// "nv1w64" reads the bytes as 32-byte blocks, one 64-bit word per lane; the tail short of a
// block goes into the end byte by byte.
constexpr size_t kBlock = 32;

constexpr std::string_view kWordsPrefix = "nv1w64:", kFnvPrefix = "fnv1a64:";

}  // namespace

AssetManifest::HashCheck::HashCheck(std::string_view recorded)
    : kind_(recorded.starts_with(kWordsPrefix) ? Kind::Words
            : recorded.starts_with(kFnvPrefix) ? Kind::Fnv
                                               : Kind::Unknown),
      recorded_(recorded),
      lanes_{kFnvOffset, kFnvOffset ^ 1, kFnvOffset ^ 2, kFnvOffset ^ 3},
      fnv_(kFnvOffset) {}

void AssetManifest::HashCheck::Blocks(const char* p, size_t n) {
  for (; n >= kBlock; p += kBlock, n -= kBlock) {
    for (int i = 0; i < 4; ++i) {
      uint64_t w;
      std::memcpy(&w, p + 8 * i, 8);
      lanes_[i] = Step(lanes_[i], w);
    }
  }
}

void AssetManifest::HashCheck::Add(std::string_view piece) {
  length_ += piece.size();
  if (kind_ == Kind::Fnv) {
    for (unsigned char c : piece) fnv_ = (fnv_ ^ c) * kFnvPrime;
    return;
  }
  if (kind_ != Kind::Words) return;
  if (!tail_.empty()) {
    const size_t take = std::min(kBlock - tail_.size(), piece.size());
    tail_.append(piece.substr(0, take));
    piece.remove_prefix(take);
    if (tail_.size() < kBlock) return;
    Blocks(tail_.data(), kBlock);
    tail_.clear();
  }
  const size_t whole = piece.size() / kBlock * kBlock;
  Blocks(piece.data(), whole);
  tail_.assign(piece.substr(whole));
}

std::string AssetManifest::HashCheck::Hash() const {
  if (kind_ == Kind::Fnv) return HashText(kFnvPrefix.data(), fnv_);
  if (kind_ != Kind::Words) return {};
  uint64_t h = length_;
  for (uint64_t lane : lanes_) h = Step(h, lane);
  for (unsigned char c : tail_) h = (h ^ c) * kFnvPrime;
  // splitmix64's finaliser, so nearby inputs land far apart.
  h = (h ^ (h >> 30)) * 0xbf58476d1ce4e5b9ull;
  h = (h ^ (h >> 27)) * 0x94d049bb133111ebull;
  return HashText(kWordsPrefix.data(), h ^ (h >> 31));
}

bool AssetManifest::HashCheck::Matches() const { return kind_ != Kind::Unknown && recorded_ == Hash(); }

std::string AssetManifest::HashBytes(std::string_view bytes) {
  HashCheck check(kWordsPrefix);
  check.Add(bytes);
  return check.Hash();
}

bool AssetManifest::HashMatches(std::string_view recorded, std::string_view bytes) {
  HashCheck check(recorded);
  check.Add(bytes);
  return check.Matches();
}

}  // namespace nv1
