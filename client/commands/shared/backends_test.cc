// Tests of the login and creation back ends: the mock flow's answers and the real forwarding.
#include "client/commands/shared/backends.h"

#include <gtest/gtest.h>

#include "sdk/plovet.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::commands {
namespace {

using std::chrono::milliseconds;

TEST(MockBackends, AnswerWithTheFixedValues) {
  const MockTimings quick{.wait_for_session = milliseconds(1),
                          .create_token = milliseconds(1),
                          .create_plovet = milliseconds(7)};
  auto auth = NewMockZamAuth(quick);
  auto orgs = auth->FetchOrganizations("any");
  ASSERT_TRUE(orgs.ok());
  ASSERT_EQ(orgs->size(), 2U);
  EXPECT_EQ((*orgs)[0].slug, "mock-org");
  EXPECT_EQ((*orgs)[0].name, "Mock Org");
  EXPECT_EQ((*orgs)[1].slug, "demo-org");
  EXPECT_EQ((*orgs)[1].status, "active");
  EXPECT_EQ((*orgs)[1].type, "organization");
  auto session = auth->StartLoginSession();
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(session->session_id, "mock-session-id");
  EXPECT_TRUE(session->url.starts_with("https://")) << session->url;
  EXPECT_TRUE(session->url.ends_with("/app/auth/cli")) << session->url;
  EXPECT_EQ(*auth->WaitForSession(base::Context::Background(), "x"), "dummy-zq-credx");
  EXPECT_EQ(auth->GetCurrentUser(base::Context::Background(), "t")->id, "mock-user-id");

  auto backend = NewMockPlovetBackend(quick);
  auto created = backend->CreatePlovet(base::Context::Background(), "t", "http://127.0.0.1:9",
                                       "my-plovet", {"a=b"});
  ASSERT_FALSE(created.error);
  EXPECT_EQ(created.plovet->Name(), "my-plovet");
  EXPECT_EQ(created.elapsed, milliseconds(7));
  EXPECT_FALSE(backend->StoreZamToken("u", "t"));
}

TEST(MockBackends, CreateTokenGivesWayToAnEndedContext) {
  auto backend = NewMockPlovetBackend({.create_token = std::chrono::minutes(10)});
  auto [ctx, cancel] = base::WithCancel(base::Context::Background());
  cancel();
  auto token = backend->CreateToken(ctx, "p", "slug", "url");
  ASSERT_TRUE(token.ok());
  EXPECT_EQ(*token, "qz7_dummy_cred_ab12c");
}

TEST(RealBackends, ForwardToTheAccountsOperationsOrSayTheyAreMissing) {
  AccountsFunctions none;
  auto auth = NewRealZamAuth(&none);
  EXPECT_EQ(auth->StartLoginSession().error().Message(),
            "browser login is not available in this build");

  AccountsFunctions accounts;
  std::string seen_name, seen_target;
  accounts.get_hostname = []() -> base::Result<std::string> {
    return base::New("no host");
  };
  accounts.start_cli_session =
      [&](const std::string& name,
          const std::map<std::string, std::string>& meta) -> base::Result<CLISession> {
    seen_name = name;
    seen_target = meta.at("target");
    return CLISession{.id = "s1", .auth_url = "https://login.test/x", .access_token = ""};
  };
  accounts.get_current_user = [](const base::Context&, const std::string&) -> base::Result<User> {
    return User{.id = "u1", .email = "u@example.com", .name = "U"};
  };
  auth = NewRealZamAuth(&accounts);
  auto session = auth->StartLoginSession();
  ASSERT_TRUE(session.ok());
  EXPECT_EQ(session->session_id, "s1");
  EXPECT_EQ(session->url, "https://login.test/x");
  EXPECT_EQ(seen_name, "plovet-cli");  // the host name could not be read
  EXPECT_EQ(seen_target, "plovets");
  auto user = auth->GetCurrentUser(base::Context::Background(), "t");
  ASSERT_TRUE(user.ok());
  EXPECT_EQ(user->email, "u@example.com");
}

TEST(RealBackends, AFailedCreationStillReportsTheTimeItTook) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  svc.PushResponse("POST", "/v1/plovets",
                   fakeservice::Response{
                       .status = 500, .headers = {}, .body = "boom", .delay = milliseconds(20)});
  auto backend = NewRealPlovetBackend();
  auto created =
      backend->CreatePlovet(base::Context::Background(), "tok", svc.BaseURL(), "web", {});
  ASSERT_TRUE(created.error);
  EXPECT_EQ(created.plovet, nullptr);
  EXPECT_GE(created.elapsed, milliseconds(20));
  const auto log = svc.Requests();
  ASSERT_EQ(log.size(), 1U);
  EXPECT_EQ(log[0].method, "POST");
}

}  // namespace
}  // namespace plovet::commands
