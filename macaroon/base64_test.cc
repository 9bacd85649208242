// Padded standard base64, with the decoder's error offsets.
#include "macaroon/base64.h"

#include <gtest/gtest.h>

namespace plovet::macaroon {
namespace {

TEST(Base64Decode, DecodesAndReportsTheOffsetOfTheFault) {
  struct Case {
    std::string in;
    std::string out;  // expected bytes, or the error text
    bool ok;
  };
  const Case cases[] = {
      {"", "", true},
      {"Zm9v", "foo", true},
      {"Zm9vYg==", "foob", true},
      {"Zm9vYmE=", "fooba", true},
      {"Zm9v\r\nYmE=\n", "fooba", true},
      {"Zm9=", "fo", true},  // non-zero trailing bits are accepted
      {"abc", "illegal base64 data at input byte 0", false},
      {"Zm9vYg=", "illegal base64 data at input byte 7", false},
      {"Zm9vY===", "illegal base64 data at input byte 5", false},
      {"Zm9vYg==x", "illegal base64 data at input byte 8", false},
      {"Zm!v", "illegal base64 data at input byte 2", false},
      {"Zm9v YmE=", "illegal base64 data at input byte 4", false},
      {"=", "illegal base64 data at input byte 0", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto got = Base64Decode(c.in);
    if (c.ok) {
      ASSERT_TRUE(got.ok()) << got.error().Message();
      EXPECT_EQ(*got, c.out);
    } else {
      ASSERT_FALSE(got.ok());
      EXPECT_EQ(got.error().Message(), c.out);
    }
  }
}

TEST(Base64Encode, PadsAndRoundTrips) {
  EXPECT_EQ(Base64Encode(""), "");
  EXPECT_EQ(Base64Encode("f"), "Zg==");
  EXPECT_EQ(Base64Encode("fo"), "Zm8=");
  EXPECT_EQ(Base64Encode("foo"), "Zm9v");
  std::string all;
  for (int i = 0; i < 256; ++i)
    all.push_back(static_cast<char>(i));
  EXPECT_EQ(*Base64Decode(Base64Encode(all)), all);
}

}  // namespace
}  // namespace plovet::macaroon
