#pragma once
// Whole-file replacement in one step: the bytes go to a temporary file beside the target, are
// flushed to disk, and the temporary file is renamed over the target; the folder is flushed too
// so the rename itself survives a power loss. A crash, a full disk or a refused write leaves the
// previous file whole, and a failed replacement leaves no temporary file behind.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace nv1 {

class AtomicFile {
 public:
  // Why a replacement failed. Callers word their own messages from it.
  struct Failure {
    std::string step;  // "cannot create", "cannot write", "cannot flush", "cannot close" or "cannot replace"
    std::string path;  // the temporary file, or the target when the rename failed
    int error = 0;     // the errno of the failed call
  };

  static constexpr std::filesystem::perms kDefaultPermissions =
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read |
      std::filesystem::perms::others_read;

  // Replaces (or creates) target with the bytes; the file gets the permissions (less the
  // umask). Nothing on success. The target's folder must exist.
  [[nodiscard]] static std::optional<Failure> Replace(const std::filesystem::path& target,
                                                      std::span<const std::uint8_t> bytes,
                                                      std::filesystem::perms permissions = kDefaultPermissions);
};

}  // namespace nv1
