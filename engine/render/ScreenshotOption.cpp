#include "engine/render/ScreenshotOption.h"

#include <cstring>

#include "engine/core/Errors.h"
#include "engine/render/RenderPipeline.h"

namespace nv1 {

std::optional<ScreenshotOption> ScreenshotOption::Parse(int argc, const char* const* argv) {
  std::optional<ScreenshotOption> option;
  int frames = 1;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--screenshot") == 0) {
      if (i + 1 >= argc || argv[i + 1][0] == '\0') throw ArgumentError("--screenshot needs a file name");
      option.emplace();
      option->path = argv[++i];
    } else if (std::strcmp(argv[i], "--frames") == 0) {
      if (i + 1 >= argc) throw ArgumentError("--frames needs a count");
      try {
        size_t used = 0;
        frames = std::stoi(argv[++i], &used);
        if (argv[i][used] != '\0' || frames < 1) throw ArgumentError("");
      } catch (const std::exception&) {
        throw ArgumentError(std::string("--frames needs a positive count: ") + argv[i]);
      }
    }
  }
  if (option) option->frame = frames;
  return option;
}

void ScreenshotOption::Schedule() const { RenderPipeline::RequestScreenshotAtFrame(path, frame); }

}  // namespace nv1
