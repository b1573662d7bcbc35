/*
 * Drives the logging functions and checks two outputs: the engine log, read through LogCapture,
 * and the log file, read back from a temporary folder. Static switches in QxDefine and the prefix
 * list in QxLog decide which messages pass, so the fixture resets both around each test. A table
 * of operations lets the same checks run over functions that differ in filtering, filing and
 * level.
 */
#include "src/app/QxLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "src/app/QxDefine.h"
#include "support/EngineFixture.h"
#include "support/TempDirectory.h"

namespace nv1::game {
namespace {

class QxLogTest : public testing::EngineFixture {
 protected:
  void SetUp() override {
    EngineFixture::SetUp();
    QxDefine::ResetForTests();
    QxLog::ResetForTests();
    // Has to come before the first filed message, because the log file is placed under this
    // folder.
    Application::SetPersistentDataPath(data_.path().string());
  }
  void TearDown() override {
    QxDefine::ResetForTests();
    QxLog::ResetForTests();
    EngineFixture::TearDown();
  }
  // Gives an empty string when the file does not exist, so "nothing was written" and "no file was
  // made" compare alike.
  std::string FileText() const {
    std::ifstream in(data_.path() / "Temp" / "TempLog.log", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  testing::TempDirectory data_;
};

// Every operation, with whether it passes the filter only, reaches the file and the level it logs.
struct Operation {
  const char* name;
  void (*write)(std::string_view);
  bool filtered;  // false: gated by isCanLog alone (or not at all for Log2)
  bool filed;
  LogLevel level;
};

// Warning and LogWarning differ in one point: just the second reaches the file. LogError is the
// one entry here that ignores the prefix list.
const Operation kOperations[] = {
    {"Log", [](std::string_view m) { QxLog::Log(m); }, true, true, LogLevel::Info},
    {"LogRed", [](std::string_view m) { QxLog::LogRed(m); }, true, true, LogLevel::Info},
    {"Warning", [](std::string_view m) { QxLog::Warning(m); }, true, false, LogLevel::Warning},
    {"LogWarning", [](std::string_view m) { QxLog::LogWarning(m); }, true, true, LogLevel::Warning},
    {"Error", [](std::string_view m) { QxLog::Error(m); }, true, true, LogLevel::Error},
    {"LogError", [](std::string_view m) { QxLog::LogError(m); }, false, true, LogLevel::Error},
};

TEST_F(QxLogTest, EachOperationHonoursItsGateAndItsFileRule) {
  QxDefine::isLogToFile = true;
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    // Each operation starts without a file; otherwise a line filed by the previous one would be
    // mistaken for its own.
    std::filesystem::remove(data_.path() / "Temp" / "TempLog.log");
    LogCapture log;
    op.write("[Slash] dropped by the prefix list");
    op.write("plain line");
    // A filtered operation logs "plain line" alone, an unfiltered one logs both messages.
    EXPECT_EQ(log.Count(op.level), op.filtered ? 1u : 2u);
    EXPECT_EQ(FileText().find("plain line") != std::string::npos, op.filed);
    EXPECT_EQ(FileText().find("[Slash]") != std::string::npos, op.filed && !op.filtered);
  }
}

TEST_F(QxLogTest, WithTheMasterSwitchOffOnlyLog2Writes) {
  QxDefine::isCanLog = false;
  QxDefine::isLogToFile = true;
  LogCapture log;
  // File logging is on as well, which shows that the master switch also stops the file. Log2
  // passes it but leaves the file empty.
  for (const Operation& op : kOperations) op.write("line");
  QxLog::LogException(std::runtime_error("failure"));
  QxLog::LogError(static_cast<const char*>(nullptr));
  EXPECT_TRUE(log.Records().empty());
  QxLog::Log2("always");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "always"));
  EXPECT_EQ(FileText(), "");
}

TEST_F(QxLogTest, FileLinesCarryTheLocalTimeAndEmptyTextsAreNeverFiled) {
  // The stamp is written in local time, so the zone is pinned to UTC to match the fixed text
  // expected below.
  setenv("TZ", "UTC", 1);
  QxDefine::isLogToFile = true;
  // The filter lets an empty text through; it is kept out of the file by a separate rule, so the
  // file holds one line.
  EXPECT_TRUE(QxLog::IsCanLog(""));
  QxLog::Log("");
  QxLog::Log("first");
  EXPECT_EQ(FileText(), "[2024-01-01 00:00:00.000] first\n");
  unsetenv("TZ");
}

TEST_F(QxLogTest, ColouredLinesAndFailuresKeepTheirText) {
  LogCapture log;
  QxLog::LogGreen("ok");
  EXPECT_TRUE(log.Contains(LogLevel::Info, "<color=#6DFF79>ok</color>"));
  EXPECT_EQ(QxLog::FormateGreen("ok"), "<color=#6DFF79>ok</color>");
  // Builds a nested exception, whose causes LogException joins from the outside in with " ---> ".
  try {
    try {
      throw std::runtime_error("inner cause");
    } catch (...) {
      std::throw_with_nested(std::runtime_error("outer"));
    }
  } catch (const std::exception& e) {
    QxLog::LogException(e);
  }
  EXPECT_TRUE(log.Contains(LogLevel::Error, "outer ---> inner cause"));
  QxLog::LogError(static_cast<const char*>(nullptr));
  EXPECT_TRUE(log.Contains(LogLevel::Error, "Null"));
}

TEST_F(QxLogTest, AFileThatCannotBeWrittenNeverReachesTheCaller) {
  QxDefine::isLogToFile = true;
  // A plain file where the log's folder should be: the folder cannot be made.
  std::ofstream(data_.path() / "Temp") << "in the way";
  EXPECT_NO_THROW(QxLog::Log("line"));
  EXPECT_EQ(QxLog::GetLogFilePath(), "");
  // With no data folder at all, filing must fail just as quietly.
  Application::SetPersistentDataPath("");
  EXPECT_NO_THROW(QxLog::LogWarning("line"));
}

TEST_F(QxLogTest, TheOwnPrefixListReplacesTheSharedOne) {
  // An empty string is a prefix of every text, so the "" entry must be skipped or nothing could be
  // logged. "[Slash]" passes here because the shared list is no longer consulted.
  QxLog::_ignoreLogPrefixes = std::make_shared<std::vector<std::string>>(std::vector<std::string>{"", "[Mine]"});
  EXPECT_TRUE(QxLog::IsCanLog("[Slash] now allowed"));
  EXPECT_FALSE(QxLog::IsCanLog("[Mine] dropped"));
  EXPECT_TRUE(QxLog::IsCanLog("[mine] case matters"));
}

}  // namespace
}  // namespace nv1::game
