#pragma once
// A screenshot of one frame (1 = the first), written as PNG, headless or in a window. The
// driver calls Schedule once its render device exists.
#include <string>

namespace nv1 {

struct ScreenshotOption {
  std::string path;
  int frame = 1;

  void Schedule() const;
};

}  // namespace nv1
