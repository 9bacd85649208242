// Tests of the CLI-session login and the user query against the stand-in platform.
#include "client/zam/cli_session.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "client/zam/orgs.h"
#include "lib/net/http_test_server.h"
#include "testing/discharge/token_factory.h"
#include "testing/fakeservice/platform_routes.h"

namespace plovet::zam {
namespace {

using fakeservice::PlatformScript;
using std::chrono::seconds;

class CLISessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(service.Start());
    opts.endpoints.api_url = platform.BaseURL();
    opts.clock = &clock;
    user_opts.endpoints.api_url = platform.BaseURL();
  }

  std::vector<fakeservice::Request> Requests(std::string_view path_part) const {
    std::vector<fakeservice::Request> out;
    for (auto& r : service.Requests()) {
      if (r.target.find(path_part) != std::string::npos) out.push_back(r);
    }
    return out;
  }

  fakeservice::FakeService service;
  fakeservice::PlatformStandIn platform{service};
  macaroon::tp::FakeClock clock{std::chrono::system_clock::time_point(seconds(1700000000))};
  SessionOptions opts;
  UserQueryOptions user_opts;
  base::Context ctx;
};

TEST_F(CLISessionTest, ASessionPendingThreePollsGivesTheTokenOnTheFourthSecond) {
  platform.SetScript({.pending_polls = 3, .approved_token = "qz7_minted"});
  auto session = StartCLISession(ctx, "my-host", base::Json{{"target", "plovets"}}, opts);
  ASSERT_TRUE(session.ok()) << session.error().Message();
  EXPECT_FALSE(session->url.empty());

  auto token = WaitForCLISession(ctx, session->id, opts);
  ASSERT_TRUE(token.ok()) << token.error().Message();
  EXPECT_EQ(*token, "qz7_minted");
  EXPECT_EQ(clock.Sleeps(), (std::vector<base::Clock::duration>(4, seconds(1))));

  auto starts = Requests("/api/v1/cli_sessions");
  ASSERT_EQ(starts.size(), 5U);
  EXPECT_EQ(starts[0].method, "POST");
  EXPECT_EQ(starts[0].body, R"({"name":"my-host","target":"plovets"})");
  EXPECT_EQ(starts[0].Header("Content-Type"), "application/json");
  for (const auto& r : starts) {
    EXPECT_FALSE(r.Header("Authorization").has_value()) << r.target;
    EXPECT_TRUE(r.Header("Zam-Client-Interactive").has_value()) << r.target;
    EXPECT_TRUE(r.Header("Zam-Client-Parent").has_value()) << r.target;
  }
}

TEST_F(CLISessionTest, StartReplacesTheCallersNameAndRefusesOddAnswers) {
  ASSERT_TRUE(StartCLISession(ctx, "host", base::Json{{"name", "caller"}, {"a", 1}}, opts).ok());
  EXPECT_EQ(Requests("/cli_sessions").back().body, R"({"a":1,"name":"host"})");

  platform.SetScript({.start_mode = PlatformScript::StartMode::kEmptyAuthURL});
  auto empty = StartCLISession(ctx, "host", nullptr, opts);
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.error().Message(), "server returned empty auth_url - check target parameter");

  platform.SetScript({.start_mode = PlatformScript::StartMode::kOK});
  auto ok200 = StartCLISession(ctx, "host", nullptr, opts);
  ASSERT_FALSE(ok200.ok());
  EXPECT_TRUE(ok200.error().Message().starts_with("unexpected status 200: {\"auth_url\""))
      << ok200.error().Message();

  fakeservice::FakeService dead;
  ASSERT_FALSE(dead.Start());
  SessionOptions gone = opts;
  gone.endpoints.api_url = dead.BaseURL();
  dead.Stop();
  auto refused = StartCLISession(ctx, "host", nullptr, gone);
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(refused.error().Message().starts_with("failed to start CLI session: "));
}

TEST_F(CLISessionTest, TheSessionIDIsOnePathSegment) {
  auto state = GetCLISessionState(ctx, "a/b?c", opts);
  ASSERT_FALSE(state.ok());
  EXPECT_TRUE(base::Is(state.error(), kErrSessionNotFound));
  EXPECT_EQ(Requests("cli_sessions").back().target, "/_platform/api/v1/cli_sessions/a%2Fb%3Fc");
}

TEST_F(CLISessionTest, FailedPollsAreIgnoredUntilTheLimit) {
  // 404, 500 and pending answers alike keep the wait going until the limit passes.
  platform.SetScript({.pending_polls = 1000, .failing_polls = {404, 500, 503}});
  auto session = StartCLISession(ctx, "host", nullptr, opts);
  ASSERT_TRUE(session.ok());
  opts.wait_limit = seconds(6);
  auto token = WaitForCLISession(ctx, session->id, opts);
  ASSERT_FALSE(token.ok());
  EXPECT_TRUE(base::Is(token.error(), kErrLoginExpired));
  EXPECT_EQ(token.error().Message(), "login expired, please try again");
  EXPECT_GE(Requests("cli_sessions/").size(), 5U);

  // Unknown sessions (404 on every poll) too.
  auto unknown = WaitForCLISession(ctx, "no-such-session", opts);
  EXPECT_TRUE(base::Is(unknown.error(), kErrLoginExpired));
}

TEST_F(CLISessionTest, ACallersDeadlineExpiresTheLoginAndACancellationEndsIt) {
  platform.SetScript({.pending_polls = 1000});
  auto session = StartCLISession(ctx, "host", nullptr, opts);
  ASSERT_TRUE(session.ok());
  auto [short_ctx, cancel_short] = clock.WithTimeout(ctx, seconds(3));
  auto expired = WaitForCLISession(short_ctx, session->id, opts);
  EXPECT_TRUE(base::Is(expired.error(), kErrLoginExpired));
  EXPECT_LE(clock.Sleeps().size(), 3U);
  cancel_short();

  auto [cancelled, cancel] = base::WithCancel(ctx);
  cancel();
  auto stopped = WaitForCLISession(cancelled, session->id, opts);
  ASSERT_FALSE(stopped.ok());
  EXPECT_EQ(stopped.error().Message(), "context canceled");
}

TEST_F(CLISessionTest, TheUserQuerySendsTheTokensSchemeAndChecksTheAnswer) {
  const std::string macaroon = discharge::MacaroonBuilder("https://api.example/v1").Token();
  platform.SetScript({.users = {{macaroon, {.id = "u1", .email = "a@example.test", .name = "A"}},
                                {"qy6_other", {.id = "u2", .email = "", .name = "B"}}}});
  auto user = GetCurrentUser(ctx, macaroon, user_opts);
  ASSERT_TRUE(user.ok()) << user.error().Message();
  EXPECT_EQ(user->id, "u1");
  EXPECT_EQ(user->email, "a@example.test");
  auto sent = Requests("/graphql").back();
  EXPECT_EQ(sent.Header("Authorization"), "ZamV1 " + macaroon);
  EXPECT_EQ(sent.Header("Content-Type"), "application/json");
  EXPECT_EQ(sent.body, R"({"query":"query { viewer { id email name } }"})");

  auto no_email = GetCurrentUser(ctx, "qy6_other", user_opts);
  ASSERT_FALSE(no_email.ok());
  EXPECT_EQ(no_email.error().Message(), "no user email in response");
  EXPECT_EQ(Requests("/graphql").back().Header("Authorization"), "Bearer qy6_other");

  platform.SetScript({.graphql_errors = true});
  EXPECT_EQ(GetCurrentUser(ctx, "qy6_x", user_opts).error().Message(), "no user ID in response");

  service.PushResponse("POST", "/_platform/graphql",
                       fakeservice::ErrorResponse(502, "bad_gateway", "down"));
  auto failed = GetCurrentUser(ctx, "qy6_x", user_opts);
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().Message().starts_with("user fetch failed with status 502: {"))
      << failed.error().Message();
  // The token never shows in an error.
  EXPECT_EQ(failed.error().Message().find("qy6_x"), std::string::npos);
}

// A platform that answers without end is cut off at the platform's bound, on every call.
TEST(PlatformAnswers, AreRefusedPastTheirBound) {
  net::testing::TestServer srv([](const net::testing::SeenRequest& r, net::testing::ServerConn& c) {
    c.ReplyEndlessly(r.method == "POST" && r.target.ends_with("/cli_sessions") ? 201 : 200);
  });
  const base::Context ctx;
  const std::string too_large = "response body too large: more than 4 MiB";
  SessionOptions session;
  session.endpoints.api_url = srv.url();
  EXPECT_EQ(StartCLISession(ctx, "host", nullptr, session).error().Message(),
            "failed to decode response: " + too_large);
  EXPECT_EQ(GetCLISessionState(ctx, "s1", session).error().Message(),
            "failed to decode session: " + too_large);
  UserQueryOptions user;
  user.endpoints.api_url = srv.url();
  EXPECT_EQ(GetCurrentUser(ctx, "qy6_x", user).error().Message(),
            "failed to read response: " + too_large);
  OrgOptions orgs;
  orgs.endpoints.introspection_url = srv.url();
  EXPECT_EQ(FetchOrganizations(ctx, "qy6_x", orgs).error().Message(),
            "failed to read response: " + too_large);
}

}  // namespace
}  // namespace plovet::zam
