/*
 * Checks how the game's command line is turned into settings and how bad input is reported. Each
 * test passes its arguments through one helper that adds the program name, then looks at the
 * parsed result or at the text of the ArgumentError. The tables cover values at the edge of their
 * range, options that depend on each other, and options given in different orders.
 */
#include "apps/nv1/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"

namespace nv1 {
namespace {

// The vector is taken by value because the program name is put in front, where argv[0] stands in a
// real start; without it the first option would sit in that place.
CommandLine ParseArgs(std::vector<const char*> args) {
  args.insert(args.begin(), "nv1");
  return CommandLine::Parse(static_cast<int>(args.size()), args.data());
}

TEST(CommandLineTest, OptionsAreReadIntoTheirFields) {
  // The seed is 2^64 - 1, the largest unsigned 64-bit value, so parsing through a signed type
  // would fail here.
  CommandLine c = ParseArgs({"--headless", "--frames", "300", "--seed", "18446744073709551615", "--data-dir", "/d",
                             "--screen", "2436x1125", "--safe-area", "132,0", "--orientation", "right", "--input", "in.json", "--package", "pkg"});
  EXPECT_TRUE(c.headless);
  EXPECT_EQ(c.frames, 300);
  EXPECT_EQ(c.seed, 18446744073709551615ULL);
  EXPECT_EQ(c.dataDir, "/d");
  EXPECT_EQ(c.screen.width, 2436);
  EXPECT_EQ(c.screen.height, 1125);
  EXPECT_EQ(c.screen.safeAreaLeft, 132);
  EXPECT_EQ(c.screen.safeAreaRight, 0);
  EXPECT_TRUE(c.screen.landscapeRight);
  EXPECT_EQ(c.inputScript, "in.json");
  EXPECT_EQ(c.package, "pkg");
  const CommandLine none = ParseArgs({});
  EXPECT_FALSE(none.frames.has_value());
  EXPECT_FALSE(none.screenshot.has_value());
  EXPECT_FALSE(none.screen.landscapeRight);
  EXPECT_EQ(none.screen.width, CommandLine::kDefaultScreenWidth);
  EXPECT_EQ(none.screen.height, CommandLine::kDefaultScreenHeight);
  // These sources get a parse of their own because --content together with --package is an error,
  // and the first command line already names a package.
  CommandLine sources = ParseArgs({"--content", "content", "--lang", "ar"});
  EXPECT_EQ(sources.content, "content");
  EXPECT_EQ(sources.lang, "ar");
}

// Without --frames the picture is taken at frame 1. The last case gives --frames 2 after
// --screenshot and still expects frame 2, so the frame can be settled only once all options are
// read.
TEST(CommandLineTest, TheScreenshotIsTakenAtTheLastFrame) {
  struct Case {
    std::vector<const char*> args;
    const char* path;
    int frame;
  } const cases[] = {
      {{"--screenshot", "a.png"}, "a.png", 1},
      {{"--frames", "30", "--headless", "--screenshot", "b.png"}, "b.png", 30},
      {{"--screenshot", "c.png", "--frames", "2"}, "c.png", 2},
  };
  for (const Case& c : cases) {
    const CommandLine parsed = ParseArgs(c.args);
    ASSERT_TRUE(parsed.screenshot.has_value()) << c.path;
    EXPECT_EQ(parsed.screenshot->path, c.path);
    EXPECT_EQ(parsed.screenshot->frame, c.frame) << c.path;
  }
}

TEST(CommandLineTest, BadOptionsAreArgumentErrorsThatNameTheOption) {
  struct Case {
    std::vector<const char*> args;
    // A piece the error text must contain, not the whole of it.
    const char* message;
  } const cases[] = {
      {{"--frames"}, "--frames needs a value"},
      {{"--frames", "0"}, "--frames takes a whole number from 1"},
      {{"--frames", "12x"}, "--frames takes a whole number"},
      {{"--seed", "-1"}, "--seed takes a whole number"},
      {{"--screen", "1334"}, "--screen takes two numbers separated by 'x'"},
      {{"--screen", "0x750"}, "--screen takes a whole number from 1"},
      {{"--safe-area", "10;20"}, "--safe-area takes two numbers separated by ','"},
      {{"--safe-area", "700,700"}, "--safe-area insets are wider than the screen"},
      {{"--orientation", "landscape-right"}, "--orientation takes left or right, not \"landscape-right\""},
      {{"--fullscreen"}, "unknown option \"--fullscreen\""},
      {{"--content", ""}, "--content needs a folder"},
      {{"--package", "pkg", "--content", "content"}, "--package and --content name two sources"},
      {{"--package", ""}, "--package needs a folder"},
      {{"--screenshot"}, "--screenshot needs a value"},
      {{"--screenshot", ""}, "--screenshot needs a file name"},
      {{"--screenshot", "a.png", "--frames", "0"}, "--frames takes a whole number from 1"},
  };
  // Two values are checked against more than their own form: "0x750" splits into 0 and 750 and
  // fails on the width, and insets of 700 and 700 add up to 1400, more than the default screen
  // width used when no --screen is given.
  for (const Case& c : cases) {
    try {
      ParseArgs(c.args);
      // Reached only when the parser accepted the bad arguments; without it such a case would pass
      // unnoticed.
      ADD_FAILURE() << c.message;
    } catch (const ArgumentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

}  // namespace
}  // namespace nv1
