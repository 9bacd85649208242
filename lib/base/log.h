// The process-wide structured logger: key=value text lines, discarding everything until a target
// is set.
#pragma once

#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace plovet::base {

enum class LogLevel { kDebug = -4, kInfo = 0, kWarn = 4, kError = 8 };

/// One key=value pair of a log line. Values are quoted when they contain blanks, quotes, '=' or
/// control bytes. Never pass a secret: log its length instead.
struct LogField {
  std::string key{};
  std::string value{};
  LogField(std::string k, std::string v) : key(std::move(k)), value(std::move(v)) {}
  LogField(std::string k, std::string_view v) : key(std::move(k)), value(v) {}
  LogField(std::string k, const char* v) : key(std::move(k)), value(v ? v : "") {}
  LogField(std::string k, bool v) : key(std::move(k)), value(v ? "true" : "false") {}
  LogField(std::string k, int v) : key(std::move(k)), value(std::to_string(v)) {}
  LogField(std::string k, long v) : key(std::move(k)), value(std::to_string(v)) {}
  LogField(std::string k, long long v) : key(std::move(k)), value(std::to_string(v)) {}
  LogField(std::string k, unsigned v) : key(std::move(k)), value(std::to_string(v)) {}
  LogField(std::string k, unsigned long v) : key(std::move(k)), value(std::to_string(v)) {}
  LogField(std::string k, unsigned long long v) : key(std::move(k)), value(std::to_string(v)) {}
};

/// Where log lines go. Implementations must be thread-safe.
class LogSink {
 public:
  LogSink() = default;
  LogSink(const LogSink&) = delete;
  LogSink& operator=(const LogSink&) = delete;
  LogSink(LogSink&&) = delete;
  LogSink& operator=(LogSink&&) = delete;
  virtual ~LogSink() = default;
  /// One complete line, with its final newline.
  virtual void Write(std::string_view line) = 0;
};

/// A sink that appends to a stdio stream (not owned unless `own` is set) and flushes per line.
std::shared_ptr<LogSink> FileLogSink(std::FILE* file, bool own);

/// Installs the process-wide target and minimum level; nullptr discards everything (the default).
/// Thread-safe; lines in progress finish on the old sink.
void SetLogSink(std::shared_ptr<LogSink> sink, LogLevel min_level = LogLevel::kDebug);
/// Whether a line at `level` would be written.
bool LogEnabled(LogLevel level);

/// Writes `time=... level=DEBUG msg="..." k=v ...` when enabled.
void Log(LogLevel level, std::string_view msg, std::initializer_list<LogField> fields = {});
inline void LogDebug(std::string_view msg, std::initializer_list<LogField> fields = {}) {
  Log(LogLevel::kDebug, msg, fields);
}
inline void LogInfo(std::string_view msg, std::initializer_list<LogField> fields = {}) {
  Log(LogLevel::kInfo, msg, fields);
}
inline void LogWarn(std::string_view msg, std::initializer_list<LogField> fields = {}) {
  Log(LogLevel::kWarn, msg, fields);
}
inline void LogError(std::string_view msg, std::initializer_list<LogField> fields = {}) {
  Log(LogLevel::kError, msg, fields);
}

/// Formats one line without writing it (tests, and sinks that add their own framing).
std::string FormatLogLine(LogLevel level, std::string_view msg,
                          std::initializer_list<LogField> fields);

}  // namespace plovet::base
