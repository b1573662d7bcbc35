#pragma once
// The engine's log: information, warning and error lines with an optional context object,
// delivered to sinks. The logger switch (SetEnabled) silences every sink except those that
// declare themselves always on, so an error sink can outlive a configuration that turns
// logging off.
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace nv1 {

class SceneObject;

enum class LogLevel { Info, Warning, Error };

struct LogRecord {
  LogLevel level = LogLevel::Info;
  std::string message;
  std::string context;  // name of the context object, empty when none
};

class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const LogRecord& record) = 0;
  // Sinks that still receive lines while the logger switch is off.
  virtual bool AlwaysOn() const { return false; }
};

class Log {
 public:
  static void Info(std::string_view message, const SceneObject* context = nullptr);
  static void Warning(std::string_view message, const SceneObject* context = nullptr);
  static void Error(std::string_view message, const SceneObject* context = nullptr);
  static void Write(LogLevel level, std::string_view message, const SceneObject* context = nullptr);

  // The engine logger's on/off switch.
  static void SetEnabled(bool enabled);
  static bool Enabled();

  static void AddSink(std::shared_ptr<LogSink> sink);
  static void RemoveSink(const std::shared_ptr<LogSink>& sink);
  // Drops every sink and restores the defaults: logging on, one stderr sink.
  static void Reset();
  // Takes the default stderr sink out and puts it back (tests that capture quietly).
  static void RemoveStderrSink();
  static void RestoreStderrSink();

  static const char* LevelName(LogLevel level);
};

// Writes "[level] message" lines to stderr.
class StderrLogSink final : public LogSink {
 public:
  void Write(const LogRecord& record) override;
};

// Appends lines to a file, each after its UTC time stamp ("2026-01-31T08:15:02.250Z [error] ...");
// opened lazily (or by Open), flushed per line so a crash keeps what was written. When the file
// cannot be opened or written, one line on stderr says so and the sink stays quiet after it.
class FileLogSink final : public LogSink {
 public:
  FileLogSink(std::string path, bool alwaysOn, LogLevel minimumLevel = LogLevel::Info);
  ~FileLogSink() override;
  void Write(const LogRecord& record) override;
  bool AlwaysOn() const override { return alwaysOn_; }
  const std::string& path() const { return path_; }

  // Opens the file now; false (said on stderr) when it cannot be.
  bool Open();
  // A line of the program's own (a run marker, a fatal message), time-stamped like the rest.
  void WriteLine(std::string_view text);

 private:
  bool OpenLocked();
  void AppendLocked(std::string_view line);

  std::string path_;
  bool alwaysOn_;
  LogLevel minimumLevel_;
  std::mutex mutex_;
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

// Now as "YYYY-MM-DDTHH:MM:SS.mmmZ" (the system clock, UTC).
std::string UtcTimeStamp();

// Records lines for tests. Installs itself on construction and removes itself on destruction.
class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<LogRecord> Records() const;
  std::vector<std::string> Messages(LogLevel level) const;
  bool Contains(LogLevel level, std::string_view text) const;
  size_t Count(LogLevel level) const;
  void Clear();

 private:
  class Sink;
  std::shared_ptr<Sink> sink_;
  bool quiet_;
};

}  // namespace nv1
