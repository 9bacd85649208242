// The real back ends over the accounts operations, against the stand-in platform and service.
#include "client/commands/shared/accounts_functions.h"

#include <unistd.h>

#include <filesystem>
#include <map>
#include <mutex>

#include <gtest/gtest.h>

#include "client/keyring/fake_backend.h"
#include "testing/fakeservice/platform_routes.h"

namespace plovet::commands {
namespace {

using MemoryKeys = keyring::FakeBackend;

// The value, or the error's text in angle brackets.
std::string Text(const base::Result<std::string>& r) {
  return r.ok() ? *r : "<" + r.error().Message() + ">";
}

TEST(RealAccountsFunctions, FillEverySlotOfTheProcess) {
  const AccountsFunctions& a = Accounts();
  EXPECT_TRUE(a.start_cli_session && a.wait_for_cli_session && a.get_current_user &&
              a.fetch_zam_organizations && a.create_plovet_token && a.store_zam_token_encrypted);
}

TEST(RealAccountsFunctions, CarryALoginThroughToAStoredTokenAndAServiceToken) {
  fakeservice::FakeService service;
  ASSERT_FALSE(service.Start());
  fakeservice::PlatformStandIn platform(service);
  platform.SetScript({.approved_token = "qy6_platform-token",
                      .user = {.id = "user-7", .email = "u7@example.test", .name = "U"}});
  service.SetIssuedToken("stand-in-org/1/t/service-token");

  const std::string home = ::testing::TempDir() + "/accounts_home_" + std::to_string(::getpid());
  std::filesystem::remove_all(home);
  auto keys = std::make_shared<MemoryKeys>();
  RealAccountsOptions options;
  options.endpoints.api_url = platform.BaseURL();
  options.endpoints.introspection_url = platform.BaseURL();
  options.store = {.keys = keys, .home_dir = [home]() -> base::Result<std::string> {
                     return home;
                   }};
  const AccountsFunctions accounts = RealAccountsFunctions(options);
  auto auth = NewRealZamAuth(&accounts);
  auto backend = NewRealPlovetBackend(&accounts);
  const base::Context ctx;

  auto session = auth->StartLoginSession();
  ASSERT_TRUE(session.ok()) << session.error().Message();
  EXPECT_TRUE(session->url.starts_with(platform.BaseURL())) << session->url;
  auto token = auth->WaitForSession(ctx, session->session_id);
  ASSERT_TRUE(token.ok()) << token.error().Message();
  EXPECT_EQ(*token, "qy6_platform-token");

  auto user = auth->GetCurrentUser(ctx, *token);
  ASSERT_TRUE(user.ok()) << user.error().Message();
  EXPECT_EQ(user->id, "user-7");
  ASSERT_FALSE(backend->StoreZamToken(user->id, *token));
  EXPECT_EQ(Text(zam::TokenStore(options.store).Read("user-7")), "qy6_platform-token");

  auto orgs = auth->FetchOrganizations(*token);
  ASSERT_TRUE(orgs.ok()) << orgs.error().Message();
  ASSERT_EQ(orgs->size(), 1U);
  EXPECT_EQ((*orgs)[0].slug, "stand-in-org");

  auto service_token = backend->CreateToken(ctx, *token, "stand-in-org", service.BaseURL());
  ASSERT_TRUE(service_token.ok()) << service_token.error().Message();
  EXPECT_EQ(*service_token, "stand-in-org/1/t/service-token");

  auto first = service.Requests().front();
  EXPECT_EQ(first.target, "/_platform/api/v1/cli_sessions");
  EXPECT_NE(first.body.find(R"("target":"plovets")"), std::string::npos);
  std::filesystem::remove_all(home);
}

}  // namespace
}  // namespace plovet::commands
