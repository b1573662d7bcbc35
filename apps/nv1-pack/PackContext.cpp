/*
 * Gives the pack steps their file access, settings and the two asset lists, package and built-in.
 * An added asset first has its target path checked, then is described by an entry with size and
 * hash, and its bytes go to the staging folder before the entry joins its list. Two cases skip the
 * write: shared files whose bytes are already staged, and content files in simulated builds.
 */
#include "apps/nv1-pack/PackContext.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "engine/assets/PackagePath.h"

namespace nv1::pack {
namespace {

// A manifest entry for bytes stored at file (relative to its root).
AssetEntry MakeEntry(const std::string& path, const std::string& kind, AssetRoot root, std::string file,
                     std::string_view bytes, nlohmann::ordered_json import) {
  AssetEntry entry;
  entry.path = path;
  entry.kind = kind;
  entry.root = root;
  entry.file = std::move(file);
  // Size and hash come from the bytes handed in, so they also hold for an entry whose file is not
  // copied.
  entry.size = bytes.size();
  entry.hash = AssetManifest::HashBytes(bytes);
  entry.import = std::move(import);
  return entry;
}

}  // namespace

PackContext::PackContext(PackOptions options, std::filesystem::path staging)
    : options_(std::move(options)), staging_(std::move(staging)) {}

std::string PackContext::ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw PackError(path.string() + ": cannot be read");
  // One read of the whole file: the CJK font collection is 20 MB.
  std::string bytes(size_t(in.tellg()), '\0');
  // The file was opened at its end so that tellg gave the size; reading has to start from the
  // front again. A read that comes up short sets the stream's error state and is reported below.
  in.seekg(0);
  in.read(bytes.data(), std::streamsize(bytes.size()));
  if (!in) throw PackError(path.string() + ": cannot be read");
  return bytes;
}

void PackContext::WriteFile(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffer, so a disk that fills up at the last moment is still caught by the
  // test that follows. A failed open shows up there too.
  out.close();
  if (!out) throw PackError(path.string() + ": cannot be written");
}

// The environment wins over settings/Nv1Settings.json, and an empty variable counts as unset. A
// missing file, a missing key, a non-string or an empty string gives nullopt, leaving the caller
// to decide; a file that is not a JSON object is an error.
std::optional<std::string> PackContext::Setting(std::string_view key) const {
  const std::string name(key);
  if (const char* env = std::getenv(name.c_str()); env && *env) return std::string(env);
  const std::filesystem::path file = options_.content / "settings" / "Nv1Settings.json";
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  auto doc = nlohmann::ordered_json::parse(ReadFile(file), nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) throw PackError("settings/Nv1Settings.json: not a JSON object");
  auto it = doc.find(name);
  if (it == doc.end() || !it->is_string() || it->get<std::string>().empty()) return std::nullopt;
  return it->get<std::string>();
}

// Looks at package assets alone; built-in resources are a separate list with names of their own.
bool PackContext::HasPackagePath(const std::string& packagePath) const {
  for (const AssetEntry& entry : manifest_.entries())
    if (entry.path == packagePath) return true;
  return false;
}

void PackContext::CheckNewTarget(const AssetManifest& list, const std::string& target, std::string_view what) const {
  if (!PackagePath::IsWellFormed(target)) throw PackError(std::string(what) + " \"" + target + "\" is not a valid path");
  for (const AssetEntry& entry : list.entries())
    if (entry.path == target) throw PackError(std::string(what) + " \"" + target + "\" comes from two sources");
}

void PackContext::AddPackageFile(const std::string& packagePath, const std::string& kind, std::string_view bytes,
                                 nlohmann::ordered_json import) {
  // Must come before the write, or a second source for the same path would overwrite the first
  // one's staged file before the error is raised.
  CheckNewTarget(manifest_, packagePath, "package path");
  AssetEntry entry = MakeEntry(packagePath, kind, AssetRoot::Package, "files/" + packagePath, bytes, std::move(import));
  WriteFile(staging_ / entry.file, bytes);
  manifest_.Add(std::move(entry));
}

void PackContext::AddSharedPackageFile(const std::string& packagePath, const std::string& kind,
                                       std::string_view bytes, nlohmann::ordered_json import) {
  CheckNewTarget(manifest_, packagePath, "package path");
  AssetEntry entry = MakeEntry(packagePath, kind, AssetRoot::Package, "files/" + packagePath, bytes, std::move(import));
  // Size and hash together pick the candidate for sharing. Files added through AddPackageFile are
  // not entered in this map, so they are not shared.
  const std::string key = std::to_string(entry.size) + ":" + entry.hash;
  auto [it, fresh] = sharedFiles_.try_emplace(key, entry.file);
  // Compares the real bytes, so two different files with equal size and hash would still be stored
  // apart. On a match the new entry points at the earlier file and nothing is written.
  if (!fresh && ReadFile(staging_ / it->second) == bytes)
    entry.file = it->second;
  else
    WriteFile(staging_ / entry.file, bytes);
  manifest_.Add(std::move(entry));
}

void PackContext::AddContentFile(const std::string& packagePath, const std::string& kind,
                                 const std::string& contentRelative, std::string_view bytes,
                                 nlohmann::ordered_json import) {
  if (!options_.simulate) {
    AddPackageFile(packagePath, kind, bytes, std::move(import));
    return;
  }
  // In a simulated build the entry refers to the file in the content folder and nothing is copied.
  // The bytes are still needed for the entry's size and hash.
  CheckNewTarget(manifest_, packagePath, "package path");
  manifest_.Add(MakeEntry(packagePath, kind, AssetRoot::Content, contentRelative, bytes, std::move(import)));
}

void PackContext::AddBuiltin(const std::string& name, const std::string& kind, std::string_view bytes,
                             nlohmann::ordered_json import) {
  // Checked against the built-in list, so a resource may bear the same name as a package asset.
  CheckNewTarget(builtin_, name, "built-in resource");
  // Names may hold '/' ("Sprites/Default"); the stored file keeps that as folders.
  AssetEntry entry = MakeEntry(name, kind, AssetRoot::Package, "builtin/res/" + name, bytes, std::move(import));
  WriteFile(staging_ / entry.file, bytes);
  builtin_.Add(std::move(entry));
}

}  // namespace nv1::pack
