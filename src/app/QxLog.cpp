/*
 * Sends messages to the engine log and, while file logging is on, appends them to a text file with
 * a local time stamp. A filtered call asks IsCanLog first, then writes the file, then the engine
 * log; an exception is first flattened into one text. The switches are read from QxDefine at each
 * call, so a change takes effect with the next message. One mutex guards both the cached file path
 * and the appends.
 */
#include "src/app/QxLog.h"

#include <filesystem>
#include <fstream>

#include "engine/core/Application.h"
#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "src/app/DateTimeUtility_DateTime.h"
#include "src/app/QxDefine.h"

namespace nv1::game {

namespace {

// The failure's text with the causes it carries, outermost first.
std::string FullText(const std::exception& exception) {
  std::string text = exception.what();
  try {
    // Does nothing when the exception carries no cause, which ends the recursion. "save failed"
    // caused by "disk full" gives "save failed ---> disk full"; a cause that is not a
    // std::exception ends the chain, as it has no text to read.
    std::rethrow_if_nested(exception);
  } catch (const std::exception& inner) {
    text += " ---> " + FullText(inner);
  } catch (...) {
    text += " ---> (unknown failure)";
  }
  return text;
}

}  // namespace

bool QxLog::IsCanLog(std::string_view msg) {
  if (!QxDefine::isCanLog) return false;
  if (msg.empty()) return true;
  // A list set here replaces the one in QxDefine, even when it is empty; the two are not merged.
  const auto& prefixes = _ignoreLogPrefixes ? _ignoreLogPrefixes : QxDefine::ignoreLogPrefixes;
  if (prefixes) {
    // The match is case-sensitive and at the start of the message: "Net" drops "Network up" but
    // not "No Net".
    for (const std::string& prefix : *prefixes)
      if (!prefix.empty() && msg.starts_with(prefix)) return false;
  }
  return true;
}

void QxLog::Log(std::string_view msg) {
  if (!IsCanLog(msg)) return;
  WriteLogToFile(msg);
  nv1::Log::Info(msg);
}

void QxLog::Log2(std::string_view msg) { nv1::Log::Info(msg); }

void QxLog::Colored(std::string_view colour, std::string_view msg) {
  if (!IsCanLog(msg)) return;
  WriteLogToFile(msg);
  // The colour tags go to the engine log, while the file has already received the bare text.
  nv1::Log::Info("<color=" + std::string(colour) + ">" + std::string(msg) + "</color>");
}

void QxLog::LogRed(std::string_view msg) { Colored(StrColorRed, msg); }
void QxLog::LogGreen(std::string_view msg) { Colored(StrColorGreen, msg); }
void QxLog::LogBlue(std::string_view msg) { Colored(StrColorBlue, msg); }
void QxLog::LogViolet(std::string_view msg) { Colored(StrColorViolet, msg); }
void QxLog::LogOrange(std::string_view msg) { Colored(StrColorOrange, msg); }

void QxLog::Warning(std::string_view msg) {
  if (IsCanLog(msg)) nv1::Log::Warning(msg);
}

void QxLog::LogWarning(std::string_view msg) {
  if (!IsCanLog(msg)) return;
  WriteLogToFile(msg);
  nv1::Log::Warning(msg);
}

void QxLog::Error(std::string_view msg) {
  if (!IsCanLog(msg)) return;
  WriteLogToFile(msg);
  nv1::Log::Error(msg);
}

void QxLog::LogError(std::string_view msg) {
  if (!QxDefine::isCanLog) return;
  WriteLogToFile(msg);
  nv1::Log::Error(msg);
}

void QxLog::LogError(const char* message) {
  if (message) {
    LogError(std::string_view(message));
    return;
  }
  if (QxDefine::isCanLog) nv1::Log::Error("Null");
}

void QxLog::Error(const std::exception& exception) { LogException(exception); }

void QxLog::LogException(const std::exception& exception) {
  if (!QxDefine::isCanLog) return;
  const std::string text = FullText(exception);
  WriteLogToFile(text);
  nv1::Log::Error(text);
}

std::string QxLog::FormateGreen(std::string_view msg) {
  return "<color=" + std::string(StrColorGreen) + ">" + std::string(msg) + "</color>";
}

void QxLog::WriteLogToFile(std::string_view msg) {
  if (!QxDefine::isLogToFile || msg.empty()) return;
  try {
    const std::string path = GetLogFilePath();
    if (path.empty()) return;
    const DateTime now = DeviceTimeZone::ToLocalMilliseconds(Clock::NowUtcMilliseconds());
    std::string line = "[";
    line += now.ToString("yyyy-MM-dd HH:mm:ss.fff");
    line += "] ";
    line += msg;
    line += '\n';
    // Taken after GetLogFilePath has returned, since that locks the same non-recursive mutex. The
    // stream closes before the lock is released, so lines from several threads do not mix.
    std::lock_guard<std::mutex> lock(tempLogFileTraceFileLock);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    out << line;
  } catch (...) {
    // A log line must never become the caller's failure.
  }
}

std::string QxLog::GetLogFilePath() {
  std::lock_guard<std::mutex> lock(tempLogFileTraceFileLock);
  if (!tempLogFilePath.empty()) return tempLogFilePath;
  try {
    const std::string& dataPath = Application::persistentDataPath();
    // Nothing is cached here, so a later call tries again once the data folder is known.
    if (dataPath.empty()) return {};
    const std::filesystem::path folder = std::filesystem::absolute(std::filesystem::path(dataPath) / "Temp");
    std::filesystem::create_directories(folder);
    tempLogFilePath = (folder / "TempLog.log").string();
  } catch (...) {
    tempLogFilePath.clear();
  }
  return tempLogFilePath;
}

void QxLog::LongLog(std::string_view msg) {
  // Long texts are kept out of the log on purpose: the pieces are made and none is written.
  for (size_t at = 0; at < msg.size(); at += MaxLogLength) (void)msg.substr(at, MaxLogLength);
}

void QxLog::ResetForTests() {
  // Back to the prefixes of QxDefine. Clearing the path leaves the file on disk.
  _ignoreLogPrefixes.reset();
  std::lock_guard<std::mutex> lock(tempLogFileTraceFileLock);
  tempLogFilePath.clear();
}

}  // namespace nv1::game
