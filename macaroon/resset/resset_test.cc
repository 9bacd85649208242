// The permission bit set, the resource sets and the IfPresent wrapper caveat.
#include "macaroon/resset/resset.h"

#include <gtest/gtest.h>

#include "macaroon/caveats.h"
#include "macaroon/test_hex.h"

namespace plovet::macaroon::resset {
namespace {

using macaroon::testing::Hex;

const bool kRegistered = (RegisterCaveats(), true);

TEST(Action, LettersAndJson) {
  EXPECT_EQ(Action(5).String(), "rc");
  EXPECT_EQ(Action(0xffff).String(), "rwcdC");
  EXPECT_EQ(Action(0).String(), "");
  struct ActionCase {
    std::string json;
    int bits;  // -1: error
  };
  const ActionCase cases[] = {{R"("*")", 0xffff}, {R"("wrx")", 3}, {R"("")", 0},
                              {R"("CCd")", 24},   {"5", -1},       {"null", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.json);
    Action a;
    base::Error err = a.ReadJson(c.json);
    if (c.bits < 0) {
      EXPECT_TRUE(err);
    } else {
      ASSERT_FALSE(err) << err.Message();
      EXPECT_EQ(a.bits, c.bits);
    }
  }
}

TEST(ResourceSet, ReadsEntriesInAnyOrderAndWritesThemSorted) {
  MsgpackReader r(std::string_view("\x82\x0a\x01\x09\x02", 5));
  ResourceSet<std::uint64_t> set;
  ASSERT_FALSE(set.ReadMsgpack(r));
  MsgpackWriter w;
  set.WriteMsgpack(w);
  EXPECT_EQ(Hex(w.bytes()), "8209020a01");
  EXPECT_EQ(set.ToJson().dump(), R"({"10":"r","9":"w"})");  // keys sorted as texts
}

TEST(IfPresent, AbsentIfsReadsWithoutError) {
  ASSERT_TRUE(kRegistered);
  MsgpackReader r(std::string_view("\x92\x0d\x92\xc0\x01", 5));
  CaveatSet set;
  ASSERT_FALSE(set.ReadMsgpack(r));
  const auto* w = dynamic_cast<const IfPresent*>(set.caveats[0].get());
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->Unwrap(), nullptr);
  EXPECT_TRUE(GetCaveats<ValidityWindow>(&set).empty());
  EXPECT_EQ(*set.WriteJson(), R"([{"type":"IfPresent","body":{"ifs":null,"else":"r"}}])");
}

}  // namespace
}  // namespace plovet::macaroon::resset
