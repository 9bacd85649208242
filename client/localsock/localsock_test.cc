#include "client/localsock/localsock.h"

#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "lib/net/http_test_server.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::localsock {
namespace {

namespace fs = std::filesystem;
using fakeservice::JSONResponse;

class LocalSockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Socket paths are limited to 107 bytes: keep the directory short.
    char tmpl[] = "/tmp/lsXXXXXX";
    dir = ::mkdtemp(tmpl);
    path = dir + "/api.sock";
    ASSERT_FALSE(service.StartUnix(path));
  }
  void TearDown() override {
    service.Stop();
    fs::remove_all(dir);
  }
  std::string dir;
  std::string path;
  fakeservice::FakeService service;
};

TEST_F(LocalSockTest, ListOrgsGivesTheNamesInOrder) {
  service.Handle("GET", "/v1/orgs", [](const fakeservice::Request&) {
    return JSONResponse(200, R"({"orgs": ["zeta", "acme"], "other": 1})");
  });
  auto orgs = NewWithPath(path).ListOrgs(base::Context::Background());
  ASSERT_TRUE(orgs.ok()) << orgs.error().Message();
  EXPECT_EQ(*orgs, (std::vector<std::string>{"zeta", "acme"}));
  auto requests = service.Requests();
  ASSERT_EQ(requests.size(), 1U);
  EXPECT_EQ(requests[0].listener, "unix");
  EXPECT_FALSE(requests[0].Header("Authorization").has_value());

  service.Handle("GET", "/v1/orgs",
                 [](const fakeservice::Request&) { return JSONResponse(200, "{}"); });
  orgs = NewWithPath(path).ListOrgs(base::Context::Background());
  ASSERT_TRUE(orgs.ok());
  EXPECT_TRUE(orgs->empty());
}

TEST_F(LocalSockTest, ListOrgsReportsBadAnswers) {
  service.Handle("GET", "/v1/orgs", [](const fakeservice::Request&) {
    return fakeservice::Response{.status = 500, .body = "boom\n{x}"};
  });
  auto orgs = NewWithPath(path).ListOrgs(base::Context::Background());
  ASSERT_FALSE(orgs.ok());
  EXPECT_EQ(orgs.error().Message(), "unexpected status 500: boom\n{x}");

  service.Handle("GET", "/v1/orgs", [](const fakeservice::Request&) {
    return JSONResponse(200, R"({"orgs": "acme"})");
  });
  orgs = NewWithPath(path).ListOrgs(base::Context::Background());
  ASSERT_FALSE(orgs.ok());
  EXPECT_TRUE(orgs.error().Message().starts_with("failed to decode response: "));

  orgs = NewWithPath(dir + "/missing.sock").ListOrgs(base::Context::Background());
  ASSERT_FALSE(orgs.ok());
  EXPECT_TRUE(orgs.error().Message().starts_with("failed to query orgs: "));
}

TEST_F(LocalSockTest, ListOrgsRefusesAnEndlessAnswer) {
  service.Stop();
  net::testing::TestServer endless(
      [](const net::testing::SeenRequest&, net::testing::ServerConn& c) { c.ReplyEndlessly(); },
      path);
  auto orgs = NewWithPath(path).ListOrgs(base::Context::Background());
  ASSERT_FALSE(orgs.ok());
  EXPECT_EQ(orgs.error().Message(),
            "failed to decode response: response body too large: more than 16 MiB");
}

TEST_F(LocalSockTest, ListOrgsEndsWithTheCallersContext) {
  service.Handle("GET", "/v1/orgs", [](const fakeservice::Request&) {
    return fakeservice::Response{.status = 200, .body = "{}", .delay = fakeservice::Millis{60000}};
  });
  base::CancelScope scope(base::Context::Background(), std::chrono::milliseconds(200));
  auto orgs = NewWithPath(path).ListOrgs(scope.ctx());
  ASSERT_FALSE(orgs.ok());
  EXPECT_TRUE(base::Is(orgs.error(), base::kDeadlineExceeded)) << orgs.error().Message();
}

TEST_F(LocalSockTest, EveryRequestReachesTheSocketWhateverTheHost) {
  Client c = NewWithPath(path);
  auto resp = c.HTTPClient()->Do(base::Context::Background(),
                                 {.url = "http://elsewhere.example:8080/v1/anything"});
  ASSERT_TRUE(resp.ok()) << resp.error().Message();
  EXPECT_EQ(resp->status, 404);
  ASSERT_EQ(service.Requests().size(), 1U);
  EXPECT_EQ(service.Requests()[0].Path(), "/v1/anything");
  EXPECT_EQ(OrgBaseURL("acme"), "http://localhost/v1/orgs/acme");
}

TEST_F(LocalSockTest, IsAvailableOnlyForASocket) {
  EXPECT_TRUE(IsAvailable(path));
  fs::create_symlink(path, dir + "/link.sock");
  EXPECT_TRUE(IsAvailable(dir + "/link.sock"));
  fs::create_directories(dir + "/d.sock");
  EXPECT_FALSE(IsAvailable(dir + "/d.sock"));
  { std::ofstream(dir + "/f.sock") << "x"; }
  EXPECT_FALSE(IsAvailable(dir + "/f.sock"));
  EXPECT_FALSE(IsAvailable(dir + "/none.sock"));
}

}  // namespace
}  // namespace plovet::localsock
