// The discharge client as a build without test hooks compiles it: credentials never go over plain
// http, not even to this machine.
#include <gtest/gtest.h>

#include "macaroon/tp/client.h"
#include "macaroon/zamrix/zamrix.h"
#include "testing/discharge/discharge_server.h"
#include "testing/discharge/token_factory.h"

namespace plovet::macaroon::tp {
namespace {

TEST(ReleaseBuildCredentials, NeverGoOverPlainHttp) {
  zamrix::RegisterCaveats();
  EXPECT_FALSE(PlainLoopbackCredentialsAllowed());
  for (const char* url : {"http://127.0.0.1:8080/x", "http://localhost/x", "http://[::1]:1/"}) {
    EXPECT_FALSE(MaySendCredentials(url)) << url;
  }
  EXPECT_TRUE(MaySendCredentials("https://127.0.0.1:8080/x"));

  discharge::DischargeServer plain;
  ASSERT_FALSE(plain.Start(/*tls=*/false));
  const std::string perm = "https://api.example.test/v1";
  Client c = NewClient(perm, {WithAuthentication(plain.BaseURL(), "Bearer loopback"),
                              WithHTTP({.transport = plain.TrustingTransport()})});
  auto [text, err] = c.FetchDischargeTokens(
      base::Context(),
      discharge::MacaroonBuilder(perm).ThirdParty(plain.Location("tp"), "t").Token());
  ASSERT_FALSE(err) << err.Message();
  ASSERT_EQ(plain.Requests().size(), 1u);
  EXPECT_FALSE(plain.Requests()[0].Header("Authorization"));
}

}  // namespace
}  // namespace plovet::macaroon::tp
