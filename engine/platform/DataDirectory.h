#pragma once
// The persistent data folder (saves, stored settings): the folder given on the command line,
// else $NV1_DATA_DIR, else $XDG_DATA_HOME/nv1, else ~/.local/share/nv1.
#include <optional>
#include <string>

namespace nv1 {

class DataDirectory {
 public:
  // The folder by the rule above; IOError when none can be found (no HOME either).
  static std::string Resolve(const std::optional<std::string>& fromCommandLine);
  // Resolves and creates the folder; IOError when it cannot be created.
  static std::string Create(const std::optional<std::string>& fromCommandLine);
  // Resolves, creates the folder, and makes it the application's persistent data path and the
  // stored settings' home. IOError when it cannot be created.
  static std::string Prepare(const std::optional<std::string>& fromCommandLine);
};

}  // namespace nv1
