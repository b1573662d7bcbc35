#pragma once
// Package paths ("Assets/QxRes/UIImage/EN/bt_ok.png") and the stored file names a manifest maps
// them to. A package path is only ever a key: loads look it up in the manifest, never join it
// onto a directory. The stored file name is joined onto the package's root, and only after the
// checks here: relative, no "." or ".." segment, and - after symlinks are resolved - still inside
// the root, so a damaged or hostile manifest cannot reach files outside the package.
#include <filesystem>
#include <string>
#include <string_view>

namespace nv1 {

class PackagePath {
 public:
  // Not empty, '/'-separated, relative (no leading '/', no drive or scheme ':'), no empty,
  // "." or ".." segment, no backslash and no control character.
  static bool IsWellFormed(std::string_view path);

  // The regular file `relative` names inside `root`, with symlinks resolved. Throws
  // InvalidDataError (naming `relative`) when the name is malformed, escapes the root, or is
  // not a regular file, and IOError when the file does not exist. A root is resolved once per
  // run, and again when a file below it is not found (the root moved or went since).
  static std::filesystem::path ResolveInside(const std::filesystem::path& root, std::string_view relative);

  // True when `inner` (already canonical) is `root` (already canonical) or below it.
  static bool IsWithin(const std::filesystem::path& root, const std::filesystem::path& inner);

 private:
  // ResolveInside below a root already canonical, for a well-formed name.
  static std::filesystem::path ResolveBelow(const std::filesystem::path& canonicalRoot, const std::string& name);
};

}  // namespace nv1
