#pragma once
// The game's logging facade: a filter (the master switch QxDefine::isCanLog and a list of
// ignored prefixes), coloured information lines, and an optional log file
// ("<data folder>/Temp/TempLog.log", written only while QxDefine::isLogToFile is set).
//
//   operation                       gate            file   engine log
//   Log                             filter          yes    information
//   Log2                            none            no     information
//   LogRed/Green/Blue/Violet/Orange filter          yes    information, "<color=#..>msg</color>"
//   Warning                         filter          no     warning
//   LogWarning                      filter          yes    warning
//   Error                           filter          yes    error
//   LogError                        isCanLog only   yes    error
//   Error(exception), LogException  isCanLog only   yes    error with the failure's full text
//
// The engine log's own switch (QxDefine::ApplyInitInfo) still decides what reaches its sinks.
// Components of the application frame write to the engine log directly; this facade is for the
// online and interface code that uses it.
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace nv1::game {

class QxLog {
 public:
  static constexpr std::string_view StrColorRed = "#F8A0A0";
  static constexpr std::string_view StrColorGreen = "#6DFF79";
  static constexpr std::string_view StrColorBlue = "#A0A8FF";
  static constexpr std::string_view StrColorViolet = "#CC9BFA";
  static constexpr std::string_view StrColorOrange = "#FFB581";
  static constexpr size_t MaxLogLength = 4000;

  static void Log(std::string_view msg);
  static void Log2(std::string_view msg);
  static void LogRed(std::string_view msg);
  static void LogGreen(std::string_view msg);
  static void LogBlue(std::string_view msg);
  static void LogViolet(std::string_view msg);
  static void LogOrange(std::string_view msg);
  static void Warning(std::string_view msg);
  static void LogWarning(std::string_view msg);
  static void Error(std::string_view msg);
  static void LogError(std::string_view msg);
  // The object form: a null message is an empty object, logged as "Null" and not filed.
  static void LogError(const char* message);
  static void Error(const std::exception& exception);
  static void LogException(const std::exception& exception);

  static std::string FormateGreen(std::string_view msg);
  static bool IsCanLog(std::string_view msg);
  static void WriteLogToFile(std::string_view msg);
  // The log file's path, made (with its folder) on first use and cached; empty when it cannot
  // be made (no data folder yet).
  static std::string GetLogFilePath();
  // Cuts the text into pieces of at most MaxLogLength characters and writes none of them.
  static void LongLog(std::string_view msg);

  // The list the filter reads; null means QxDefine::ignoreLogPrefixes.
  static inline std::shared_ptr<std::vector<std::string>> _ignoreLogPrefixes;
  static void ResetForTests();

 private:
  static void Colored(std::string_view colour, std::string_view msg);
  static inline std::mutex tempLogFileTraceFileLock;
  static inline std::string tempLogFilePath;
};

}  // namespace nv1::game
