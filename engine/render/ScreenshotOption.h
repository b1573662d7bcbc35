#pragma once
// "--screenshot FILE.png" with "--frames N": the frame N (1 = the first, the default) is
// written as PNG, headless or in a window. The driver parses the command line with Parse and
// calls Schedule once its render device exists.
#include <optional>
#include <string>

namespace nv1 {

struct ScreenshotOption {
  std::string path;
  int frame = 1;

  // Nullopt without "--screenshot"; a missing file name or a bad frame count is an ArgumentError.
  static std::optional<ScreenshotOption> Parse(int argc, const char* const* argv);
  void Schedule() const;
};

}  // namespace nv1
