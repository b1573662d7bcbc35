#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace nv1 {
namespace {

class LogTest : public ::testing::Test {
 protected:
  void TearDown() override { Log::Reset(); }
};

TEST_F(LogTest, SwitchSilencesOrdinarySinksButNotAlwaysOnOnes) {
  LogCapture capture;
  auto path = std::filesystem::temp_directory_path() / "nv1_log_test_always_on.log";
  std::filesystem::remove(path);
  auto fileSink = std::make_shared<FileLogSink>(path.string(), /*alwaysOn=*/true, LogLevel::Error);
  Log::AddSink(fileSink);

  Log::SetEnabled(false);
  Log::Info("hidden info");
  Log::Error("still written");
  Log::SetEnabled(true);
  Log::Warning("visible warning");
  Log::RemoveSink(fileSink);
  fileSink.reset();

  EXPECT_FALSE(capture.Contains(LogLevel::Info, "hidden info"));
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "still written"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "visible warning"));

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), "[error] still written\n");
  std::filesystem::remove(path);
}

TEST_F(LogTest, CaptureKeepsLevelsAndOrder) {
  LogCapture capture;
  Log::Info("a");
  Log::Error("b");
  Log::Info("c");
  ASSERT_EQ(capture.Records().size(), 3u);
  EXPECT_EQ(capture.Messages(LogLevel::Info), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

}  // namespace
}  // namespace nv1
