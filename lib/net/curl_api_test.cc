#include "lib/net/curl_api.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "lib/base/atomicfile.h"
#include "lib/net/http_client.h"
#include "lib/net/http_test_server.h"

namespace plovet::net {
namespace {

using base::Context;
using testing::SeenRequest;
using testing::ServerConn;
using testing::TestServer;

bool LibraryMapped() {
  auto maps = base::ReadFile("/proc/self/maps");
  return maps.ok() && maps->find("libcurl.so") != std::string::npos;
}

// The library a test run names in place of curl's, or null.
const char* LibraryInPlace() {
  const char* v = std::getenv(curl::kTestLibraryVariable);
  return v != nullptr && *v != '\0' ? v : nullptr;
}

// The test binary does not link the library either: making a transport maps nothing, the first
// request loads it.
TEST(CurlApi, TheLibraryIsLoadedByTheFirstRequest) {
  if (LibraryInPlace() != nullptr) GTEST_SKIP() << "another library stands in for curl";
  TestServer srv([](const SeenRequest&, ServerConn& c) { c.Reply(200, "ok"); });
  if (!curl::Loaded()) {
    EXPECT_FALSE(LibraryMapped());
    auto transport = NewPooledTransport();
    EXPECT_FALSE(LibraryMapped());
    Request req{.url = srv.url() + "/"};
    auto resp = transport->RoundTrip(Context::Background(), req);
    ASSERT_TRUE(resp.ok()) << resp.error().Message();
    EXPECT_EQ(resp->body, "ok");
  }
  EXPECT_TRUE(curl::Loaded());
  EXPECT_TRUE(LibraryMapped());
}

// Run with the variable naming a library that is missing or is not curl (see CMakeLists.txt):
// every request fails with the loader's reason, and nothing reaches the server.
TEST(CurlLibraryUnusable, RequestsFailWithTheLoadersReason) {
  const char* name = LibraryInPlace();
  if (name == nullptr) GTEST_SKIP() << "needs " << curl::kTestLibraryVariable;
  TestServer srv([](const SeenRequest&, ServerConn& c) { c.Reply(200, "ok"); });
  auto transport = NewPooledTransport();
  for (int i = 0; i < 2; ++i) {
    Request req{.url = srv.url() + "/"};
    auto resp = transport->RoundTrip(Context::Background(), req);
    ASSERT_FALSE(resp.ok());
    const std::string msg = resp.error().Message();
    EXPECT_TRUE(msg.starts_with("HTTP library not available: ")) << msg;
    EXPECT_NE(msg.find(name), std::string::npos) << msg;
  }
  HttpClient client;
  auto resp = client.Do(Context::Background(), Request{.url = srv.url() + "/"});
  ASSERT_FALSE(resp.ok());
  EXPECT_NE(resp.error().Message().find("HTTP library not available: "), std::string::npos)
      << resp.error().Message();
  EXPECT_TRUE(srv.seen().empty());
  EXPECT_FALSE(curl::Loaded());
  EXPECT_FALSE(curl::Load().ok());
}

}  // namespace
}  // namespace plovet::net
