#include "client/commands/exec/exec_retry.h"

#include <cerrno>
#include <vector>

#include <gtest/gtest.h>

#include "client/commands/shared/errors.h"
#include "lib/base/error.h"
#include "lib/net/http_error.h"
#include "sdk/cmd.h"

namespace plovet::commands {
namespace {

using std::chrono::seconds;

TEST(MaxRetriesFromEnv, TakesOnlyPositiveDecimalIntegers) {
  struct Case {
    std::optional<std::string> value;
    int want;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 5}, {"0", 5},  {"-2", 5},  {"abc", 5}, {"", 5},
      {"1", 1},          {"+3", 3}, {"12", 12}, {"3x", 5},  {"99999999999", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value.value_or("<unset>"));
    base::MapEnv env;
    if (c.value) env.Set("PLOVET_EXEC_MAX_RETRIES", *c.value);
    EXPECT_EQ(MaxRetriesFromEnv(env), c.want);
  }
}

TEST(ExtractHTTPStatus, ReadsTheWordAfterTheFirstMark) {
  struct Case {
    const char* text;
    int want;
  };
  const std::vector<Case> cases = {
      {"", 0},
      {"bad handshake (HTTP 503: busy)", 503},
      {"failed: HTTP 404", 404},
      {"status (HTTP 503)", 0},
      {"no status here", 0},
      {"HTTP 502: HTTP 404: x", 502},
      {"HTTP ", 0},
      {"HTTP abc", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ExtractHTTPStatus(c.text), c.want);
  }
}

base::Error Dial(std::string_view cause) {
  return base::Make<net::OpError>(
      net::OpError::Fields{.op = "dial", .net = "tcp", .addr = "127.0.0.1:9"},
      base::New(std::string(cause)));
}

TEST(IsRetryableError, ClassifiesFailures) {
  struct Case {
    const char* name;
    base::Error err;
    bool retryable;
    bool lost;
  };
  const std::vector<Case> cases = {
      {"none", {}, false, false},
      {"server error", base::New("websocket: bad handshake (HTTP 502: bad gateway)"), true, true},
      {"not found", base::New("connection refused, HTTP 404: nope"), false, true},
      {"rate limited", base::New("HTTP 429: slow down, timeout"), false, false},
      {"refused dial", base::Wrap(Dial("connection refused"), "failed to connect"), true, true},
      {"unexpected EOF", base::Wrap(base::kUnexpectedEOF, "failed to read"), false, true},
      {"gone", base::New("HTTP 410: session ended, connection reset"), false, false},
      {"cancelled", base::Wrap(base::kCanceled, "dial tcp 1.2.3.4:443"), false, false},
      {"deadline", base::Wrap(base::kDeadlineExceeded, "websocket"), false, false},
      {"i/o timeout", base::Wrap(net::kIOTimeout, "read"), true, true},
      {"exit status", base::Wrap(base::Make<plovets::ExitError>(3), "connection reset"), false,
       false},
      {"program exit status", base::Make<ExitError>(4, base::New("connection reset")), false,
       false},
      {"no such host", base::New("lookup x: no such host"), true, false},
      {"plain failure", base::New("permission denied"), false, false},
      {"closed without exit", base::New("connection closed"), false, true},
      {"closed by the service", plovets::kClosedByService, false, false},
      {"output not written",
       base::Make<plovets::OutputError>("stdout", base::FromErrno(ECONNRESET)), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsRetryableError(c.err), c.retryable);
    EXPECT_EQ(IsConnectionLostError(c.err), c.lost);
  }
}

TEST(RetryWithBackoff, WaitsAnExponentialSeriesBetweenRetryableFailures) {
  std::vector<base::Clock::duration> waits;
  int calls = 0;
  auto err = RetryWithBackoff(
      base::Context::Background(), 7,
      [&] {
        ++calls;
        return base::New("HTTP 503: busy");
      },
      [&](const base::Context&, base::Clock::duration d) {
        waits.push_back(d);
        return false;
      });
  EXPECT_EQ(calls, 7);
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(), "HTTP 503: busy");
  EXPECT_EQ(waits, (std::vector<base::Clock::duration>{seconds(1), seconds(2), seconds(4),
                                                       seconds(8), seconds(16), seconds(16)}));
}

TEST(RetryWithBackoff, StopsAtSuccessAtAPermanentFailureAndWhenTheContextEnds) {
  auto no_wait = [](const base::Context&, base::Clock::duration) {
    return false;
  };
  int calls = 0;
  EXPECT_FALSE(RetryWithBackoff(
      {}, 0, [&] { return ++calls < 3 ? base::New("connection reset") : base::Error(); }, no_wait));
  EXPECT_EQ(calls, 3);

  calls = 0;
  auto err = RetryWithBackoff(
      {}, 5,
      [&] {
        ++calls;
        return base::New("HTTP 404: no");
      },
      no_wait);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(err.Message(), "HTTP 404: no");

  // A cancelled context during the wait ends the loop with its error, without another attempt.
  auto [ctx, cancel] = base::WithCancel(base::Context::Background());
  calls = 0;
  err = RetryWithBackoff(
      ctx, 5,
      [&] {
        ++calls;
        return base::New("connection refused");
      },
      [&, &end = cancel](const base::Context& c, base::Clock::duration) {
        end();
        return c.Done();
      });
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(base::Is(err, base::kCanceled));
}

TEST(RetryWithBackoff, ASingleAttemptNeverWaits) {
  int waits = 0;
  auto err = RetryWithBackoff(
      {}, 1, [] { return base::New("connection refused"); },
      [&](const base::Context&, base::Clock::duration) {
        ++waits;
        return false;
      });
  EXPECT_TRUE(err);
  EXPECT_EQ(waits, 0);
}

}  // namespace
}  // namespace plovet::commands
