#include "client/httpclient/httpclient.h"

#include <gtest/gtest.h>

#include "sdk/clientsignals/clientsignals.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::httpclient {
namespace {

using fakeservice::FakeService;
using fakeservice::Response;
using std::chrono::milliseconds;

class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(svc_.Start()); }
  void TearDown() override { svc_.Stop(); }
  base::Result<net::Response> Get(const net::HttpClient& client, std::string path,
                                  net::Headers headers = {}) {
    net::Request req{.url = svc_.BaseURL() + path};
    req.headers = std::move(headers);
    return client.Do(base::Context::Background(), std::move(req));
  }
  FakeService svc_;
};

TEST_F(HttpClientTest, SendsTheSignalHeadersAndAppendsTheUserAgentSuffix) {
  svc_.PushResponse("GET", "/platform/me", Response{.status = 200, .body = "{}"});
  net::Headers h;
  h.Set("User-Agent", "caller/1.0");
  auto res = Get(*DefaultClient(), "/platform/me", h);
  ASSERT_TRUE(res.ok()) << res.error().Message();
  const auto reqs = svc_.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  const auto& signals = clientsignals::DetectOnce();
  EXPECT_EQ(reqs[0].Header("Zam-Client-Interactive"), signals.Interactive ? "true" : "false");
  EXPECT_EQ(reqs[0].Header("Zam-Client-Parent"), signals.Parent);
  EXPECT_EQ(reqs[0].Header("User-Agent"), "caller/1.0 " + clientsignals::UserAgentSuffix(signals));
}

TEST_F(HttpClientTest, HonoursItsTimeOutAndHasNoneByDefault) {
  svc_.PushResponse("GET", "/slow",
                    Response{.status = 200, .body = "late", .delay = milliseconds(600)});
  auto res = Get(*New({}), "/slow");
  ASSERT_TRUE(res.ok()) << res.error().Message();

  svc_.PushResponse("GET", "/slow",
                    Response{.status = 200, .body = "late", .delay = milliseconds(3000)});
  res = Get(*New(milliseconds(200)), "/slow");
  ASSERT_FALSE(res.ok());
  EXPECT_NE(res.error().Message().find("Client.Timeout exceeded"), std::string::npos)
      << res.error().Message();
}

}  // namespace
}  // namespace plovet::httpclient
