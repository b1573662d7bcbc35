#pragma once
// The nv1 command line, parsed once. The engine's values come out as its own settings (the
// screen for the drivers, the screenshot for the render pipeline); --lang and --content are the
// game's. Parse throws ArgumentError with a message that names the option for anything it
// cannot take.
#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/Screen.h"
#include "engine/render/ScreenshotOption.h"

namespace nv1 {

struct CommandLine {
  // The game's design screen, used when --screen is not given.
  static constexpr int kDefaultScreenWidth = 1334;
  static constexpr int kDefaultScreenHeight = 750;
  // A headless run without --frames stops here, so that it always ends.
  static constexpr int kDefaultHeadlessFrames = 600;

  bool help = false;
  bool headless = false;
  std::optional<int> frames;  // frames to run; none: until quit (headless: kDefaultHeadlessFrames)
  std::optional<uint64_t> seed;
  std::optional<std::string> dataDir;
  ScreenSettings screen{kDefaultScreenWidth, kDefaultScreenHeight, 0, 0};
  std::optional<std::string> inputScript;
  std::optional<ScreenshotOption> screenshot;  // its frame is --frames (default 1)
  std::optional<std::string> package;
  std::optional<std::string> content;  // a content folder to play from its sources
  std::optional<std::string> lang;     // the device language for this run (a folder code)

  static CommandLine Parse(int argc, const char* const* argv);
  static const char* Usage();
  // Whether a display can be used ($DISPLAY or $WAYLAND_DISPLAY is set).
  static bool DisplayAvailable();
};

}  // namespace nv1
