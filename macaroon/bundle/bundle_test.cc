// Bundles: parsing into typed tokens, the default filter, ticket bookkeeping and additions.
#include "macaroon/bundle/bundle.h"

#include <thread>

#include <gtest/gtest.h>

#include "macaroon/zamrix/zamrix.h"
#include "testing/discharge/token_factory.h"

namespace plovet::macaroon::bundle {
namespace {

using discharge::MacaroonBuilder;

const bool kRegistered = (zamrix::RegisterCaveats(), true);
const std::string kPerm = "https://api.example.test/v1";
const std::string kTP = "https://tp.example.test";

std::string Perm(std::vector<std::string> tickets) {
  MacaroonBuilder b(kPerm);
  for (auto& t : tickets)
    b.ThirdParty(kTP, t);
  return b.Token();
}

std::string Discharge(const std::string& ticket, const std::string& location = kTP) {
  return MacaroonBuilder(location).Kid(ticket).Token();
}

TEST(ParseBundle, KeepsNonMacaroonsAndDropsMalformedMacaroonsWithTheirErrors) {
  ASSERT_TRUE(kRegistered);
  const std::string p = Perm({});
  auto [b, err] = ParseBundle(kPerm, "ZamV1 " + p + ", qy6_other ,noscore,qz7_!!,qz7_,");
  EXPECT_EQ(b.String(), p + ",qy6_other,noscore,");  // the trailing empty piece is kept
  ASSERT_TRUE(err);
  EXPECT_EQ(err.Message(),
            "bad token: bad base64: illegal base64 data at input byte 0\n"
            "bad macaroon: macaroon decode: msgpack: unexpected EOF");
  EXPECT_TRUE(base::Is(err, kErrBadToken));
  const auto tokens = b.Tokens();
  EXPECT_TRUE(std::holds_alternative<UnverifiedMacaroon>(tokens[0]));
  EXPECT_TRUE(std::holds_alternative<NonMacaroon>(tokens[3]));
}

TEST(ParseBundle, KeepsDischargesByTheirKidAlone) {
  const std::string p = Perm({"t1", "t2"});
  // A discharge of t1 issued somewhere else still answers t1; one of nothing present is dropped.
  const std::string d1 = Discharge("t1", "https://elsewhere.test");
  const std::string stray = Discharge("zz");
  auto [b, err] = ParseBundle(kPerm, p + "," + stray + "," + d1);
  ASSERT_FALSE(err);
  EXPECT_EQ(b.String(), p + "," + d1);
  using Map = std::map<std::string, std::vector<std::string>>;
  EXPECT_EQ(b.UndischargedThirdPartyTickets(), (Map{{kTP, {"t2"}}}));
}

TEST(Bundle, ListsATicketOfTwoPermissionTokensTwice) {
  auto [b, err] = ParseBundle(kPerm, Perm({"t"}) + "," + Perm({"t", "u"}));
  ASSERT_FALSE(err);
  using Map = std::map<std::string, std::vector<std::string>>;
  EXPECT_EQ(b.UndischargedThirdPartyTickets(), (Map{{kTP, {"t", "t", "u"}}}));
  ASSERT_FALSE(b.AddTokens(Discharge("t")));
  EXPECT_EQ(b.UndischargedThirdPartyTickets(), (Map{{kTP, {"u"}}}));
}

TEST(Bundle, AddTokensIsAllOrNothing) {
  const std::string p = Perm({"t"});
  auto [b, err] = ParseBundle(kPerm, p);
  ASSERT_FALSE(err);
  base::Error add = b.AddTokens(Discharge("t") + ",qz7_");
  ASSERT_TRUE(add);
  EXPECT_EQ(add.Message(), "bad macaroon: macaroon decode: msgpack: unexpected EOF");
  EXPECT_EQ(b.String(), p);
  // Additions are not filtered.
  const std::string stray = Discharge("other");
  ASSERT_FALSE(b.AddTokens(stray));
  EXPECT_EQ(b.String(), p + "," + stray);
}

TEST(Bundle, HeaderAlwaysUsesTheZamV1Scheme) {
  EXPECT_EQ(ParseBundle(kPerm, "").first.Header(), "ZamV1 ");  // one empty non-macaroon
  Bundle empty;
  EXPECT_EQ(empty.Header(), "");
  EXPECT_EQ(ParseBundle(kPerm, "qy6_x").first.Header(), "ZamV1 qy6_x");
}

TEST(Predicates, OrAndTypedPredicates) {
  const Token non = NonMacaroon{"x"};
  auto [b, err] = ParseBundle(kPerm, Perm({}));
  const Token mac = b.Tokens()[0];
  EXPECT_FALSE(Or({})(non));
  int calls = 0;
  auto counting = [&](const Token&) {
    return ++calls, true;
  };
  EXPECT_TRUE(Or({[](const Token&) { return true; }, counting})(non));
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(LocationFilter(kPerm)(mac));
  EXPECT_FALSE(LocationFilter(kPerm + "/")(mac));
  EXPECT_FALSE(TypedPredicate([](const UnverifiedMacaroon&) { return true; })(non));
  TokenList list = {non, mac, non};
  EXPECT_EQ(Apply(LocationFilter(kPerm), list).size(), 1u);
}

TEST(Bundle, CopiesShareTokensAndLockAcrossThreads) {
  auto [b, err] = ParseBundle(kPerm, Perm({"a", "b", "c", "d"}));
  ASSERT_FALSE(err);
  std::vector<std::jthread> threads;
  for (const char* t : {"a", "b", "c", "d"}) {
    threads.emplace_back([copy = b, ticket = std::string(t)]() mutable {
      EXPECT_FALSE(copy.AddTokens(Discharge(ticket)));
      (void)copy.Header();
      (void)copy.UndischargedThirdPartyTickets();
    });
  }
  threads.clear();
  EXPECT_TRUE(b.UndischargedThirdPartyTickets().empty());
}

}  // namespace
}  // namespace plovet::macaroon::bundle
