#include "engine/assets/PackagePath.h"

#include <sys/stat.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <system_error>

#include "engine/core/Errors.h"

namespace nv1 {

namespace {

// What each byte is in a stored name: an ordinary one, the separator, or one no name holds
// (a control character, a backslash, a drive's or scheme's ':').
enum PathByte : uint8_t { kOrdinary = 0, kSeparator = 1, kRefused = 2 };
constexpr std::array<uint8_t, 256> kPathBytes = [] {
  std::array<uint8_t, 256> kinds{};
  for (int c = 0; c < 0x20; ++c) kinds[size_t(c)] = kRefused;
  kinds[0x7f] = kRefused;
  kinds[size_t('\\')] = kRefused;
  kinds[size_t(':')] = kRefused;
  kinds[size_t('/')] = kSeparator;
  return kinds;
}();

// A segment that names something: not empty, not "." and not "..".
bool IsNamingSegment(const char* begin, size_t length) {
  return length != 0 && !(begin[0] == '.' && (length == 1 || (length == 2 && begin[1] == '.')));
}

}  // namespace

bool PackagePath::IsWellFormed(std::string_view path) {
  // One pass, as every manifest entry's names are checked at start-up: a segment ends at each
  // '/' and at the end, and a leading or trailing '/' shows as an empty segment. Sixteen bytes
  // are looked at a time where the processor can; only bytes other than ordinary ones are then
  // looked at one by one.
  if (path.empty()) return false;
  const char* text = path.data();
  const size_t size = path.size();
  size_t segment = 0;
  // The byte at `i` is a separator or a refused byte: false when it fails the path.
  auto special = [&](size_t i) {
    if (kPathBytes[static_cast<unsigned char>(text[i])] == kRefused || !IsNamingSegment(text + segment, i - segment))
      return false;
    segment = i + 1;
    return true;
  };
  size_t i = 0;
#if defined(__SSE2__)
  const __m128i below = _mm_set1_epi8(0x1f), del = _mm_set1_epi8(0x7f), backslash = _mm_set1_epi8('\\'),
                colon = _mm_set1_epi8(':'), slash = _mm_set1_epi8('/');
  for (; i + 16 <= size; i += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + i));
    const __m128i control = _mm_cmpeq_epi8(_mm_min_epu8(bytes, below), bytes);  // below 0x20
    const __m128i marked =
        _mm_or_si128(_mm_or_si128(control, _mm_cmpeq_epi8(bytes, del)),
                     _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(bytes, backslash), _mm_cmpeq_epi8(bytes, colon)),
                                  _mm_cmpeq_epi8(bytes, slash)));
    for (unsigned mask = unsigned(_mm_movemask_epi8(marked)); mask != 0; mask &= mask - 1)
      if (!special(i + size_t(__builtin_ctz(mask)))) return false;
  }
#endif
  for (; i < size; ++i)
    if (kPathBytes[static_cast<unsigned char>(text[i])] != kOrdinary && !special(i)) return false;
  return IsNamingSegment(text + segment, size - segment);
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

namespace {

// The canonical form of each root resolved so far: resolving a root costs a readlink and an
// lstat per segment of it, and every file a package opens lies below one of a few roots. And
// the folders below them already seen to be folders, not symlinks, so that a file's lstat of
// each segment is spent once per folder.
struct RootCache {
  std::mutex mutex;
  std::map<std::string, std::filesystem::path, std::less<>> canonical;
  std::set<std::string, std::less<>> plainFolders;
};

RootCache& Roots() {
  static RootCache* cache = new RootCache;  // never destroyed: loads may run on workers at exit
  return *cache;
}

bool KnownPlainFolder(const std::string& path) {
  RootCache& cache = Roots();
  std::lock_guard lock(cache.mutex);
  return cache.plainFolders.contains(path);
}

void AddPlainFolder(const std::string& path) {
  RootCache& cache = Roots();
  std::lock_guard lock(cache.mutex);
  cache.plainFolders.insert(path);
}

// Resolved again when `fresh` (the cached form no longer leads to the file).
std::filesystem::path CanonicalRoot(const std::filesystem::path& root, bool fresh) {
  RootCache& cache = Roots();
  const std::string key = root.string();
  if (!fresh) {
    std::lock_guard lock(cache.mutex);
    if (auto it = cache.canonical.find(key); it != cache.canonical.end()) return it->second;
  }
  std::error_code ec;
  std::filesystem::path canonical = std::filesystem::canonical(root, ec);
  std::lock_guard lock(cache.mutex);
  // After a root moved, the folders below are looked at again.
  if (fresh) cache.plainFolders.clear();
  if (ec) {
    cache.canonical.erase(key);
    throw IOError("[AssetPackage] package root does not exist: " + key);
  }
  cache.canonical.insert_or_assign(key, canonical);
  return canonical;
}

}  // namespace

std::filesystem::path PackagePath::ResolveInside(const std::filesystem::path& root, std::string_view relative) {
  const std::string name(relative);
  if (!IsWellFormed(relative)) throw InvalidDataError("[AssetPackage] malformed stored file name: " + name);
  try {
    return ResolveBelow(CanonicalRoot(root, false), name);
  } catch (const IOError&) {
    // A root moved or removed since it was resolved: resolved again, it says which.
    return ResolveBelow(CanonicalRoot(root, true), name);
  }
}

std::filesystem::path PackagePath::ResolveBelow(const std::filesystem::path& canonicalRoot, const std::string& name) {
  std::error_code ec;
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
    const bool folder = end < name.size();
    if (!folder || !KnownPlainFolder(prefix)) {
      if (lstat(prefix.c_str(), &info) != 0) throw IOError("[AssetPackage] file is missing: " + name);
      if (S_ISLNK(info.st_mode)) {
        plain = false;
        break;
      }
      if (folder && S_ISDIR(info.st_mode)) AddPlainFolder(prefix);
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
