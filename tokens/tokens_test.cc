// The platform token set: parsing, pruning, discharging against local discharge servers, and the
// token string with its scheme word.
#include "tokens/tokens.h"

#include <unistd.h>

#include <cstdio>
#include <thread>

#include <gtest/gtest.h>

#include "macaroon/bundle/bundle.h"
#include "testing/discharge/discharge_server.h"
#include "testing/discharge/token_factory.h"

namespace plovet::tokens {
namespace {

using discharge::DischargeServer;
using discharge::MacaroonBuilder;
using discharge::MintDischarge;
using Mode = discharge::ThirdPartyScript::Mode;
using std::chrono::seconds;
namespace mac = macaroon;

// Checks Tokens against three local DischargeServers, with macaroons minted around one fixed
// instant that the fake clock also starts from, so expiry and polling need no real waiting. SetUp
// starts the servers and then takes the token locations from them. A test calls SetUpTransport
// before Options, because Options hands the transport on to Update. The checks look at the
// resulting token string and also at the requests each server received, which is how they prove
// that nothing was sent.
constexpr std::int64_t kNow = 1700000000;

TEST(Tokens, SplitsByKindAndWritesBackWithTheSchemeWord) {
  struct Case {
    std::string in;
    std::vector<std::string> macaroons;
    std::vector<std::string> oauths;
    std::string plain;
    std::string all_with_scheme;
  };
  // In the third row both scheme words go, the rest splits into four pieces, and blanks around
  // them are trimmed; writing all tokens puts the macaroons first, so the input order is not kept.
  // Empty input still gives one empty piece, which counts as a token of the other kind. In the
  // last row that empty piece brings the trailing comma back.
  const Case cases[] = {
      {"", {}, {""}, "", "Bearer "},
      {"qz7", {"qz7"}, {}, "qz7", "ZamV1 qz7"},
      {"Bearer ZamV1 qz7_a, qy6_b ,x,qz6a_c",
       {"qz7_a", "qz6a_c"},
       {"qy6_b", "x"},
       "qz7_a,qz6a_c",
       "ZamV1 qz7_a,qz6a_c,qy6_b,x"},
      {"qy6_a,qy6_b", {}, {"qy6_a", "qy6_b"}, "qy6_a,qy6_b", "Bearer qy6_a,qy6_b"},
      {"qz6r_a,", {"qz6r_a"}, {""}, "qz6r_a", "ZamV1 qz6r_a,"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Tokens t(c.in);
    EXPECT_EQ(t.Macaroons(), c.macaroons);
    EXPECT_EQ(t.Oauths(), c.oauths);
    EXPECT_EQ(t.Normalized(), c.plain);
    EXPECT_EQ(t.Normalized({.all_tokens = true, .scheme = true}), c.all_with_scheme);
  }
  // The scheme words may come in either order: the table has "Bearer ZamV1", this is the reverse.
  EXPECT_EQ(StripAuthorizationScheme("ZamV1 Bearer x"), "x");
}

class TokensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(api.Start());
    ASSERT_FALSE(dis.Start());
    ASSERT_FALSE(elsewhere.Start());
    // The permission and auth locations share a host and differ only in path, while the discharge
    // location is a bare base URL on a second host.
    loc.permission = api.Location("v1");
    loc.auth = api.Location("aaa/v1");
    loc.discharge = dis.BaseURL();
    loc.secrets = api.Location("secrets/v1");
  }

  void TearDown() override {
    // The path is still empty if the test ended before SetUpTransport ran.
    if (!bundle_path.empty()) std::remove(bundle_path.c_str());
  }

  // `WithClock` is qualified because the fake clock's type would otherwise bring the discharge
  // client's own WithClock into the overload set. Without the callback, a test gives the client no
  // means to show a user URL.
  std::vector<UpdateOption> Options(bool with_callback = true) {
    // The token set sends through one transport: it trusts the CAs of all three servers.
    std::vector<UpdateOption> o = {WithLocations(loc), tokens::WithClock(clock),
                                   WithTransport(transport)};
    if (with_callback) {
      // Records the URL instead of opening it, and returns an empty error to report success.
      o.push_back(WithUserURLCallback([this](const base::Context&, const std::string& url) {
        opened.push_back(url);
        return base::Error();
      }));
    }
    return o;
  }

  void SetUpTransport() {
    // One PEM bundle with the CAs of the three servers.
    bundle_path = ::testing::TempDir() + "/tokens_test_ca_" + std::to_string(getpid()) + ".pem";
    std::FILE* f = std::fopen(bundle_path.c_str(), "w");
    for (auto* s : {&api, &dis, &elsewhere}) {
      const std::string pem = s->service().CACertPEM();
      std::fwrite(pem.data(), 1, pem.size(), f);
    }
    // The bundle must be closed, and so written out in full, before anything reads it.
    std::fclose(f);
    // The lambda holds its own copy of the path, so it does not depend on the fixture's lifetime.
    const std::string path = bundle_path;
    transport = net::NewPooledTransport(
        {.env = [path](std::string_view name) -> std::optional<std::string> {
           // Answers this one variable only, so certificate settings in the real environment play
           // no part.
           if (name == "SSL_CERT_FILE") return path;
           return std::nullopt;
         },
         .proxy_from_env = false});
  }

  // Mints a permission macaroon with one third-party caveat for each pair of location and ticket,
  // valid for an hour after kNow unless told otherwise.
  std::string Perm(std::vector<std::pair<std::string, std::string>> caveats,
                   mac::UnixSeconds not_after = kNow + 3600) {
    MacaroonBuilder b(loc.permission);
    b.ValidUntil(not_after);
    for (auto& [l, t] : caveats)
      b.ThirdParty(l, t);
    return b.Token();
  }

  DischargeServer api;        // the platform API host: permission and auth locations
  DischargeServer dis;        // the discharge host
  DischargeServer elsewhere;  // another third party
  mac::zamrix::Locations loc;
  mac::tp::FakeClock clock{std::chrono::system_clock::time_point(seconds(kNow))};
  std::shared_ptr<net::Transport> transport;
  std::string bundle_path;
  std::vector<std::string> opened;
  base::Context ctx;
};

TEST_F(TokensTest, DropsAnExpiredPermissionTokenWithoutAnyRequest) {
  SetUpTransport();
  // The macaroon expired one second ago. Pruning leaves no macaroons, so Discharge returns before
  // it makes a client, although ticket "t1" was never answered.
  Tokens t(Perm({{loc.auth, "t1"}}, kNow - 1) + ",qy6_other");
  auto [changed, err] = t.Update(ctx, Options());
  EXPECT_TRUE(changed);
  EXPECT_FALSE(err) << err.Message();
  EXPECT_EQ(t.Normalized(), "qy6_other");
  EXPECT_TRUE(api.Requests().empty());

  // A bare "qz7" has a macaroon tag but no body, and "qz7_!!" has one that does not decode; both
  // are dropped like the expired one.
  Tokens alone(Perm({}, kNow - 1) + ",qz7,qz7_!!");  // unreadable macaroons go too
  EXPECT_TRUE(alone.Update(ctx, Options()).first);
  EXPECT_EQ(alone.Normalized(), "");
  // Expiring exactly now is still live.
  Tokens edge(Perm({}, kNow));
  // Pruning drops a macaroon only when the clock is past its expiry. This one has no third-party
  // caveats either, so nothing is fetched and the set is unchanged.
  EXPECT_FALSE(edge.Update(ctx, Options()).first);
}

TEST_F(TokensTest, DropsDischargesOfNothingAndStaleAuthDischarges) {
  SetUpTransport();
  const std::string perm = Perm({{loc.auth, "ta"}, {elsewhere.Location("tp"), "te"}});
  const std::string stray = MintDischarge(loc.auth, "nothing", kNow + 3600);
  // 30 s left is inside the 60 s advance, which applies to the auth and discharge locations only.
  // The discharge below has the same 30 s but comes from another third party, so it stays.
  const std::string auth_soon = MintDischarge(loc.auth, "ta", kNow + 30);
  const std::string other_soon = MintDischarge(elsewhere.Location("tp"), "te", kNow + 30);
  Tokens t(perm + "," + stray + "," + auth_soon + "," + other_soon);
  auto [changed, err] = t.Update(ctx, Options());
  ASSERT_FALSE(err) << err.Message();
  EXPECT_TRUE(changed);
  // The auth discharge was dropped and fetched again; the other one stays; the stray is gone.
  EXPECT_EQ(api.Tickets("aaa/v1"), std::vector<std::string>{"ta"});
  EXPECT_TRUE(elsewhere.Requests().empty());
  const auto macs = t.Macaroons();
  // The permission macaroon, the kept discharge and the newly fetched auth discharge, which comes
  // last.
  ASSERT_EQ(macs.size(), 3u);
  EXPECT_EQ(macs[0], perm);
  EXPECT_EQ(macs[1], other_soon);
  EXPECT_NE(macs[2], auth_soon);
  auto [b, berr] = mac::bundle::ParseBundle(loc.permission, t.Normalized());
  EXPECT_TRUE(b.UndischargedThirdPartyTickets().empty());
  // Nothing left to do: a second update changes nothing and sends nothing.
  const auto sent = api.Requests().size();
  // This also needs the fetched discharge to last longer than the 60 s advance, or it would be
  // pruned and fetched again.
  EXPECT_FALSE(t.Update(ctx, Options()).first);
  EXPECT_EQ(api.Requests().size(), sent);
}

// Every ticket is answered and nothing is due to expire, so no fetch replaces the macaroons:
// only the check against the permission tickets can drop a discharge that answers none of them.
TEST_F(TokensTest, DropsADischargeOfNothingWhenNothingIsFetched) {
  SetUpTransport();
  const std::string perm = Perm({{elsewhere.Location("tp"), "te"}});
  const std::string answer = MintDischarge(elsewhere.Location("tp"), "te", kNow + 3600);
  // Prune has an extra expiry rule for the auth and discharge locations, so the ticket check is
  // tried for both of those and for a location outside that rule.
  for (const std::string& location : {elsewhere.Location("tp"), loc.auth, loc.discharge}) {
    SCOPED_TRACE(location);
    // Valid for an hour, so expiry cannot be what drops it.
    const std::string stray = MintDischarge(location, "nothing", kNow + 3600);
    // Equal texts are judged together: both copies go.
    Tokens t(stray + "," + perm + "," + stray + "," + answer);
    auto [changed, err] = t.Update(ctx, Options());
    ASSERT_FALSE(err) << err.Message();
    EXPECT_TRUE(changed);
    // The survivors keep their order.
    EXPECT_EQ(t.Macaroons(), (std::vector<std::string>{perm, answer}));
  }
  EXPECT_TRUE(api.Requests().empty());
  EXPECT_TRUE(dis.Requests().empty());
  EXPECT_TRUE(elsewhere.Requests().empty());
}

TEST_F(TokensTest, OtherTokensAloneMakeNoRequest) {
  SetUpTransport();
  Tokens t("qy6_a,qy6_b");
  auto [changed, err] = t.Update(ctx, Options());
  EXPECT_FALSE(changed);
  EXPECT_FALSE(err);
  EXPECT_EQ(t.Normalized({.scheme = true}), "Bearer qy6_a,qy6_b");
  EXPECT_TRUE(api.Requests().empty());
}

TEST_F(TokensTest, SendsTheOtherTokensOnlyToTheDischargeAndPlatformHosts) {
  SetUpTransport();
  Tokens t(Perm({{loc.auth, "t1"}, {dis.BaseURL(), "t2"}, {elsewhere.Location("tp"), "t3"}}) +
           ",qy6_a,qy6_b");
  auto [changed, err] = t.Update(ctx, Options());
  ASSERT_FALSE(err) << err.Message();
  EXPECT_TRUE(changed);
  // Both other tokens travel in a single header, joined by a comma.
  EXPECT_EQ(api.Requests().at(0).Header("Authorization"), "Bearer qy6_a,qy6_b");
  // The location is only the base URL; the client adds this path.
  EXPECT_EQ(dis.Requests().at(0).target, "/.well-known/tovrin/3p");
  EXPECT_EQ(dis.Requests().at(0).Header("Authorization"), "Bearer qy6_a,qy6_b");
  // The third party gets its request without credentials, since its location is neither the
  // discharge nor the auth one.
  EXPECT_FALSE(elsewhere.Requests().at(0).Header("Authorization"));
  EXPECT_EQ(t.Oauths(), (std::vector<std::string>{"qy6_a", "qy6_b"}));
  EXPECT_EQ(t.Normalized({.scheme = true}).substr(0, 6), "ZamV1 ");
}

TEST_F(TokensTest, UserInteractionAndPollingAreBoundedByThirtySeconds) {
  SetUpTransport();
  for (Mode mode : {Mode::kPoll, Mode::kUserInteractive}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // With 1000 pending polls, the answer cannot arrive within the time-out in either mode.
    api.SetScript("aaa/v1", {.mode = mode, .pending_polls = 1000});
    // The fake clock keeps its advance from one mode to the next, so the start is read again each
    // time. The two rounds use 60 s together, well inside the hour for which the macaroons are
    // valid.
    const auto start = clock.Now();
    const std::string perm = Perm({{loc.auth, "t1"}});
    Tokens t(perm);
    auto [changed, err] = t.Update(ctx, Options());
    ASSERT_TRUE(err);
    EXPECT_TRUE(base::Is(err, base::kDeadlineExceeded)) << err.Message();
    EXPECT_FALSE(changed);
    // A fetch that brings nothing new leaves the set as it was, ready for another try.
    EXPECT_EQ(t.Normalized(), perm);
    // 1 + 2 + 4 + 8 s of waits, and the 16 s one cut at the bound.
    EXPECT_EQ(clock.Now() - start, seconds(30));
  }
  // Both modes ran but only one URL was recorded: plain polling does not involve the user.
  EXPECT_EQ(opened, std::vector<std::string>{api.Location("aaa/v1") + "/user/2"});
}

TEST_F(TokensTest, KeepsTheDischargesFetchedBeforeAFailure) {
  SetUpTransport();
  // One of the two third parties refuses, so the update brings back one discharge and one error.
  elsewhere.SetScript("tp", {.mode = Mode::kError, .error = "denied"});
  Tokens t(Perm({{loc.auth, "t1"}, {elsewhere.Location("tp"), "t2"}}));
  auto [changed, err] = t.Update(ctx, Options(/*with_callback=*/false));
  // A change and an error are reported together; callers must not take an error to mean that the
  // set is unchanged.
  EXPECT_TRUE(changed);
  EXPECT_EQ(err.Message(),
            "discharge from " + elsewhere.Location("tp") + ": tp error (403): denied");
  // The permission macaroon and the auth discharge; the refused one is missing.
  EXPECT_EQ(t.Macaroons().size(), 2u);
}

TEST_F(TokensTest, ConcurrentUpdatesOfOneSet) {
  SetUpTransport();
  Tokens t(Perm({{loc.auth, "t1"}, {dis.BaseURL(), "t2"}}) + ",qy6_x");
  std::vector<std::jthread> threads;
  for (int i = 0; i < 3; ++i) {
    // Each thread builds its own options, but the token set, the clock and the transport are
    // shared among them.
    threads.emplace_back([&] {
      auto [changed, err] = t.Update(ctx, Options());
      EXPECT_FALSE(err) << err.Message();
      (void)t.Normalized({.all_tokens = true, .scheme = true});
    });
  }
  // Destroying a jthread joins it, so the updates have all finished before the checks below.
  threads.clear();
  auto [b, berr] = mac::bundle::ParseBundle(loc.permission, t.Normalized());
  // Each update replaces the macaroon list as a whole, so no ticket may be open whichever thread
  // wrote last.
  EXPECT_TRUE(b.UndischargedThirdPartyTickets().empty());
}

}  // namespace
}  // namespace plovet::tokens
