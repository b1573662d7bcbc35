#include "engine/assets/PackagePath.h"

#include <sys/stat.h>

#include <algorithm>
#include <system_error>

#include "engine/core/Errors.h"

namespace nv1 {

bool PackagePath::IsWellFormed(std::string_view path) {
  // One pass, as every manifest entry is checked at start-up: a segment ends at each '/' and at
  // the end, and a leading or trailing '/' shows as an empty segment.
  if (path.empty()) return false;
  size_t segment = 0;
  for (size_t i = 0; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == '/') {
      const std::string_view name = path.substr(segment, i - segment);
      if (name.empty() || name == "." || name == "..") return false;
      segment = i + 1;
      continue;
    }
    const char c = path[i];
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f || c == '\\' || c == ':') return false;
  }
  return true;
}

bool PackagePath::IsWithin(const std::filesystem::path& root, const std::filesystem::path& inner) {
  auto r = root.begin();
  auto i = inner.begin();
  for (; r != root.end(); ++r, ++i) {
    if (r->empty()) continue;  // a trailing separator yields an empty last element
    if (i == inner.end() || *r != *i) return false;
  }
  return true;
}

std::filesystem::path PackagePath::ResolveInside(const std::filesystem::path& root, std::string_view relative) {
  const std::string name(relative);
  if (!IsWellFormed(relative)) throw InvalidDataError("[AssetPackage] malformed stored file name: " + name);
  std::error_code ec;
  const std::filesystem::path canonicalRoot = std::filesystem::canonical(root, ec);
  if (ec) throw IOError("[AssetPackage] package root does not exist: " + root.string());
  const std::filesystem::path joined = canonicalRoot / std::filesystem::path(name);

  // Below a canonical root, a well-formed name none of whose segments is a symlink is already
  // canonical and inside the root: one lstat per segment instead of resolving the whole path.
  std::string prefix = canonicalRoot.string();
  struct stat info{};
  bool plain = true;
  for (size_t start = 0; start < name.size();) {
    const size_t end = std::min(name.find('/', start), name.size());
    prefix += '/';
    prefix.append(name, start, end - start);
    if (lstat(prefix.c_str(), &info) != 0) throw IOError("[AssetPackage] file is missing: " + name);
    if (S_ISLNK(info.st_mode)) {
      plain = false;
      break;
    }
    start = end + 1;
  }
  if (plain) {
    if (!S_ISREG(info.st_mode)) throw InvalidDataError("[AssetPackage] not a regular file: " + name);
    return joined;
  }

  const std::filesystem::path resolved = std::filesystem::canonical(joined, ec);
  if (ec) throw IOError("[AssetPackage] file is missing: " + name);
  if (!IsWithin(canonicalRoot, resolved))
    throw InvalidDataError("[AssetPackage] file lies outside the package: " + name);
  if (!std::filesystem::is_regular_file(resolved, ec))
    throw InvalidDataError("[AssetPackage] not a regular file: " + name);
  return resolved;
}

}  // namespace nv1
