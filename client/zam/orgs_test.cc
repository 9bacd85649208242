// Tests of organisation discovery and service tokens against the stand-in platform and service.
#include "client/zam/orgs.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "testing/discharge/discharge_server.h"
#include "testing/discharge/token_factory.h"
#include "testing/fakeservice/platform_routes.h"

namespace plovet::zam {
namespace {

using fakeservice::IntrospectionEntry;
using std::chrono::seconds;

TEST(OrganizationsOf, KeepsTheFirstEntryOfEachSlugSortedBySlug) {
  auto orgs = OrganizationsOf({{"Bee", "b", "t1", ""},
                               {"Ant", "a", "t2", ""},
                               {"Bee again", "b", "t3", ""},
                               {"No slug", "", "t4", ""}});
  ASSERT_EQ(orgs.size(), 3U);
  EXPECT_EQ(orgs[0].slug, "");
  EXPECT_EQ(orgs[1].slug, "a");
  EXPECT_EQ(orgs[2].slug, "b");
  EXPECT_EQ(orgs[2].id, "t1");
  EXPECT_EQ(orgs[2].name, "Bee");
  EXPECT_EQ(orgs[2].type, "organization");
  EXPECT_EQ(orgs[2].status, "active");
  EXPECT_TRUE(OrganizationsOf({}).empty());
}

class OrgsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearDischargeCache();
    ASSERT_FALSE(service.Start());
    opts.endpoints.introspection_url = platform.BaseURL();
  }
  void TearDown() override { ClearDischargeCache(); }

  fakeservice::Request LastIntrospection() const {
    fakeservice::Request last;
    for (auto& r : service.Requests()) {
      if (r.target.ends_with("/v1/tokens/current")) last = r;
    }
    return last;
  }

  fakeservice::FakeService service;
  fakeservice::PlatformStandIn platform{service};
  OrgOptions opts;
  base::Context ctx;
};

TEST_F(OrgsTest, FetchOrganizationsSendsTheTokenAsItIs) {
  platform.SetScript(
      {.introspection = {
           {"Bee", "b", "t1", "u"}, {"Ant", "a", "t2", "u"}, {"Bee 2", "b", "t3", "u"}}});
  auto orgs = FetchOrganizations(ctx, "qy6_raw", opts);
  ASSERT_TRUE(orgs.ok()) << orgs.error().Message();
  ASSERT_EQ(orgs->size(), 2U);
  EXPECT_EQ((*orgs)[0].slug, "a");
  EXPECT_EQ((*orgs)[1].id, "t1");
  EXPECT_EQ(LastIntrospection().Header("Authorization"), "Bearer qy6_raw");
  EXPECT_TRUE(LastIntrospection().Header("Zam-Client-Interactive").has_value());

  platform.SetScript({.introspection = {}});
  auto none = FetchOrganizations(ctx, "qy6_raw", opts);
  ASSERT_TRUE(none.ok());
  EXPECT_TRUE(none->empty());

  platform.SetScript({.introspection_status = 401});
  auto refused = FetchOrganizations(ctx, "qy6_raw", opts);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(
      refused.error().Message(),
      R"(API returned status 401: {"error":"introspection_failed","message":"scripted failure"})");
}

TEST_F(OrgsTest, FetchZamOrganizationsSendsTheDischargedTokenAsZamV1) {
  discharge::DischargeServer third;
  ASSERT_FALSE(third.Start(/*tls=*/false));
  macaroon::tp::FakeClock clock{std::chrono::system_clock::time_point(seconds(1700000000))};
  opts.endpoints.locations.permission = "https://api.example/v1";
  opts.discharge.clock = &clock;
  discharge::MacaroonBuilder b(opts.endpoints.locations.permission);
  b.ValidUntil(1700003600).ThirdParty(third.Location("tp"), "ticket");
  const std::string perm = b.Token();

  auto orgs = FetchZamOrganizations(perm + ",qy6_other", opts);
  ASSERT_TRUE(orgs.ok()) << orgs.error().Message();
  ASSERT_EQ(orgs->size(), 1U);
  const std::string auth = *LastIntrospection().Header("Authorization");
  EXPECT_TRUE(auth.starts_with("ZamV1 " + perm + ",qz7_")) << auth;
  EXPECT_EQ(auth.find("qy6_other"), std::string::npos);

  // A bearer-only token still goes as ZamV1.
  ASSERT_TRUE(FetchZamOrganizations("qy6_only", opts).ok());
  EXPECT_EQ(LastIntrospection().Header("Authorization"), "ZamV1 qy6_only");

  third.SetScript("tp", {.mode = discharge::ThirdPartyScript::Mode::kError});
  discharge::MacaroonBuilder other(opts.endpoints.locations.permission);
  other.ValidUntil(1700003600).ThirdParty(third.Location("tp"), "ticket-2");
  auto failed = FetchZamOrganizations(other.Token(), opts);
  ASSERT_FALSE(failed.ok());
  EXPECT_TRUE(failed.error().Message().starts_with(
      "failed to prepare Zam token: failed to fetch third-party discharge tokens: "))
      << failed.error().Message();
}

TEST_F(OrgsTest, CreatePlovetTokenRetriesWithTheInviteCodeAtTheService) {
  service.PushResponse("POST", "/v1/organizations/*/tokens",
                       fakeservice::ErrorResponse(403, "forbidden", "Plovets not enabled"));
  service.SetIssuedToken("acme/1/t1/service-secret");
  int prompts = 0;
  CreateTokenOptions topts{.prompt_invite_code = [&]() -> base::Result<std::string> {
    ++prompts;
    return std::string("INVITE-42");
  }};
  auto token = CreatePlovetToken(ctx, "qz7_platform", "acme", service.BaseURL(), topts);
  ASSERT_TRUE(token.ok()) << token.error().Message();
  EXPECT_EQ(*token, "acme/1/t1/service-secret");
  EXPECT_EQ(prompts, 1);
  auto reqs = service.Requests();
  ASSERT_EQ(reqs.size(), 2U);
  EXPECT_EQ(reqs[1].Header("Authorization"), "ZamV1 qz7_platform");
  auto body = nlohmann::json::parse(reqs[1].body);
  EXPECT_EQ(body.value("invite_code", ""), "INVITE-42");
  EXPECT_FALSE(nlohmann::json::parse(reqs[0].body).contains("invite_code"));
}

TEST(CreatePlovetToken, AsksForACodeOnlyForRefusalsAndTriesTwiceAtMost) {
  struct Case {
    std::string name;
    std::vector<std::string> failures;  // answers of the tries; "" is success
    base::Result<std::string> code;
    int want_tries;
    std::string want;  // the token, or the error text
  };
  const std::vector<Case> cases = {
      {"404 is returned unchanged",
       {"API returned status 404: gone"},
       std::string("c"),
       1,
       "API returned status 404: gone"},
      {"401 asks", {"401 unauthorized", ""}, std::string("c"), 2, "svc-token"},
      {"Forbidden asks", {"Forbidden", ""}, std::string("c"), 2, "svc-token"},
      {"second failure is wrapped",
       {"403", "invalid invite code"},
       std::string("c"),
       2,
       "failed to create token with invite code: invalid invite code"},
      {"no code",
       {"403"},
       base::Result<std::string>(base::New("no invite code provided")),
       1,
       "organization requires an invite code: no invite code provided"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    int tries = 0;
    CreateTokenOptions o{.prompt_invite_code = [&] { return c.code; },
                         .create_token = [&](const base::Context&, const std::string&,
                                             const std::string&, const std::string& code,
                                             const std::string&) -> base::Result<std::string> {
                           const std::string& f = c.failures.at(static_cast<std::size_t>(tries++));
                           EXPECT_EQ(code, tries == 1 ? "" : "c");
                           if (f.empty()) return std::string("svc-token");
                           return base::New(f);
                         }};
    auto got = CreatePlovetToken(base::Context(), "qz7_p", "org", "https://api.example", o);
    EXPECT_EQ(tries, c.want_tries);
    EXPECT_EQ(got.ok() ? *got : got.error().Message(), c.want);
  }
}

}  // namespace
}  // namespace plovet::zam
