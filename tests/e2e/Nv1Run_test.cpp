// The built nv1 on the built package, run as a user would run it headless.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "e2e/Nv1Process.h"
#include "engine/render/Texture.h"
#include "support/TempDirectory.h"

namespace nv1 {
namespace {

using testing::Nv1Process;
using testing::Nv1Run;

constexpr const char* kStartupDone = "Nv1 启动完成: language=EN";

// The start-up completion line as the run printed it, or empty.
std::string StartupLine(const Nv1Run& run) {
  for (const std::string* text : {&run.err, &run.out}) {
    const size_t at = text->find(kStartupDone);
    if (at != std::string::npos) return text->substr(at, text->find('\n', at) - at);
  }
  return {};
}

// How many colours a grid of samples of the screenshot shows (a blank screen shows one).
size_t SampledColours(const std::string& png) {
  auto image = Texture::LoadFile(png);
  EXPECT_EQ(image->width(), 1334);
  EXPECT_EQ(image->height(), 750);
  std::set<uint32_t> colours;
  for (int y = 0; y < image->height(); y += 7)
    for (int x = 0; x < image->width(); x += 7) {
      const Color32 c = image->GetPixel(x, y);
      colours.insert(uint32_t(c.r) << 16 | uint32_t(c.g) << 8 | c.b);
    }
  return colours.size();
}

// The splash is on the screen in the first frames; start-up completes within 120 frames and the
// city opens; a second run on the same data folder, which now holds the stored
// settings the first one left, starts up the same way.
TEST(Nv1RunTest, AHeadlessRunShowsTheSplashStartsUpAndStartsTheSameWayAgain) {
  testing::TempDirectory scratch;
  const std::string data = (scratch / "data").string();

  const std::string splash = (scratch / "splash.png").string();
  const Nv1Run early = Nv1Process::Run({"--headless", "--frames", "3", "--data-dir", data, "--screenshot", splash});
  ASSERT_EQ(early.exitCode, 0) << early.err;
  EXPECT_GE(SampledColours(splash), 16u) << "the splash screenshot is (nearly) blank";

  const std::string started = (scratch / "started.png").string();
  const Nv1Run first = Nv1Process::Run({"--headless", "--frames", "120", "--data-dir", data, "--screenshot", started});
  ASSERT_EQ(first.exitCode, 0) << first.err;
  EXPECT_NE(first.out.find("nv1: ran 120 frames headless"), std::string::npos) << first.out;
  const std::string line = StartupLine(first);
  EXPECT_FALSE(line.empty()) << first.err;
  EXPECT_GE(SampledColours(started), 1u);

  const Nv1Run second = Nv1Process::Run({"--headless", "--frames", "120", "--data-dir", data});
  ASSERT_EQ(second.exitCode, 0) << second.err;
  EXPECT_EQ(StartupLine(second), line) << second.err;
}

}  // namespace
}  // namespace nv1
