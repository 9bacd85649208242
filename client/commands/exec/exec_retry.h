// Which failures of a remote command are worth another try, which mean a lost connection, and the
// retry loop with exponential back-off between attempts.
#pragma once

#include <functional>
#include <string_view>

#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"

namespace plovet::commands {

/// Attempts when PLOVET_EXEC_MAX_RETRIES is unset or not a positive decimal integer.
inline constexpr int kDefaultExecAttempts = 5;

/// The attempt count: PLOVET_EXEC_MAX_RETRIES when it parses as a decimal integer (sign allowed)
/// greater than 0, else 5.
int MaxRetriesFromEnv(const base::Env& env);

/// The number after the first "HTTP " of an error text ("... HTTP 503: ..." gives 503), or 0.
/// Only one trailing ':' is dropped, so "(HTTP 503)" gives 0.
int ExtractHTTPStatus(std::string_view text);

/// Whether a failed start may succeed when tried again: server errors (HTTP 5xx), network
/// time-outs and temporary failures, and refused, reset or unresolvable connections. Never for
/// a cancelled context, a remote exit status or output that could not be written.
bool IsRetryableError(const base::Error& err);

/// Whether a failed wait means the connection was lost rather than that the command ended; never
/// for a cancelled context, a remote exit status, a session the service reports gone (HTTP 410),
/// a connection the service closed before the exit (plovets::kClosedByService) or output that
/// could not be written.
bool IsConnectionLostError(const base::Error& err);

/// The end of a session whose connection the service closed on purpose before the command's exit
/// (plovets::kClosedByService, kept as the cause, with the service's reason: another client
/// attached to it, say), where attaching again could only take it back: "session <id>: <cause>",
/// the cause alone when `session_id` is empty.
base::Error SessionClosedByService(std::string_view session_id, base::Error cause);

/// The wait before attempt `attempt + 1` (attempt counts from 1): 1 s, 2 s, 4 s, 8 s, then 16 s.
base::Clock::duration BackoffDelay(int attempt);

/// Waits for `d` or the end of the context; true when the context ended first. Tests inject their
/// own to record the waits.
using SleepFunc = std::function<bool(const base::Context& ctx, base::Clock::duration d)>;

/// Runs `operation` up to `count` times (5 when count <= 0), waiting BackoffDelay between tries,
/// while its failure is retryable. Gives success, the last failure unchanged, or the context's
/// error when the context ends during a wait. `sleep` defaults to Context::WaitFor.
base::Error RetryWithBackoff(const base::Context& ctx, int count,
                             const std::function<base::Error()>& operation,
                             const SleepFunc& sleep = {});

}  // namespace plovet::commands
