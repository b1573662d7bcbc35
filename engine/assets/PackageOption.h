#pragma once
// The command line's "--package DIR": where the game reads its asset package and built-in
// resources. Without it, the "package" folder beside the executable (where the build writes it).
#include <filesystem>
#include <optional>

namespace nv1 {

class PackageOption {
 public:
  // The folder named by --package, or nothing. "--package" without a folder is an ArgumentError.
  static std::optional<std::filesystem::path> Parse(int argc, char** argv);
  // Parses and points the package manager and the built-in resources at the folder; returns it.
  static std::filesystem::path Apply(int argc, char** argv);
};

}  // namespace nv1
