#pragma once
// The nv1 command line. Parse throws ArgumentError with a message that names the option for
// anything it cannot take.
#include <cstdint>
#include <optional>
#include <string>

namespace nv1 {

struct CommandLine {
  bool help = false;
  bool headless = false;
  std::optional<int> frames;  // frames to run; none: until quit (headless: kDefaultHeadlessFrames)
  std::optional<uint64_t> seed;
  std::optional<std::string> dataDir;
  int screenWidth = 1334;
  int screenHeight = 750;
  int safeAreaLeft = 0;
  int safeAreaRight = 0;
  std::optional<std::string> inputScript;
  std::optional<std::string> screenshot;  // taken by the render module's ScreenshotOption
  std::optional<std::string> package;     // taken by the asset module's PackageOption
  std::optional<std::string> content;     // a content folder to play from its sources
  std::optional<std::string> lang;        // the device language for this run (a folder code)

  // A headless run without --frames stops here, so that it always ends.
  static constexpr int kDefaultHeadlessFrames = 600;

  static CommandLine Parse(int argc, const char* const* argv);
  static const char* Usage();
  // Whether a display can be used ($DISPLAY or $WAYLAND_DISPLAY is set).
  static bool DisplayAvailable();
};

}  // namespace nv1
