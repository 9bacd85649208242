// The process-wide key=value logger.
#include "lib/base/log.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>

#include "lib/base/quote.h"

namespace plovet::base {
namespace {

// Turns a level, a message and key=value fields into one line of text and hands it to a single
// process-wide sink. SetLogSink stores the sink and the minimum level in one shared state. Log
// tests the level without a lock, copies the sink pointer under the mutex, then formats and writes
// after releasing it. A line may therefore still reach the old sink just after a switch, and the
// copied pointer keeps that sink alive until the write returns.
struct LoggerState {
  std::mutex mu;
  std::shared_ptr<LogSink> sink;
  // Starts one above kError, 8 + 1 = 9, so no level passes until a sink is set. Atomic because
  // LogEnabled reads it without taking mu.
  std::atomic<int> min_level{static_cast<int>(LogLevel::kError) + 1};
};

LoggerState& State() {
  static auto* s = new LoggerState();  // leaked: logging may happen during exit
  return *s;
}

class StdioSink final : public LogSink {
 public:
  StdioSink(std::FILE* f, bool own) : f_(f), own_(own) {}
  StdioSink(const StdioSink&) = delete;
  StdioSink& operator=(const StdioSink&) = delete;
  StdioSink(StdioSink&&) = delete;
  StdioSink& operator=(StdioSink&&) = delete;
  ~StdioSink() override {
    if (own_) std::fclose(f_);
  }
  void Write(std::string_view line) override {
    // Held over both the write and the flush, so lines from several threads do not mix within this
    // sink.
    const std::lock_guard lock(mu_);
    std::fwrite(line.data(), 1, line.size(), f_);
    std::fflush(f_);
  }

 private:
  std::mutex mu_;
  std::FILE* f_;
  bool own_;
};

bool NeedsQuoting(std::string_view v) {
  if (v.empty()) return true;
  for (const char c : v) {
    // Without the unsigned cast, bytes from 0x80 up could be negative where char is signed, and
    // would count as <= ' '.
    const auto u = static_cast<unsigned char>(c);
    if (u <= ' ' || c == '"' || c == '=' || u == 0x7f) return true;
  }
  return false;
}

// Values that need quoting are written in Go's quoted form, as key=value readers expect.
void AppendValue(std::string& out, std::string_view v) {
  if (!NeedsQuoting(v)) {
    out += v;
    return;
  }
  out += Quote(v);
}

const char* LevelName(LogLevel level) {
  switch (level) {
    case LogLevel::kDebug:
      return "DEBUG";
    case LogLevel::kInfo:
      return "INFO";
    case LogLevel::kWarn:
      return "WARN";
    case LogLevel::kError:
      return "ERROR";
  }
  return "INFO";
}

std::string NowText() {
  using std::chrono::system_clock;
  const auto now = system_clock::now();
  const std::time_t t = system_clock::to_time_t(now);
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()) % 1000;
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
  std::string out = buf;
  char frac[8];
  std::snprintf(frac, sizeof frac, ".%03d", static_cast<int>(ms.count()));
  out += frac;
  const long off = tm.tm_gmtoff;
  if (off == 0) {
    out += 'Z';
  } else {
    char z[32];
    // The sign is printed on its own, so the offset is made positive first: -12600 gives 12600 /
    // 3600 = 3 and 210 % 60 = 30, hence "-03:30".
    const long a = off < 0 ? -off : off;
    std::snprintf(z, sizeof z, "%c%02ld:%02ld", off < 0 ? '-' : '+', a / 3600, (a / 60) % 60);
    out += z;
  }
  return out;
}

}  // namespace

std::shared_ptr<LogSink> FileLogSink(std::FILE* file, bool own) {
  return std::make_shared<StdioSink>(file, own);
}

void SetLogSink(std::shared_ptr<LogSink> sink, LogLevel min_level) {
  auto& s = State();
  const std::lock_guard lock(s.mu);
  // Tests sink before the move below empties it. A null sink puts the threshold back to 9.
  s.min_level = sink ? static_cast<int>(min_level) : static_cast<int>(LogLevel::kError) + 1;
  s.sink = std::move(sink);
}

bool LogEnabled(LogLevel level) {
  return static_cast<int>(level) >= State().min_level.load();
}

std::string FormatLogLine(LogLevel level, std::string_view msg,
                          std::initializer_list<LogField> fields) {
  std::string line = "time=" + NowText() + " level=" + LevelName(level) + " msg=";
  AppendValue(line, msg);
  for (const LogField& f : fields) {
    line += ' ';
    line += f.key;
    line += '=';
    AppendValue(line, f.value);
  }
  line += '\n';
  return line;
}

void Log(LogLevel level, std::string_view msg, std::initializer_list<LogField> fields) {
  if (!LogEnabled(level)) return;
  std::shared_ptr<LogSink> sink;
  {
    auto& s = State();
    const std::lock_guard lock(s.mu);
    sink = s.sink;
  }
  // The sink can be cleared between the level check and the copy, so it may be null here.
  if (sink) sink->Write(FormatLogLine(level, msg, fields));
}

}  // namespace plovet::base
