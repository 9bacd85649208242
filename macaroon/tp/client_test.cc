// The discharge client against the local discharge server.
#include "macaroon/tp/client.h"

#include <condition_variable>
#include <thread>

#include <gtest/gtest.h>

#include "lib/net/http_test_server.h"
#include "macaroon/bundle/bundle.h"
#include "macaroon/zamrix/zamrix.h"
#include "testing/discharge/discharge_server.h"
#include "testing/discharge/token_factory.h"

namespace plovet::macaroon::tp {
namespace {

using discharge::DischargeServer;
using discharge::MacaroonBuilder;
using discharge::ThirdPartyScript;
using Mode = discharge::ThirdPartyScript::Mode;
using std::chrono::seconds;

const bool kRegistered = (zamrix::RegisterCaveats(), true);
const std::string kPerm = "https://api.example.test/v1";

std::map<std::string, std::vector<std::string>> Undischarged(const std::string& token_string) {
  auto [b, err] = bundle::ParseBundle(kPerm, token_string);
  EXPECT_FALSE(err) << err.Message();
  return b.UndischargedThirdPartyTickets();
}

class ClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(kRegistered);
    ASSERT_FALSE(srv.Start());
  }

  // Serial mode: a cookie jar and a callback, as the platform token set always gives.
  Client Serial(UserURLCallback cb = [](const base::Context&, const std::string&) {
    return base::Error();
  }) {
    return NewClient(
        kPerm,
        {WithHTTP({.transport = srv.TrustingTransport(), .jar = std::make_shared<CookieJar>()}),
         WithUserURLCallback(std::move(cb)), WithClock(clock)});
  }
  Client Parallel() {
    return NewClient(kPerm, {WithHTTP({.transport = srv.TrustingTransport()}), WithClock(clock)});
  }
  std::string Perm(const std::vector<std::pair<std::string, std::string>>& caveats) {
    MacaroonBuilder b(kPerm);
    for (const auto& [loc, ticket] : caveats)
      b.ThirdParty(loc, ticket);
    return b.Token();
  }

  DischargeServer srv;
  FakeClock clock{std::chrono::system_clock::time_point(seconds(1700000000))};
  base::Context ctx;
};

TEST_F(ClientTest, FetchesADirectDischarge) {
  const std::string perm = Perm({{srv.Location("tp1"), "t1"}});
  Client c = Serial();
  EXPECT_TRUE(*c.NeedsDischarge(perm));
  auto [text, err] = c.FetchDischargeTokens(ctx, "ZamV1 " + perm);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_TRUE(text.starts_with("ZamV1 " + perm + ",qz7_")) << text;
  EXPECT_TRUE(Undischarged(text).empty());
  EXPECT_FALSE(*c.NeedsDischarge(text));
  EXPECT_EQ(srv.Tickets("tp1"), std::vector<std::string>{"t1"});
  const auto reqs = srv.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].method, "POST");
  EXPECT_EQ(reqs[0].target, "/tp1/.well-known/tovrin/3p");
  EXPECT_EQ(reqs[0].body, R"({"ticket":"dDE="})");
  EXPECT_EQ(reqs[0].Header("Content-Type"), "application/json");
  EXPECT_FALSE(reqs[0].Header("Authorization"));
}

TEST_F(ClientTest, AddsOneSlashAfterALocationThatEndsWithOne) {
  auto [text, err] = Serial().FetchDischargeTokens(ctx, Perm({{srv.Location("tp1") + "/", "t"}}));
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(srv.Requests().at(0).target, "/tp1/.well-known/tovrin/3p");
  EXPECT_FALSE(text.starts_with("ZamV1"));
}

TEST_F(ClientTest, PollsWithBackOffUntilTheThirdPollSucceeds) {
  srv.SetScript("tp1", {.mode = Mode::kPoll, .pending_polls = 2, .require_cookie = true});
  auto [text, err] = Serial().FetchDischargeTokens(ctx, Perm({{srv.Location("tp1"), "t1"}}));
  ASSERT_FALSE(err) << err.Message();
  EXPECT_TRUE(Undischarged(text).empty());
  // The first poll goes out at once; then 1 s and 2 s waits, on the injected clock.
  EXPECT_EQ(clock.Sleeps(), (std::vector<base::Clock::duration>{seconds(1), seconds(2)}));
  const auto reqs = srv.Requests();
  ASSERT_EQ(reqs.size(), 4u);
  for (std::size_t i = 1; i < 4; ++i) {
    EXPECT_EQ(reqs[i].method, "GET");
    EXPECT_EQ(reqs[i].target, "/tp1/poll/1");
    EXPECT_EQ(reqs[i].Header("Cookie"), "dsess=1");  // the jar carries the session
  }
}

TEST_F(ClientTest, PollingEndsWithTheContext) {
  srv.SetScript("tp1", {.mode = Mode::kPoll, .pending_polls = 1000});
  const auto start = clock.Now();
  auto [tctx, cancel] = clock.WithTimeout(ctx, seconds(10));
  auto [text, err] = Serial().FetchDischargeTokens(tctx, Perm({{srv.Location("tp1"), "t1"}}));
  cancel();
  ASSERT_TRUE(err);
  EXPECT_TRUE(base::Is(err, base::kDeadlineExceeded)) << err.Message();
  EXPECT_EQ(clock.Now() - start, seconds(10));
  EXPECT_FALSE(text.empty());  // the permission token is still given back
}

TEST_F(ClientTest, SendsTheUserToTheInteractivePageThroughTheCallback) {
  srv.SetScript("tp1", {.mode = Mode::kUserInteractive});
  std::vector<std::string> opened;
  Client c = Serial([&](const base::Context&, const std::string& url) {
    opened.push_back(url);
    return srv.Visit(url);  // the user completes the page in the browser
  });
  auto [text, err] = c.FetchDischargeTokens(ctx, Perm({{srv.Location("tp1"), "t1"}}));
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(opened, std::vector<std::string>{srv.Location("tp1") + "/user/1"});
  EXPECT_TRUE(Undischarged(text).empty());

  // A callback failure is the ticket's failure.
  Client refusing = Serial(
      [](const base::Context&, const std::string&) { return base::New("user closed the page"); });
  auto [text2, err2] = refusing.FetchDischargeTokens(ctx, Perm({{srv.Location("tp1"), "t2"}}));
  EXPECT_EQ(err2.Message(), "discharge from " + srv.Location("tp1") + ": user closed the page");
}

TEST_F(ClientTest, ReportsBadAnswersNamingTheLocation) {
  const std::string loc = srv.Location("tp9");
  struct Case {
    std::string name;
    std::string body;
    int status;
    bool with_callback;
    std::string error;
  };
  const Case cases[] = {
      {"no callback", R"({"user_interactive":{"poll_url":"x","user_url":"https://u"}})", 200, false,
       "missing user-url callback"},
      {"no user url", R"({"user_interactive":{"poll_url":"x"}})", 200, true,
       "bad discharge response"},
      {"user url not for a browser",
       R"({"user_interactive":{"poll_url":"x","user_url":"file:///etc/passwd"}})", 200, true,
       "bad discharge response"},
      {"empty answer", "{}", 200, true, "bad discharge response"},
      {"refusal", R"({"error":"forbidden"})", 403, true, "tp error (403): forbidden"},
      {"html", "<html>", 500, true,
       "bad response (500): invalid character '<' looking for beginning of value"},
      {"empty body", "", 502, true, "bad response (502): EOF"},
      {"poll without discharge", "", 0, true, "bad response (200): missing discharge"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.status == 0) {
      srv.service().PushResponse(
          "POST", "/tp9/.well-known/tovrin/3p",
          fakeservice::JSONResponse(200, R"({"poll_url":")" + loc + R"(/p"})"));
      srv.service().PushResponse("GET", "/tp9/p", fakeservice::JSONResponse(200, "{}"));
    } else {
      srv.service().PushResponse("POST", "/tp9/.well-known/tovrin/3p",
                                 fakeservice::Response{.status = c.status, .body = c.body});
    }
    Client client = c.with_callback ? Serial() : Parallel();
    auto [text, err] = client.FetchDischargeTokens(ctx, Perm({{loc, "t"}}));
    EXPECT_EQ(err.Message(), "discharge from " + loc + ": " + c.error);
  }
  srv.service().PushResponse("POST", "/tp9/.well-known/tovrin/3p",
                             fakeservice::Response{.status = 403, .body = R"({"error":"no"})"});
  auto [text, err] = Serial().FetchDischargeTokens(ctx, Perm({{loc, "t"}}));
  const auto* tp_err = base::As<Error>(err);
  ASSERT_NE(tp_err, nullptr);
  EXPECT_EQ(tp_err->StatusCode(), 403);
  EXPECT_EQ(tp_err->Msg(), "no");
}

TEST_F(ClientTest, JoinsTheFailuresOfSeveralTicketsAndKeepsThePermissionToken) {
  srv.SetScript("a", {.mode = Mode::kError, .error = "nope"});
  srv.SetScript("b", {.mode = Mode::kGarbage});
  const std::string perm = Perm({{srv.Location("a"), "t1"}, {srv.Location("b"), "t2"}});
  auto [text, err] = Serial().FetchDischargeTokens(ctx, perm);
  EXPECT_EQ(err.Message(),
            "discharge from " + srv.Location("a") + ": tp error (403): nope\n" + "discharge from " +
                srv.Location("b") +
                ": bad response (500): invalid character '<' looking for beginning of value");
  EXPECT_EQ(text, perm);
}

// Holds every request until the test opens it, counting how many are held at once.
class GateTransport final : public net::Transport {
 public:
  explicit GateTransport(std::shared_ptr<net::Transport> inner) : inner_(std::move(inner)) {}
  base::Result<net::Response> RoundTrip(const base::Context& ctx, net::Request& req) override {
    {
      std::unique_lock lock(mu_);
      peak_ = std::max(peak_, ++held_);
      cv_.notify_all();
      cv_.wait(lock, [&] { return open_; });
      --held_;
    }
    return inner_->RoundTrip(ctx, req);
  }
  // Whether `n` requests are held at once within `limit`.
  bool Holds(std::size_t n, std::chrono::milliseconds limit) {
    std::unique_lock lock(mu_);
    return cv_.wait_for(lock, limit, [&] { return held_ >= n; });
  }
  void Open() {
    const std::lock_guard lock(mu_);
    open_ = true;
    cv_.notify_all();
  }
  std::size_t Peak() {
    const std::lock_guard lock(mu_);
    return peak_;
  }

 private:
  std::shared_ptr<net::Transport> inner_;
  std::mutex mu_;
  std::condition_variable cv_;
  std::size_t held_ = 0;
  std::size_t peak_ = 0;
  bool open_ = false;
};

// More tickets than the cap: the first sixteen are all in flight together, the rest wait for a
// free task, and every ticket is discharged in the end.
TEST_F(ClientTest, DischargesSeveralTicketsInParallelSixteenAtATime) {
  srv.SetScript("slow", {.mode = Mode::kPoll, .pending_polls = 1});
  constexpr std::size_t kTickets = Client::kMaxParallel + 4;
  std::vector<std::pair<std::string, std::string>> caveats;
  for (std::size_t i = 0; i < kTickets; ++i) {
    caveats.emplace_back(srv.Location(i % 2 == 0 ? "slow" : "fast" + std::to_string(i)),
                         "ticket-" + std::to_string(i));
  }
  auto gate = std::make_shared<GateTransport>(srv.TrustingTransport());
  const Client c = NewClient(kPerm, {WithHTTP({.transport = gate}), WithClock(clock)});
  std::pair<std::string, base::Error> result;
  std::thread run([&] { result = c.FetchDischargeTokens(ctx, Perm(caveats)); });
  EXPECT_TRUE(gate->Holds(Client::kMaxParallel, std::chrono::seconds(20)));
  EXPECT_FALSE(gate->Holds(Client::kMaxParallel + 1, std::chrono::milliseconds(300)));
  gate->Open();
  run.join();
  EXPECT_EQ(gate->Peak(), Client::kMaxParallel);
  ASSERT_FALSE(result.second) << result.second.Message();
  EXPECT_TRUE(Undischarged(result.first).empty());
  EXPECT_EQ(srv.Tickets("slow").size(), kTickets / 2);
  auto [b, berr] = bundle::ParseBundle(kPerm, result.first);
  EXPECT_EQ(b.Tokens().size(), kTickets + 1);
}

// A third party that answers without end, at once or when polled, is cut off at the bound.
TEST_F(ClientTest, RefusesAnEndlessAnswer) {
  net::testing::TestServer endless(
      [](const net::testing::SeenRequest& r, net::testing::ServerConn& c) {
        if (r.target == "/poll/.well-known/tovrin/3p") {
          return c.Reply(200, R"({"poll_url":"http://)" + r.Get("Host") + R"(/forever"})");
        }
        c.ReplyEndlessly();
      });
  for (const std::string& loc : {endless.url() + "/now", endless.url() + "/poll"}) {
    SCOPED_TRACE(loc);
    auto [text, err] = Parallel().FetchDischargeTokens(ctx, Perm({{loc, "t"}}));
    EXPECT_EQ(err.Message(), "discharge from " + loc +
                                 ": bad response (200): response body too large: more than 1 MiB");
    EXPECT_TRUE(base::Is(err, net::kBodyTooLarge));
  }
  EXPECT_EQ(endless.seen().size(), 3u);
}

TEST_F(ClientTest, ATokenThatNeedsNothingComesBackFiltered) {
  const std::string perm = Perm({});
  const std::string stray = discharge::MintDischarge(srv.Location("x"), "nothing", 4102444800);
  auto [text, err] = Serial().FetchDischargeTokens(ctx, "ZamV1 " + perm + "," + stray + ",qy6_o");
  ASSERT_FALSE(err);
  EXPECT_EQ(text, "ZamV1 " + perm + ",qy6_o");
  EXPECT_TRUE(srv.Requests().empty());

  auto [bad, bad_err] = Serial().FetchDischargeTokens(ctx, perm + ",qz7_");
  EXPECT_EQ(bad, "");
  EXPECT_TRUE(bad_err);
  EXPECT_TRUE(Serial().NeedsDischarge(perm + ",qz7_").error());
  EXPECT_TRUE(srv.Requests().empty());
}

TEST_F(ClientTest, SendsCredentialsOnlyToTheirExactOrigin) {
  DischargeServer other;
  ASSERT_FALSE(other.Start());
  DischargeServer plain;
  ASSERT_FALSE(plain.Start(/*tls=*/false));
  // The plain server's port, but https: another origin.
  const std::string plain_as_https = "https://" + plain.BaseURL().substr(7);
  Client c = NewClient(
      kPerm,
      {WithAuthentication(srv.BaseURL(), "Bearer secret"),
       WithAuthentication(plain_as_https, "Bearer leaked"),
       WithHTTP({.transport = srv.TrustingTransport(), .jar = std::make_shared<CookieJar>()}),
       WithAuthentication(plain.BaseURL() + "/ignored/path", "Bearer loopback"),
       WithUserURLCallback([](const base::Context&, const std::string&) { return base::Error(); }),
       WithClock(clock)});
  const std::string perm = Perm({{srv.Location("tp"), "t1"}, {other.Location("tp"), "t2"}});
  auto [text, err] = c.FetchDischargeTokens(ctx, perm);
  // `other` has its own CA, which this client does not trust: the TLS failure names it.
  ASSERT_TRUE(err);
  EXPECT_EQ(srv.Requests().at(0).Header("Authorization"), "Bearer secret");
  EXPECT_TRUE(other.Requests().empty());

  auto [text2, err2] = c.FetchDischargeTokens(ctx, Perm({{plain.Location("tp"), "t3"}}));
  ASSERT_FALSE(err2) << err2.Message();
  EXPECT_EQ(plain.Requests().at(0).Header("Authorization"),
            PlainLoopbackCredentialsAllowed() ? std::optional<std::string>("Bearer loopback")
                                              : std::nullopt);
}

// Over https anywhere; in the clear only to a literal loopback address or localhost, and only in
// a build made for tests (other builds: https only).
TEST(MaySendCredentials, OnlyOverHttpsOrToThisMachineInTestBuilds) {
  const struct {
    const char* url;
    bool in_test_build;
  } cases[] = {
      {"https://example.test/x", true},
      {"https://127.evil.example/", true},
      {"http://127.0.0.1:9/x", true},
      {"http://127.255.0.1/", true},
      {"http://[::1]:9/", true},
      {"http://LocalHost:9/", true},
      {"http://127.evil.example/", false},
      {"http://127.0.0.1.evil.example/", false},
      {"http://localhost.evil.example/", false},
      {"http://2130706433/", true},  // the URL parser reads it as 127.0.0.1
      {"http://[::ffff:8.8.8.8]/", false},
      {"http://example.test/", false},
      {"ftp://127.0.0.1/", false},
  };
  for (const auto& c : cases) {
    const bool https = std::string_view(c.url).starts_with("https:");
    EXPECT_EQ(MaySendCredentials(c.url),
              PlainLoopbackCredentialsAllowed() ? c.in_test_build : https)
        << c.url;
  }
}

TEST(CookieJar, MatchesHostPathAndScheme) {
  CookieJar jar;
  jar.SetCookies("https://a.example.test/x/y", {"s=1; Path=/; Secure", "d=2; Domain=example.test",
                                                "p=3", "bad=4; Domain=other.test"});
  // Longer paths first; d and p have the default path /x.
  EXPECT_EQ(jar.CookieHeader("https://a.example.test/x/z"), "d=2; p=3; s=1");
  EXPECT_EQ(jar.CookieHeader("http://a.example.test/x"), "d=2; p=3");  // s is https only
  EXPECT_EQ(jar.CookieHeader("https://a.example.test/"), "s=1");
  EXPECT_EQ(jar.CookieHeader("https://b.example.test/x"), "d=2");  // only d names the domain
  EXPECT_EQ(jar.CookieHeader("https://other.test/x"), "");
  jar.SetCookies("https://a.example.test/", {"s=1; Path=/; Max-Age=0"});
  EXPECT_EQ(jar.CookieHeader("https://a.example.test/x/z"), "d=2; p=3");
}

TEST(DefaultBackoff, DoublesFromOneSecond) {
  EXPECT_EQ(DefaultBackoff({}), seconds(1));
  EXPECT_EQ(DefaultBackoff(seconds(1)), seconds(2));
  EXPECT_EQ(DefaultBackoff(seconds(64)), seconds(128));
}

}  // namespace
}  // namespace plovet::macaroon::tp
