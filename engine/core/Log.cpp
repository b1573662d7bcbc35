/*
 * Turns log calls into records and hands them to a shared list of sinks. Log::Write builds the
 * record, copies the sink list and the switch under the state's mutex, then calls the sinks with
 * that mutex released. StderrLogSink and FileLogSink share one line format, to which the file adds
 * a time stamp, while LogCapture keeps a recording sink in the list for its own lifetime.
 * FileLogSink's methods ending in Locked expect the caller to hold its mutex.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <cstdio>

#include "engine/core/LogContext.h"

namespace nv1 {
namespace {

struct LogState {
  std::mutex mutex;
  bool enabled = true;
  std::vector<std::shared_ptr<LogSink>> sinks;
  // Kept apart from the list so RemoveStderrSink and RestoreStderrSink can find the very same sink
  // again.
  std::shared_ptr<LogSink> stderrSink;

  LogState() { ResetLocked(); }
  void ResetLocked() {
    enabled = true;
    stderrSink = std::make_shared<StderrLogSink>();
    sinks = {stderrSink};
  }
};

LogState& State() {
  static LogState state;
  return state;
}

}  // namespace

const char* Log::LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::Info(std::string_view message, const SceneObject* context) { Write(LogLevel::Info, message, context); }
void Log::Warning(std::string_view message, const SceneObject* context) { Write(LogLevel::Warning, message, context); }
void Log::Error(std::string_view message, const SceneObject* context) { Write(LogLevel::Error, message, context); }

void Log::Write(LogLevel level, std::string_view message, const SceneObject* context) {
  LogRecord record{level, std::string(message), context ? DescribeLogContext(context) : std::string()};
  std::vector<std::shared_ptr<LogSink>> sinks;
  bool enabled;
  {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Working on a copy lets a sink log or change the sink list itself without deadlocking on the
    // mutex, and the shared pointers keep alive a sink that is removed meanwhile; such a sink can
    // still get this one line.
    sinks = s.sinks;
    enabled = s.enabled;
  }
  for (auto& sink : sinks) {
    if (enabled || sink->AlwaysOn()) sink->Write(record);
  }
}

void Log::SetEnabled(bool enabled) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.enabled = enabled;
}

bool Log::Enabled() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.enabled;
}

void Log::AddSink(std::shared_ptr<LogSink> sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.push_back(std::move(sink));
}

void Log::RemoveSink(const std::shared_ptr<LogSink>& sink) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), sink), s.sinks.end());
}

void Log::Reset() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.ResetLocked();
}

void Log::RemoveStderrSink() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.sinks.erase(std::remove(s.sinks.begin(), s.sinks.end(), s.stderrSink), s.sinks.end());
}

void Log::RestoreStderrSink() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Checked first, since a second copy in the list would print each line twice.
  if (std::find(s.sinks.begin(), s.sinks.end(), s.stderrSink) == s.sinks.end())
    s.sinks.insert(s.sinks.begin(), s.stderrSink);
}

namespace {
// A warning "low memory" with context "Player" becomes "[warning] low memory (Player)" and a
// newline; without a context the brackets are left out.
std::string FormatLine(const LogRecord& record) {
  std::string line = "[";
  line += Log::LevelName(record.level);
  line += "] ";
  line += record.message;
  if (!record.context.empty()) {
    line += " (";
    line += record.context;
    line += ")";
  }
  line += "\n";
  return line;
}
}  // namespace

void StderrLogSink::Write(const LogRecord& record) {
  std::string line = FormatLine(record);
  std::fwrite(line.data(), 1, line.size(), stderr);
}

FileLogSink::FileLogSink(std::string path, bool alwaysOn, LogLevel minimumLevel)
    : path_(std::move(path)), alwaysOn_(alwaysOn), minimumLevel_(minimumLevel) {}

FileLogSink::~FileLogSink() {
  if (file_) std::fclose(file_);
}

bool FileLogSink::Open() {
  std::lock_guard lock(mutex_);
  return OpenLocked();
}

bool FileLogSink::OpenLocked() {
  if (file_) return true;
  // One failure is final: the path is not tried again, so a lost file costs neither retries nor
  // repeated messages.
  if (failed_) return false;
  file_ = std::fopen(path_.c_str(), "ab");
  if (file_) return true;
  // A log sink never raises; this one says once that its file is lost.
  failed_ = true;
  const std::string reason = std::strerror(errno);
  std::fprintf(stderr, "nv1: the log file %s cannot be written (%s); its lines go to stderr only\n", path_.c_str(),
               reason.c_str());
  return false;
}

void FileLogSink::AppendLocked(std::string_view line) {
  if (!OpenLocked()) return;
  std::string stamped = UtcTimeStamp();
  stamped += ' ';
  stamped += line;
  // FormatLine already ends its text with a newline, while text given to WriteLine may not.
  if (stamped.empty() || stamped.back() != '\n') stamped += '\n';
  if (std::fwrite(stamped.data(), 1, stamped.size(), file_) != stamped.size() || std::fflush(file_) != 0) {
    // Copied before fclose, which may overwrite errno.
    const std::string reason = std::strerror(errno);
    std::fclose(file_);
    file_ = nullptr;
    failed_ = true;
    std::fprintf(stderr, "nv1: the log file %s cannot be written (%s); its lines go to stderr only\n", path_.c_str(),
                 reason.c_str());
  }
}

void FileLogSink::Write(const LogRecord& record) {
  // Levels compare by their declared order, Info 0 to Error 2, so a minimum of Warning drops Info
  // and keeps the other two.
  if (static_cast<int>(record.level) < static_cast<int>(minimumLevel_)) return;
  std::lock_guard lock(mutex_);
  AppendLocked(FormatLine(record));
}

void FileLogSink::WriteLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  AppendLocked(text);
}

std::string UtcTimeStamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  const std::time_t seconds = system_clock::to_time_t(now);
  // The count runs from the epoch, so the remainder is the part within the second: 1700000002250
  // gives 250.
  const int millis = int(duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000);
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char text[32];
  // tm_year counts from 1900 and tm_mon from 0, so 126 and 0 print as 2026-01; the 24 characters
  // and their terminator fit in text.
  std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", utc.tm_year + 1900, utc.tm_mon + 1,
                utc.tm_mday, utc.tm_hour, utc.tm_min, utc.tm_sec, millis);
  return text;
}

// Guarded by its own mutex, because lines may arrive from other threads while a test reads.
// AlwaysOn stays false, so nothing is recorded while logging is switched off.
class LogCapture::Sink final : public LogSink {
 public:
  void Write(const LogRecord& record) override {
    std::lock_guard lock(mutex);
    records.push_back(record);
  }
  mutable std::mutex mutex;
  std::vector<LogRecord> records;
};

LogCapture::LogCapture(bool quiet) : sink_(std::make_shared<Sink>()), quiet_(quiet) {
  if (quiet_) Log::RemoveStderrSink();
  Log::AddSink(sink_);
}

LogCapture::~LogCapture() {
  Log::RemoveSink(sink_);
  if (quiet_) Log::RestoreStderrSink();
}

std::vector<LogRecord> LogCapture::Records() const {
  // The copy made under the lock lets Messages, Contains and Count loop without it while new lines
  // arrive.
  std::lock_guard lock(sink_->mutex);
  return sink_->records;
}

std::vector<std::string> LogCapture::Messages(LogLevel level) const {
  std::vector<std::string> out;
  for (const auto& r : Records())
    if (r.level == level) out.push_back(r.message);
  return out;
}

// A case-sensitive substring test within one level; an empty text matches as soon as that level
// has a record.
bool LogCapture::Contains(LogLevel level, std::string_view text) const {
  for (const auto& r : Records())
    if (r.level == level && r.message.find(text) != std::string::npos) return true;
  return false;
}

size_t LogCapture::Count(LogLevel level) const {
  size_t n = 0;
  for (const auto& r : Records())
    if (r.level == level) ++n;
  return n;
}

void LogCapture::Clear() {
  std::lock_guard lock(sink_->mutex);
  sink_->records.clear();
}

}  // namespace nv1
