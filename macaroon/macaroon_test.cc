// Token strings, macaroon decoding, nonces, expiry and third-party tickets.
#include "macaroon/macaroon.h"

#include <gtest/gtest.h>

#include "macaroon/base64.h"
#include "macaroon/caveats.h"
#include "macaroon/resset/resset.h"
#include "macaroon/zamrix/zamrix.h"
#include "testing/discharge/token_factory.h"

namespace plovet::macaroon {
namespace {

using discharge::MacaroonBuilder;
using discharge::TokenOf;

const bool kCaveatsRegistered = (zamrix::RegisterCaveats(), true);
constexpr std::string_view kLoc = "https://api.example.test/v1";

TEST(StripAuthorizationScheme, RemovesLeadingSchemeWords) {
  struct Case {
    std::string in;
    std::string out;
    bool stripped;
  };
  const Case cases[] = {
      {"tok", "tok", false},
      {"  tok \n", "tok", false},
      {"ZamV1 tok", "tok", true},
      {"Bearer ZamV1 tok", "tok", true},
      {"bearer  tok", "tok", true},
      {"ZAMV1 a b", "a b", true},
      {"ZamV1", "ZamV1", false},
      {"Basic tok", "Basic tok", false},
      {"Bearer\ttok", "Bearer\ttok", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto [out, stripped] = StripAuthorizationScheme(c.in);
    EXPECT_EQ(out, c.out);
    EXPECT_EQ(stripped, c.stripped);
  }
}

TEST(Parse, SchemeWordsAndOtherTokens) {
  ASSERT_TRUE(kCaveatsRegistered);
  MacaroonBuilder b{std::string(kLoc)};
  b.ValidUntil(2000000000);
  const std::string x = b.Token();
  for (const std::string& s : {x, "ZamV1 " + x, "Bearer ZamV1 " + x, "bearer  " + x,
                               x + ",qy6_other", "qy6_a," + b.Token(kTagOldA)}) {
    SCOPED_TRACE(s);
    auto got = Parse(s);
    ASSERT_TRUE(got.ok()) << got.error().Message();
    EXPECT_EQ(*got, std::vector<std::string>{b.Bytes()});
  }
  auto two = Parse(x + "," + b.Token(kTagOldR));
  ASSERT_TRUE(two.ok());
  EXPECT_EQ(two->size(), 2u);
}

TEST(Parse, RefusesBadTokensWithTheirTag) {
  MacaroonBuilder b{std::string(kLoc)};
  const std::string x = b.Token();
  struct Case {
    std::string in;
    std::string error;
  };
  const Case cases[] = {
      {"qy6_only", "parse tokens: no valid tokens found: bad token"},
      {"", "parse zamv1 token: malformed: bad token"},
      {"nounderscore", "parse zamv1 token: malformed: bad token"},
      {x + ", " + x, "parse token: invalid token prefix ' qz7': bad token"},
      {"qz7_", "parse zamv1 token: blank qz7: bad token"},
      {"qz6a_!!", "parse zamv1 token: qz6a: illegal base64 data at input byte 0: bad token"},
      {"abc_x", "parse token: invalid token prefix 'abc': bad token"},
      {"QZ7_" + x.substr(4), "parse token: invalid token prefix 'QZ7': bad token"},
      {x + ",", "parse zamv1 token: malformed: bad token"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto got = Parse(c.in);
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().Message(), c.error);
    EXPECT_TRUE(base::Is(got.error(), kErrBadToken));
  }
}

TEST(Decode, ReadsAMintedMacaroon) {
  MacaroonBuilder b{std::string(kLoc)};
  b.Kid("kid-1")
      .NonceVersion(1, true)
      .ValidUntil(1700000000, 1600000000)
      .ThirdParty("https://tp", "t1");
  auto m = Decode(b.Bytes());
  ASSERT_TRUE(m.ok()) << m.error().Message();
  EXPECT_EQ(m->location, kLoc);
  EXPECT_EQ(m->nonce.kid, "kid-1");
  EXPECT_EQ(m->nonce.version, 1);
  EXPECT_TRUE(m->nonce.proof);
  EXPECT_EQ(m->tail.size(), 32u);
  ASSERT_EQ(m->unsafe_caveats.caveats.size(), 2u);
  EXPECT_EQ(m->unsafe_caveats.caveats[1]->Name(), "3P");
  auto nonce = DecodeNonce(b.Bytes());
  ASSERT_TRUE(nonce.ok());
  EXPECT_EQ(*nonce, b.nonce());
}

// Malformed macaroons, each with the error it gives; none may crash or read out of bounds.
TEST(Decode, RefusesMalformedMacaroons) {
  const auto make = [](auto&& body) {
    MsgpackWriter w;
    body(w);
    return std::move(w).bytes();
  };
  const auto nonce2 = [](MsgpackWriter& w) {
    w.WriteArrayLen(2);
    w.WriteBytes("k");
    w.WriteBytes("r");
  };
  struct Case {
    std::string name;
    std::string bytes;
    std::string error;
  };
  const Case cases[] = {
      {"empty", "", "macaroon decode: msgpack: unexpected EOF"},
      {"not an array", make([](MsgpackWriter& w) { w.WriteString("x"); }),
       "macaroon decode: msgpack: invalid code=a1 decoding array length"},
      {"three elements", make([&](MsgpackWriter& w) {
         w.WriteArrayLen(3);
         nonce2(w);
         w.WriteString("l");
         w.WriteArrayLen(0);
       }),
       "macaroon decode: macaroon is an array of 3 elements, not 4"},
      {"five elements", make([&](MsgpackWriter& w) {
         w.WriteArrayLen(5);
         nonce2(w);
         w.WriteString("l");
         w.WriteArrayLen(0);
         w.WriteBytes("");
         w.WriteNil();
       }),
       "macaroon decode: macaroon is an array of 5 elements, not 4"},
      {"nonce of four", make([](MsgpackWriter& w) {
         w.WriteArrayLen(4);
         w.WriteArrayLen(4);
         for (int i = 0; i < 4; ++i)
           w.WriteBytes("x");
         w.WriteString("l");
         w.WriteArrayLen(0);
         w.WriteBytes("");
       }),
       "macaroon decode: unknown nonce format: 4 fields"},
      {"odd caveats", make([&](MsgpackWriter& w) {
         w.WriteArrayLen(4);
         nonce2(w);
         w.WriteString("l");
         w.WriteArrayLen(1);
         w.WriteUint(4);
         w.WriteBytes("");
       }),
       "macaroon decode: bad caveat container"},
      {"bad window body", make([&](MsgpackWriter& w) {
         w.WriteArrayLen(4);
         nonce2(w);
         w.WriteString("l");
         w.WriteArrayLen(2);
         w.WriteUint(4);
         w.WriteArrayLen(2);
         w.WriteString("a");
         w.WriteUint(1);
         w.WriteBytes("");
       }),
       "macaroon decode: msgpack: invalid code=a1 decoding int"},
      {"cut short", make([&](MsgpackWriter& w) {
                      w.WriteArrayLen(4);
                      nonce2(w);
                      w.WriteString("location");
                    }).substr(0, 9),
       "macaroon decode: msgpack: unexpected EOF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto m = Decode(c.bytes);
    ASSERT_FALSE(m.ok());
    EXPECT_EQ(m.error().Message(), c.error);
  }
}

TEST(DecodeNonce, ReadsOnlyTheNonce) {
  MsgpackWriter w;
  w.WriteArrayLen(0);
  EXPECT_EQ(DecodeNonce(w.bytes()).error().Message(), "bad nonce");
  MsgpackWriter three;
  three.WriteArrayLen(4);
  three.WriteArrayLen(3);
  three.WriteBytes("k");
  three.WriteBytes("r");
  three.WriteBool(true);
  three.WriteString("{not decoded}");  // the rest is never looked at
  auto n = DecodeNonce(three.bytes());
  ASSERT_TRUE(n.ok());
  EXPECT_EQ(n->version, 1);
  EXPECT_TRUE(n->proof);
  EXPECT_TRUE(DecodeNonce("").error());
}

TEST(Nonce, JsonIsBase64OfTheMsgpackForm) {
  // [bin "k", bin "r"] is 92 c4 01 6b c4 01 72; version 1 adds the proof flag (c3 for true).
  const struct {
    Nonce nonce;
    std::string json;
  } cases[] = {
      {{.kid = "k", .rnd = "r", .proof = false, .version = 0}, R"("ksQBa8QBcg==")"},
      {{.kid = "k", .rnd = "r", .proof = true, .version = 1}, R"("k8QBa8QBcsM=")"},
  };
  for (const auto& c : cases) {
    auto json = c.nonce.WriteJson();
    ASSERT_TRUE(json.ok());
    EXPECT_EQ(*json, c.json);
    Nonce back;
    ASSERT_FALSE(back.ReadJson(c.json));
    EXPECT_EQ(back, c.nonce);
  }
}

// A minimal current-format token, byte for byte: nonce [bin "k", bin "r"], location
// http://127.0.0.1:1/v1, one ValidityWindow [0, 2000000000] and an empty tail.
TEST(Macaroon, AFixedTokenReadsAsItsBytesSayAndWritesBackTheSame) {
  const std::string hex =
      "9492c4016bc40172b5687474703a2f2f3132372e302e302e313a312f763192049200ce77359400c400";
  std::string bytes;
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  const std::string token = "qz7_lJLEAWvEAXK1aHR0cDovLzEyNy4wLjAuMToxL3YxkgSSAM53NZQAxAA=";
  auto parsed = Parse("ZamV1 " + token);
  ASSERT_TRUE(parsed.ok()) << parsed.error().Message();
  EXPECT_EQ(*parsed, std::vector<std::string>{bytes});

  auto m = Decode(bytes);
  ASSERT_TRUE(m.ok()) << m.error().Message();
  EXPECT_EQ(m->nonce, (Nonce{.kid = "k", .rnd = "r", .proof = false, .version = 0}));
  EXPECT_EQ(m->location, "http://127.0.0.1:1/v1");
  EXPECT_EQ(m->tail, "");
  ASSERT_EQ(m->unsafe_caveats.caveats.size(), 1u);
  const auto windows = GetCaveats<ValidityWindow>(&m->unsafe_caveats);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_EQ(windows[0]->not_before, 0);
  EXPECT_EQ(windows[0]->not_after, 2000000000);
  EXPECT_EQ(m->Expiration(), 2000000000);

  MsgpackWriter w;
  w.WriteArrayLen(4);
  ASSERT_FALSE(m->nonce.WriteMsgpack(w));
  w.WriteString(m->location);
  ASSERT_FALSE(m->unsafe_caveats.WriteMsgpack(w));
  w.WriteBytes(m->tail);
  EXPECT_EQ(w.bytes(), bytes);
  EXPECT_EQ("qz7_" + Base64Encode(w.bytes()), token);
}

TEST(Macaroon, ExpirationIsTheEarliestNotAfterIncludingWrappedWindows) {
  MacaroonBuilder none{std::string(kLoc)};
  EXPECT_EQ(Decode(none.Bytes())->Expiration(), kNeverExpires);

  MacaroonBuilder two{std::string(kLoc)};
  two.ValidUntil(2000, 5000).ValidUntil(1000, 6000);
  EXPECT_EQ(Decode(two.Bytes())->Expiration(), 1000);

  auto wrapper = std::make_unique<resset::IfPresent>();
  wrapper->ifs = std::make_shared<CaveatSet>();
  auto inner = std::make_unique<ValidityWindow>();
  inner->not_after = 500;
  wrapper->ifs->caveats.push_back(std::move(inner));
  MacaroonBuilder wrapped{std::string(kLoc)};
  wrapped.ValidUntil(2000).Add(std::move(wrapper));
  EXPECT_EQ(Decode(wrapped.Bytes())->Expiration(), 500);
}

TEST(IsAfter, IsStrictAndDoesNotOverflow) {
  using std::chrono::seconds;
  const std::chrono::system_clock::time_point t{seconds(1000)};
  EXPECT_FALSE(IsAfter(t, 1000));
  EXPECT_TRUE(IsAfter(t + std::chrono::milliseconds(1), 1000));
  EXPECT_TRUE(IsAfter(t, 999));
  EXPECT_TRUE(IsAfter(t, 1030, seconds(60)));
  EXPECT_FALSE(IsAfter(t, kNeverExpires, seconds(60)));
}

TEST(Macaroon, AllThirdPartyTicketsLeavesOutAnsweredTickets) {
  MacaroonBuilder perm{std::string(kLoc)};
  perm.ThirdParty("https://a", "t1").ThirdParty("https://b", "t2").ThirdParty("https://a", "t3");
  const auto m = *Decode(perm.Bytes());
  using Map = std::map<std::string, std::vector<std::string>>;
  EXPECT_EQ(m.AllThirdPartyTickets(), (Map{{"https://a", {"t1", "t3"}}, {"https://b", {"t2"}}}));

  MacaroonBuilder d1{"https://a"};
  d1.Kid("t1");
  MacaroonBuilder d2{"https://b"};
  d2.Kid("t2");
  EXPECT_EQ(m.AllThirdPartyTickets({d1.Bytes(), d2.Bytes()}), (Map{{"https://a", {"t3"}}}));
  // A discharge whose nonce cannot be read answers nothing.
  EXPECT_EQ(m.AllThirdPartyTickets({"\x90", d2.Bytes().substr(0, 2)}), m.AllThirdPartyTickets());
}

}  // namespace
}  // namespace plovet::macaroon
