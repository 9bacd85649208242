// The identity caveats: their error texts and the arbitrary-precision user ID.
#include "macaroon/auth/auth.h"

#include <gtest/gtest.h>

#include "macaroon/test_hex.h"

namespace plovet::macaroon::auth {
namespace {

using macaroon::testing::Hex;

TEST(GoogleUserID, BigIntegersInBothForms) {
  GoogleUserID id;
  ASSERT_TRUE(id.SetDecimal("1180591620717411303424"));
  EXPECT_EQ(id.magnitude.size(), 9u);
  EXPECT_EQ(id.Decimal(), "1180591620717411303424");
  ASSERT_TRUE(id.SetDecimal("-42"));
  EXPECT_EQ(*id.WriteJson(), "-42");
  EXPECT_EQ(Hex(*Encode(id)), "c4012a");  // the magnitude only
  for (const char* bad : {"12a3", "\"123\"", "", "-", "1.5", "1e3", "null"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(id.ReadJson(bad).Message(), "bad bigint");
  }
  GoogleUserID zero;
  EXPECT_EQ(Hex(*Encode(zero)), "c400");
  EXPECT_EQ(zero.Decimal(), "0");
}

TEST(Confine, ErrorTextsNameWhatTheTokenIsConfinedTo) {
  ConfineOrganization org;
  org.id = 12;
  EXPECT_EQ(org.Error(), "must authenticate with Zamrix account with access to organization 12");
  ConfineUser user;
  user.id = 3;
  EXPECT_EQ(user.Error(), "must authenticate with Zamrix account 3");
  ConfineGoogleHD hd;
  hd.domain = "example.com";
  EXPECT_EQ(hd.Error(), "must authenticate with example.com Google account");
}

}  // namespace
}  // namespace plovet::macaroon::auth
