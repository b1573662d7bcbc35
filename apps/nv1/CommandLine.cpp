/*
 * Parses the arguments of nv1 in one pass into a CommandLine, converting and range-checking
 * numbers as each option is met. Rules that involve two options wait until the loop ends, so the
 * order of options doesn't matter to them. The first problem throws ArgumentError, so a caller
 * never receives a half-filled result. A repeated option replaces its earlier value.
 */
#include "apps/nv1/CommandLine.h"

#include <charconv>
#include <cstdlib>
#include <limits>
#include <string_view>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// from_chars skips no spaces and accepts no leading plus. Requiring `end` at the end of the text
// also refuses trailing characters, as in "12px", and a number too large for T comes back as an
// error in `ec` instead of wrapping. Empty text fails the same way.
template <class T>
T Number(std::string_view option, std::string_view text, T min, T max) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < min || value > max)
    throw ArgumentError(std::string(option) + " takes a whole number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", not \"" + std::string(text) + "\"");
  return value;
}

// "AxB" or "A,B" into two numbers.
std::pair<int, int> Pair(std::string_view option, std::string_view text, char separator, int min, int max) {
  // Splits at the first separator: "1334x750" gives 1334 and 750, while "1x2x3" leaves "2x3" for
  // the second number, which Number refuses. Both halves share one range.
  size_t at = text.find(separator);
  if (at == std::string_view::npos)
    throw ArgumentError(std::string(option) + " takes two numbers separated by '" + separator + "', not \"" +
                        std::string(text) + "\"");
  return {Number<int>(option, text.substr(0, at), min, max), Number<int>(option, text.substr(at + 1), min, max)};
}

}  // namespace

CommandLine CommandLine::Parse(int argc, const char* const* argv) {
  CommandLine c;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    // Advances `i` past the value. `arg` still views the option's own text, so errors raised after
    // the call name the option and not its value.
    auto value = [&]() -> std::string_view {
      if (i + 1 >= argc) throw ArgumentError(std::string(arg) + " needs a value");
      return argv[++i];
    };
    if (arg == "--help" || arg == "-h") {
      // Parsing goes on after help, so a bad option later on the line still throws.
      c.help = true;
    } else if (arg == "--headless") {
      c.headless = true;
    } else if (arg == "--frames") {
      // Zero is refused; leaving the option out is how a run without a given frame count is asked
      // for.
      c.frames = Number<int>(arg, value(), 1, std::numeric_limits<int>::max());
    } else if (arg == "--seed") {
      c.seed = Number<uint64_t>(arg, value(), 0, std::numeric_limits<uint64_t>::max());
    } else if (arg == "--data-dir") {
      std::string_view dir = value();
      if (dir.empty()) throw ArgumentError("--data-dir needs a folder");
      c.dataDir = std::string(dir);
    } else if (arg == "--screen") {
      auto [w, h] = Pair(arg, value(), 'x', 1, 16384);
      c.screen.width = w;
      c.screen.height = h;
    } else if (arg == "--safe-area") {
      auto [l, r] = Pair(arg, value(), ',', 0, 16384);
      c.screen.safeAreaLeft = l;
      c.screen.safeAreaRight = r;
    } else if (arg == "--orientation") {
      const std::string_view side = value();
      if (side != "left" && side != "right")
        throw ArgumentError("--orientation takes left or right, not \"" + std::string(side) + "\"");
      c.screen.landscapeRight = side == "right";
    } else if (arg == "--input") {
      c.inputScript = std::string(value());
    } else if (arg == "--screenshot") {
      std::string_view file = value();
      if (file.empty()) throw ArgumentError("--screenshot needs a file name");
      // Frame 1 stands until the loop ends, since --frames may come later on the line.
      c.screenshot = ScreenshotOption{std::string(file), 1};
    } else if (arg == "--package") {
      std::string_view dir = value();
      if (dir.empty()) throw ArgumentError("--package needs a folder");
      c.package = std::string(dir);
    } else if (arg == "--content") {
      std::string_view dir = value();
      if (dir.empty()) throw ArgumentError("--content needs a folder");
      c.content = std::string(dir);
    } else if (arg == "--lang") {
      // Kept unchecked here; the caller tests the code against the known languages.
      c.lang = std::string(value());
    } else {
      throw ArgumentError("unknown option \"" + std::string(arg) + "\" (see --help)");
    }
  }
  if (c.package && c.content) throw ArgumentError("--package and --content name two sources; give one");
  // With "--screenshot a.png --frames 30", in either order, the picture is of frame 30.
  if (c.screenshot && c.frames) c.screenshot->frame = *c.frames;
  // Checked last because --screen may follow --safe-area. On the default width of 1334, insets of
  // 667,667 pass and leave no width between them, while 667,668 throws. Each inset is at most
  // 16384, so the sum can't overflow.
  if (c.screen.safeAreaLeft + c.screen.safeAreaRight > c.screen.width)
    throw ArgumentError("--safe-area insets are wider than the screen");
  return c;
}

// The defaults 600 and 1334x750 are typed into this text, so a change to the constants in the
// header has to be repeated here.
const char* CommandLine::Usage() {
  return "usage: nv1 [options]\n"
         "  --headless          run without a window (also the default when there is no display)\n"
         "  --frames N          stop after N frames (headless default: 600)\n"
         "  --seed N            seed the random generator so that a run replays\n"
         "  --data-dir DIR      folder of saves and stored settings\n"
         "                      (default: $NV1_DATA_DIR, else $XDG_DATA_HOME/nv1, else ~/.local/share/nv1)\n"
         "  --screen WxH        screen size in pixels (default 1334x750)\n"
         "  --safe-area L,R     simulated notch: left and right insets in pixels\n"
         "  --orientation SIDE  which way the landscape screen is turned: left (default) or right\n"
         "  --input FILE        headless: scripted input (JSON events by frame)\n"
         "  --screenshot FILE   write frame N (see --frames, default 1) as a PNG\n"
         "  --package DIR       the asset package folder (default: \"package\" beside the executable)\n"
         "  --content DIR       play the content sources in DIR (a simulated package, rebuilt at start)\n"
         "  --lang CODE         the device language: EN, SC, TC, JA, KO, FR, DE, ES, PT, ID or AR\n"
         "  --help              this text\n";
}

bool CommandLine::DisplayAvailable() {
  for (const char* var : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(var);
    // A variable set to an empty string counts as no display. Only the variables are looked at, so
    // opening the window can still fail after a true result.
    if (v && *v) return true;
  }
  return false;
}

}  // namespace nv1
