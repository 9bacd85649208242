// Retry classification and back-off of remote command starts.
#include "client/commands/exec/exec_retry.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <limits>
#include <string>

#include <fmt/format.h>

#include "client/commands/shared/errors.h"
#include "sdk/cmd.h"

namespace plovet::commands {
namespace {

// Any error that carries an exit status ends a command for good.
bool HasExitStatus(const base::Error& err) {
  return base::As<plovets::ExitError>(err) != nullptr || base::As<ExitError>(err) != nullptr;
}

bool IsContextError(const base::Error& err) {
  return base::Is(err, base::kCanceled) || base::Is(err, base::kDeadlineExceeded);
}

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

bool ContainsAny(const std::string& text, std::initializer_list<std::string_view> words) {
  return std::any_of(words.begin(), words.end(),
                     [&](std::string_view w) { return text.find(w) != std::string::npos; });
}

}  // namespace

int MaxRetriesFromEnv(const base::Env& env) {
  const auto v = env.Lookup("PLOVET_EXEC_MAX_RETRIES");
  if (!v || v->empty()) return kDefaultExecAttempts;
  std::string_view s(*v);
  if (s.front() == '+') s.remove_prefix(1);
  long long n = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  if (ec != std::errc() || end != s.data() + s.size() || n <= 0 ||
      n > std::numeric_limits<int>::max()) {
    return kDefaultExecAttempts;
  }
  return static_cast<int>(n);
}

int ExtractHTTPStatus(std::string_view text) {
  constexpr std::string_view kMark = "HTTP ";
  const auto first = text.find(kMark);
  if (first == std::string_view::npos) return 0;
  std::string_view piece = text.substr(first + kMark.size());
  if (const auto next = piece.find(kMark); next != std::string_view::npos) {
    piece = piece.substr(0, next);
  }
  // The first blank-separated word.
  const auto start = piece.find_first_not_of(" \t\n\r\v\f");
  if (start == std::string_view::npos) return 0;
  piece.remove_prefix(start);
  std::string_view word = piece.substr(0, piece.find_first_of(" \t\n\r\v\f"));
  if (!word.empty() && word.back() == ':') word.remove_suffix(1);
  if (!word.empty() && word.front() == '+') word.remove_prefix(1);
  int n = 0;
  const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), n);
  if (word.empty() || ec != std::errc() || end != word.data() + word.size()) return 0;
  return n;
}

bool IsRetryableError(const base::Error& err) {
  if (!err) return false;
  if (IsContextError(err) || HasExitStatus(err)) return false;
  // A failure of the local output, whatever its words: another try fails the same way.
  if (base::As<plovets::OutputError>(err) != nullptr) return false;
  const std::string text = err.Message();
  if (const int status = ExtractHTTPStatus(text); status != 0) {
    return status >= 500 && status <= 599;
  }
  // Network errors report time-outs and temporary conditions through the chain.
  if (base::IsTimeout(err) || base::IsTemporary(err)) return true;
  return ContainsAny(Lower(text),
                     {"connection refused", "connection reset", "connection aborted", "broken pipe",
                      "tls handshake timeout", "timeout", "temporary failure in name resolution",
                      "no such host", "dial tcp"});
}

bool IsConnectionLostError(const base::Error& err) {
  if (!err || HasExitStatus(err) || IsContextError(err)) return false;
  // Ended on purpose, or ended here: neither is a connection that attaching again would mend.
  if (base::Is(err, plovets::kClosedByService) || base::As<plovets::OutputError>(err) != nullptr) {
    return false;
  }
  const std::string text = err.Message();
  if (ExtractHTTPStatus(text) == 410) return false;
  return ContainsAny(
      Lower(text), {"connection reset", "broken pipe", "eof", "websocket", "i/o timeout",
                    "connection refused", "connection closed", "use of closed network connection"});
}

base::Error SessionClosedByService(std::string_view session_id, base::Error cause) {
  if (session_id.empty()) return cause;
  return base::Wrapf(std::move(cause), "session {}", session_id);
}

base::Clock::duration BackoffDelay(int attempt) {
  using std::chrono::seconds;
  const int shift = std::clamp(attempt - 1, 0, 4);
  return seconds(1LL << shift);
}

base::Error RetryWithBackoff(const base::Context& ctx, int count,
                             const std::function<base::Error()>& operation,
                             const SleepFunc& sleep) {
  if (count <= 0) count = kDefaultExecAttempts;
  for (int attempt = 1;; ++attempt) {
    base::Error err = operation();
    if (!err) return {};
    if (!IsRetryableError(err) || attempt >= count) return err;
    const auto delay = BackoffDelay(attempt);
    const bool ended = sleep ? sleep(ctx, delay) : ctx.WaitFor(delay);
    if (ended) return ctx.Err() ? ctx.Err() : base::Error(base::kCanceled);
  }
}

}  // namespace plovet::commands
