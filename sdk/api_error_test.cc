// Error answers turned into APIError values: body fields, headers and predicates.
#include "sdk/api_error.h"

#include <map>
#include <string>

#include <gtest/gtest.h>

namespace plovet::plovets {
namespace {

net::Response Answer(int status, const std::map<std::string, std::string>& headers = {}) {
  net::Response r{.status = status};
  for (const auto& [name, value] : headers)
    r.headers.Add(name, value);
  return r;
}

TEST(ParseAPIError, ReadsBodyAndHeaders) {
  struct Want {
    std::string code{};
    std::string message{};
    std::int64_t limit = 0;
    std::int64_t window = 0;
    std::int64_t retry_after = 0;  // GetRetryAfterSeconds()
    std::int64_t rl_limit = 0;
    std::int64_t rl_remaining = 0;
    std::int64_t rl_reset = 0;
    std::string text{};  // Error()
  };
  struct Case {
    const char* name;
    int status;
    std::map<std::string, std::string> headers;
    std::string body;
    Want want;
  };
  const Case cases[] = {
      {"empty body",
       400,
       {},
       "",
       {.message = "API error (status 400)", .text = "API error (status 400)"}},
      {"creation rate limit without message",
       429,
       {{"X-RateLimit-Limit", "5"},
        {"X-RateLimit-Remaining", "0"},
        {"X-RateLimit-Reset", "1767225600"}},
       R"({"error":"plovet_creation_rate_limited","limit":5,"window_seconds":3600})",
       {.code = "plovet_creation_rate_limited",
        .limit = 5,
        .window = 3600,
        .rl_limit = 5,
        .rl_remaining = 0,
        .rl_reset = 1767225600,
        .text = "plovet_creation_rate_limited"}},
      {"plain text body",
       500,
       {},
       "upstream exploded\n",
       {.message = "upstream exploded\n", .text = "upstream exploded\n"}},
      {"header retry-after when the body has 0",
       429,
       {{"Retry-After", "30"}},
       R"({"message":"slow down","retry_after_seconds":0})",
       {.message = "slow down", .retry_after = 30, .text = "slow down"}},
      {"header retry-after when the body has none",
       429,
       {{"Retry-After", "30"}},
       "{}",
       {.message = "API error (status 429)", .retry_after = 30, .text = "API error (status 429)"}},
      {"body retry-after wins",
       429,
       {{"Retry-After", "30"}},
       R"({"retry_after_seconds":12})",
       {.message = "API error (status 429)", .retry_after = 12, .text = "API error (status 429)"}},
      {"malformed headers stay 0",
       429,
       {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"},
        {"X-RateLimit-Limit", "5x"},
        {"X-RateLimit-Remaining", " 3"},
        {"X-RateLimit-Reset", "99999999999999999999"}},
       "",
       {.message = "API error (status 429)", .text = "API error (status 429)"}},
      {"signed header values",
       429,
       {{"X-RateLimit-Limit", "+7"}, {"X-RateLimit-Remaining", "-1"}},
       "",
       {.message = "API error (status 429)",
        .rl_limit = 7,
        .rl_remaining = -1,
        .text = "API error (status 429)"}},
      {"null body",
       404,
       {},
       "null",
       {.message = "API error (status 404)", .text = "API error (status 404)"}},
      {"JSON that is not an object", 400, {}, "[1]", {.message = "[1]", .text = "[1]"}},
      {"wrong type keeps the well-typed keys",
       400,
       {},
       R"({"error":"x","limit":"five"})",
       {.code = "x",
        .message = R"({"error":"x","limit":"five"})",
        .text = R"({"error":"x","limit":"five"})"}},
      {"fractional integer refused",
       400,
       {},
       R"({"error":"x","limit":5.0})",
       {.code = "x",
        .message = R"({"error":"x","limit":5.0})",
        .text = R"({"error":"x","limit":5.0})"}},
      {"keys match without regard to case",
       403,
       {},
       R"({"Error":"forbidden","MESSAGE":"no access","Limit":2})",
       {.code = "forbidden", .message = "no access", .limit = 2, .text = "no access"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto e = ParseAPIError(Answer(c.status, c.headers), c.body);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->StatusCode, c.status);
    EXPECT_EQ(e->ErrorCode, c.want.code);
    EXPECT_EQ(e->Message, c.want.message);
    EXPECT_EQ(e->Limit, c.want.limit);
    EXPECT_EQ(e->WindowSeconds, c.want.window);
    EXPECT_EQ(e->GetRetryAfterSeconds(), c.want.retry_after);
    EXPECT_EQ(e->RateLimitLimit, c.want.rl_limit);
    EXPECT_EQ(e->RateLimitRemaining, c.want.rl_remaining);
    EXPECT_EQ(e->RateLimitReset, c.want.rl_reset);
    EXPECT_EQ(e->Error(), c.want.text);
  }
}

TEST(ParseAPIError, GivesNoneBelow400) {
  EXPECT_EQ(ParseAPIError(Answer(399), R"({"error":"x"})"), nullptr);
  EXPECT_EQ(ParseAPIError(Answer(200), ""), nullptr);
}

TEST(ParseAPIError, ReadsPlanFields) {
  const auto e = ParseAPIError(
      Answer(403),
      R"({"error":"concurrent_plovet_limit_exceeded","message":"too many","current_count":3,)"
      R"("upgrade_available":true,"upgrade_url":"https://example.test/up","other":1})");
  ASSERT_NE(e, nullptr);
  EXPECT_TRUE(e->IsConcurrentLimitExceeded());
  EXPECT_FALSE(e->IsCreationRateLimited());
  EXPECT_FALSE(e->IsRateLimitError());
  EXPECT_EQ(e->CurrentCount, 3);
  EXPECT_TRUE(e->UpgradeAvailable);
  EXPECT_EQ(e->UpgradeURL, "https://example.test/up");
}

TEST(IsAPIError, SeesOnlyTheErrorItself) {
  const base::Error direct(ParseAPIError(Answer(429), R"({"error":"rate"})"));
  ASSERT_NE(IsAPIError(direct), nullptr);
  EXPECT_TRUE(IsRateLimitErr(direct));
  EXPECT_EQ(direct.Message(), "rate");

  const base::Error wrapped = base::Wrap(direct, "failed to create plovet");
  EXPECT_EQ(IsAPIError(wrapped), nullptr);
  EXPECT_FALSE(IsRateLimitErr(wrapped));
  EXPECT_NE(base::As<APIError>(wrapped), nullptr);  // the chain search still finds it
  EXPECT_EQ(wrapped.Message(), "failed to create plovet: rate");

  EXPECT_EQ(IsAPIError(base::Error()), nullptr);
  EXPECT_FALSE(IsRateLimitErr(base::New("429")));
}

}  // namespace
}  // namespace plovet::plovets
