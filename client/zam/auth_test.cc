// Tests of the Authorization scheme and of the discharge cache against a local discharge service.
#include "client/zam/auth.h"

#include <algorithm>
#include <sstream>

#include <gtest/gtest.h>

#include "lib/tui/hostile_text.h"
#include "testing/discharge/discharge_server.h"
#include "testing/discharge/token_factory.h"

namespace plovet::zam {
namespace {

using std::chrono::seconds;

TEST(AuthorizationHeader, ChoosesTheSchemeByTheTagsOfThePieces) {
  struct Case {
    std::string token;
    std::string want;
  };
  const Case cases[] = {
      {"qz7_abc", "ZamV1 qz7_abc"},
      {"qy6_a,qz6r_b", "ZamV1 qy6_a,qz6r_b"},
      {"qz7", "ZamV1 qz7"},
      {"qz6a_abc", "Bearer qz6a_abc"},
      {"qy6_abc", "Bearer qy6_abc"},
      {"plain", "Bearer plain"},
      {" qz7_abc", "Bearer  qz7_abc"},
      {"qy6_a, qz7_b", "Bearer qy6_a, qz7_b"},
      {"", "Bearer "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.token);
    EXPECT_EQ(AuthorizationHeader(c.token), c.want);
  }
}

class DischargeTokenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDischargeCache();
    ASSERT_FALSE(api.Start(/*tls=*/false));
    ASSERT_FALSE(third.Start(/*tls=*/false));
    opts.endpoints.locations.permission = api.Location("v1");
    opts.endpoints.locations.auth = api.Location("aaa/v1");
    opts.endpoints.locations.discharge = third.BaseURL();
    opts.endpoints.locations.secrets = api.Location("secrets/v1");
    opts.clock = &clock;
    opts.notices = &notices;
    opts.open_browser = [this](const std::string& url) {
      opened.push_back(url);
      return third.Visit(url);
    };
  }
  void TearDown() override { ClearDischargeCache(); }

  // A permission token with one third-party caveat at the third party "tp".
  std::string Perm(const std::string& ticket) {
    discharge::MacaroonBuilder b(opts.endpoints.locations.permission);
    b.ValidUntil(kNow + 3600).ThirdParty(third.Location("tp"), ticket);
    return b.Token();
  }

  static constexpr macaroon::UnixSeconds kNow = 1700000000;
  discharge::DischargeServer api;
  discharge::DischargeServer third;
  macaroon::tp::FakeClock clock{std::chrono::system_clock::time_point(seconds(kNow))};
  std::ostringstream notices;
  std::vector<std::string> opened;
  DischargeOptions opts;
  base::Context ctx;
};

TEST_F(DischargeTokenTest, CachesTheDischargeForFiveMinutes) {
  const std::string token = Perm("ticket-1") + ",qy6_other";
  auto first = DischargeToken(ctx, token, opts);
  ASSERT_TRUE(first.ok()) << first.error().Message();
  EXPECT_EQ(third.Tickets("tp").size(), 1U);
  // The macaroons only: the permission token and its new discharge.
  EXPECT_EQ(std::count(first->begin(), first->end(), ','), 1);
  EXPECT_EQ(first->find("qy6_other"), std::string::npos);

  clock.Advance(seconds(299));
  auto again = DischargeToken(ctx, token, opts);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, *first);
  EXPECT_EQ(third.Tickets("tp").size(), 1U);

  clock.Advance(seconds(2));
  ASSERT_TRUE(DischargeToken(ctx, token, opts).ok());
  EXPECT_EQ(third.Tickets("tp").size(), 2U);
}

TEST_F(DischargeTokenTest, AFailureIsWrappedAndNotCached) {
  third.SetScript("tp", {.mode = discharge::ThirdPartyScript::Mode::kError});
  const std::string token = Perm("ticket-2");
  auto failed = DischargeToken(ctx, token, opts);
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(
      failed.error().Message().starts_with("failed to fetch third-party discharge tokens: "))
      << failed.error().Message();

  third.SetScript("tp", {});
  ASSERT_TRUE(DischargeToken(ctx, token, opts).ok());
  EXPECT_EQ(third.Tickets("tp").size(), 2U);
}

TEST_F(DischargeTokenTest, WithoutMacaroonsGivesTheOtherTokensWithoutARequest) {
  auto out = DischargeToken(ctx, "qy6_a,qy6_b", opts);
  ASSERT_TRUE(out.ok());
  EXPECT_EQ(*out, "qy6_a,qy6_b");
  EXPECT_TRUE(api.Requests().empty());
  EXPECT_TRUE(third.Requests().empty());
}

TEST_F(DischargeTokenTest, AUserInteractiveDischargeShowsTheNoticeAndOpensTheBrowser) {
  third.SetScript("tp", {.mode = discharge::ThirdPartyScript::Mode::kUserInteractive});
  auto out = DischargeToken(ctx, Perm("ticket-3"), opts);
  ASSERT_TRUE(out.ok()) << out.error().Message();
  ASSERT_EQ(opened.size(), 1U);
  EXPECT_EQ(notices.str(), BrowserNotice(opened[0]));
  EXPECT_TRUE(
      notices.str().starts_with("\nYour organization requires additional "
                                "authentication.\nPlease open this URL"));
}

// A user URL of any text: the notice shows it without obeying it, or the answer is refused and
// nothing is shown.
TEST_F(DischargeTokenTest, TheNoticeShowsAHostileUserURL) {
  opts.open_browser = [this](const std::string& url) {
    opened.push_back(url);
    return third.Visit(url.substr(0, url.find('?')));
  };
  int ticket = 0;
  for (const auto& h : tui::testing::HostileTexts()) {
    SCOPED_TRACE(h.name);
    notices.str("");
    third.SetScript("tp", {.mode = discharge::ThirdPartyScript::Mode::kUserInteractive,
                           .user_url_query = "x" + h.text});
    (void)DischargeToken(ctx, Perm("ticket-h" + std::to_string(++ticket)), opts);
    EXPECT_EQ(tui::testing::TerminalUnsafe(notices.str()), "") << notices.str();
  }
  // Not every answer was refused: the C1 control got as far as the notice.
  EXPECT_FALSE(opened.empty());
}

TEST(OpenBrowser, RefusesURLsThatAreNotHttpOrCarryControlCharacters) {
  for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "https://a/\x1b[2J",
                          "https://a/\xc2\x9b"
                          "2J",
                          "https:///path", "ftp://host/x"}) {
    SCOPED_TRACE(url);
    // Refused before any opener is looked for.
    EXPECT_EQ(OpenBrowser(url).Message(), "refusing to open a URL that is not http or https");
  }
}

}  // namespace
}  // namespace plovet::zam
