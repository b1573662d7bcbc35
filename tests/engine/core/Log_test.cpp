/*
 * Checks which log lines reach which sink, and in what form, using a capture next to a real file
 * in the temporary directory. The switch and the list of sinks are static state shared by the
 * tests, so the fixture resets Log after each one.
 */
#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <regex>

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
  // Always on, but from Error up: the switch must not stop this sink, while its level must still
  // keep the later warning out of the file.
  auto fileSink = std::make_shared<FileLogSink>(path.string(), /*alwaysOn=*/true, LogLevel::Error);
  Log::AddSink(fileSink);

  Log::SetEnabled(false);
  Log::Info("hidden info");
  Log::Error("still written");
  Log::SetEnabled(true);
  Log::Warning("visible warning");
  // The sink is taken out of Log and released before the file is read back.
  Log::RemoveSink(fileSink);
  fileSink.reset();

  EXPECT_FALSE(capture.Contains(LogLevel::Info, "hidden info"));
  EXPECT_FALSE(capture.Contains(LogLevel::Error, "still written"));
  EXPECT_TRUE(capture.Contains(LogLevel::Warning, "visible warning"));

  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  // "2026-01-31T08:15:02.250Z [error] still written"
  const std::regex stamped(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z \[error\] still written\n)");
  // regex_match has to cover the whole text, so a second line, such as the warning, would fail it
  // too.
  EXPECT_TRUE(std::regex_match(text.str(), stamped)) << text.str();
  std::filesystem::remove(path);
}

TEST_F(LogTest, AFileThatCannotBeWrittenIsSaidOnceOnStderr) {
  const auto folder = std::filesystem::temp_directory_path() / "nv1_log_test_folder_in_place.log";
  // A folder standing at the log's path makes opening it as a file fail.
  std::filesystem::create_directories(folder);
  auto sink = std::make_shared<FileLogSink>(folder.string(), true, LogLevel::Error);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(sink->Open());
  sink->WriteLine("nv1: a fatal line");
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("the log file " + folder.string() + " cannot be written"), std::string::npos) << err;
  // The second search starts one past the first hit; finding nothing shows that Open and WriteLine
  // together complained once.
  EXPECT_EQ(err.find("cannot be written", err.find("cannot be written") + 1), std::string::npos) << "said once";
  std::filesystem::remove_all(folder);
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
