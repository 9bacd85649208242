// Service token creation against the stand-in over real loopback HTTP.
#include "sdk/create_token.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "sdk/api_error.h"
#include "sdk/client.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::plovets {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;

constexpr const char* kCreateTokenRoute = "/v1/organizations/*/tokens";

class CreateTokenTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(service_.Start()) << "stand-in did not start"; }
  fakeservice::FakeService service_;
};
using CreateTokenCall = CreateTokenTest;

TEST_F(CreateTokenCall, SendsExactlyTheTokenRequest) {
  service_.SetIssuedToken("svc-new");
  const auto token = CreateToken({}, "plat-tok", "my org/x", "INV-1", service_.BaseURL());
  ASSERT_TRUE(token.ok()) << token.error().Message();
  EXPECT_EQ(*token, "svc-new");

  const auto requests = service_.Requests();
  ASSERT_EQ(requests.size(), 1U);
  const auto& r = requests[0];
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/v1/organizations/my%20org%2Fx/tokens");
  EXPECT_EQ(r.version, 11U);
  EXPECT_EQ(r.Header("Authorization"), "ZamV1 plat-tok");
  EXPECT_EQ(r.Header("Content-Type"), "application/json");
  EXPECT_EQ(r.Header("Connection"), "close");
  EXPECT_TRUE(r.close_requested);
  EXPECT_EQ(r.Header("Expect"), std::nullopt);
  EXPECT_EQ(r.body, R"({"description":"Plovet SDK Token","invite_code":"INV-1"})");
  for (const auto& h : r.headers) {
    EXPECT_THAT(h.name, Not(StartsWith("Zam-Client-")));
  }
}

TEST_F(CreateTokenCall, LeavesOutAnEmptyInviteCodeAndTrailingSlashes) {
  ASSERT_TRUE(CreateToken({}, "plat", "acme", "", service_.BaseURL() + "//").ok());
  const auto requests = service_.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].target, "/v1/organizations/acme/tokens");
  EXPECT_EQ(requests[0].body, R"({"description":"Plovet SDK Token"})");
}

TEST_F(CreateTokenCall, HandlesEachKindOfAnswer) {
  struct Case {
    const char* name;
    fakeservice::Response answer;
    std::string token;   // expected on success
    std::string error;   // expected error text otherwise
    int api_status = 0;  // an APIError of this status is expected
  };
  const Case cases[] = {
      {"200 with a token", fakeservice::JSONResponse(200, R"({"token":"t-200"})"), "t-200", ""},
      {"201 with an empty token", fakeservice::JSONResponse(201, R"({"token":""})"), "",
       "no token returned in response"},
      {"201 that is not JSON",
       {.status = 201, .body = "ok"},
       "",
       "failed to parse response: invalid character 'o' looking for beginning of value"},
      {"202 accepted", {.status = 202, .body = "queued"}, "", "API returned status 202: queued"},
      {"403 error object", fakeservice::ErrorResponse(403, "forbidden", "not a member"), "",
       "not a member", 403},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    service_.PushResponse("POST", kCreateTokenRoute, c.answer);
    const auto token = CreateToken({}, "plat", "acme", "", service_.BaseURL());
    if (!c.token.empty()) {
      ASSERT_TRUE(token.ok()) << token.error().Message();
      EXPECT_EQ(*token, c.token);
      continue;
    }
    ASSERT_FALSE(token.ok());
    EXPECT_EQ(token.error().Message(), c.error);
    const APIError* api = IsAPIError(token.error());
    EXPECT_EQ(api != nullptr ? api->StatusCode : 0, c.api_status);
  }
}

TEST_F(CreateTokenCall, ReadsRateLimitRefusals) {
  service_.PushResponse(
      "POST", kCreateTokenRoute,
      fakeservice::RateLimitResponse(
          {.error_code = "token_rate_limited", .message = "", .limit = 10, .window_seconds = 60}));
  const auto token = CreateToken({}, "plat", "acme", "", service_.BaseURL());
  ASSERT_FALSE(token.ok());
  const APIError* api = IsAPIError(token.error());
  ASSERT_NE(api, nullptr);
  EXPECT_TRUE(IsRateLimitErr(token.error()));
  EXPECT_EQ(api->ErrorCode, "token_rate_limited");
  EXPECT_EQ(api->Error(), "token_rate_limited");
  EXPECT_EQ(api->Limit, 10);
  EXPECT_EQ(api->WindowSeconds, 60);
  EXPECT_EQ(api->GetRetryAfterSeconds(), 30);
  EXPECT_EQ(api->RateLimitLimit, 5);
  EXPECT_EQ(api->RateLimitRemaining, 0);
  EXPECT_EQ(api->RateLimitReset, 1700000000);
}

TEST_F(CreateTokenCall, RefusesAControlByteBeforeSending) {
  const auto token = CreateToken({}, "s3cr3t\r\nX-Injected: 1", "acme", "", service_.BaseURL());
  ASSERT_FALSE(token.ok());
  EXPECT_THAT(token.error().Message(), StartsWith("failed to create token: "));
  EXPECT_THAT(token.error().Message(),
              HasSubstr(R"(net/http: invalid header field value for "Authorization")"));
  EXPECT_THAT(token.error().Message(), Not(HasSubstr("s3cr3t")));
  EXPECT_TRUE(service_.Requests().empty());
}

TEST_F(CreateTokenCall, ReportsRequestAndTransportFailures) {
  const auto bad = CreateToken({}, "plat", "acme", "", "::no scheme");
  ASSERT_FALSE(bad.ok());
  EXPECT_THAT(bad.error().Message(), StartsWith("failed to create request: "));

  const std::string base = service_.BaseURL();
  service_.Stop();
  const auto refused = CreateToken({}, "plat", "acme", "", base);
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.error().Message(), StartsWith("failed to create token: Post \"" + base));
  EXPECT_THAT(refused.error().Message(), HasSubstr("connection refused"));
}

TEST(TokenURL, UsesTheDefaultServiceWhenNoneIsGiven) {
  EXPECT_EQ(detail::TokenURL("", "a b"), DefaultBaseURL() + "/v1/organizations/a%20b/tokens");
  EXPECT_EQ(detail::TokenURL("https://h.test/p//", "o"),
            "https://h.test/p/v1/organizations/o/tokens");
}

}  // namespace
}  // namespace plovet::plovets
