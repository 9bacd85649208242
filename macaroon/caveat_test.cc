// Caveat sets, the registry, unregistered caveats and the typed lookup.
#include "macaroon/caveat.h"

#include <gtest/gtest.h>

#include "macaroon/caveats.h"
#include "macaroon/resset/resset.h"
#include "macaroon/zamrix/zamrix.h"

namespace plovet::macaroon {
namespace {

const bool kRegistered = (zamrix::RegisterCaveats(), true);

std::string Unhex(std::string_view h) {
  std::string out;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

base::Result<CaveatSet> ReadSet(const std::string& bytes) {
  MsgpackReader r(bytes);
  CaveatSet set;
  if (base::Error err = set.ReadMsgpack(r)) return err;
  return set;
}

TEST(CaveatSet, RefusesOddAndNilContainers) {
  ASSERT_TRUE(kRegistered);
  for (const char* hex : {"93040405", "c0", "a0"}) {
    SCOPED_TRACE(hex);
    auto set = ReadSet(Unhex(hex));
    ASSERT_FALSE(set.ok());
    if (std::string_view(hex) != "a0") {
      EXPECT_EQ(set.error().Message(), "bad caveat container");
    }
  }
  auto empty = ReadSet(Unhex("90"));
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->caveats.empty());
}

TEST(UnregisteredCaveat, SurvivesMsgpackByteForByteAndRefusesJson) {
  // Number 1000 with a body in non-shortest encodings: a uint16 5, a str8 text, a map with an
  // integer key. Written back, the bytes are exactly the input.
  const std::string bytes = Unhex(
      "92cd03e8"
      "93cd0005d903616263810102");
  auto set = ReadSet(bytes);
  ASSERT_TRUE(set.ok()) << set.error().Message();
  ASSERT_EQ(set->caveats.size(), 1u);
  const auto* u = dynamic_cast<const UnregisteredCaveat*>(set->caveats[0].get());
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(u->Type(), 1000u);
  EXPECT_EQ(u->Name(), "Unregistered");
  const auto& body = std::get<MsgValue>(u->body);
  EXPECT_EQ(std::get<MsgValue::Array>(body.v).size(), 3u);
  auto again = Encode(*set);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*again, bytes);
  auto json = set->WriteJson();
  ASSERT_FALSE(json.ok());
  EXPECT_EQ(json.error().Message(), "cannot convert unregistered caveats from msgpack to JSON");

  CaveatSet from_json;
  ASSERT_FALSE(from_json.ReadJson(R"([{"type":"1000","body":{"b": [1, 2] ,"a":null}}])"));
  EXPECT_EQ(*from_json.WriteJson(), R"([{"type":"1000","body":{"b": [1, 2] ,"a":null}}])");
  EXPECT_EQ(Encode(from_json).error().Message(),
            "cannot convert unregistered caveats from JSON to msgpack");
}

TEST(CaveatTypeFromString, ReadsNamesAliasesAndNumbers) {
  struct Case {
    std::string text;
    CaveatType type;
    std::string written;
  };
  const Case cases[] = {
      {"3", 3, "Apps"},
      {"Apps", 3, "Apps"},
      {"DeprecatedApps", 3, "Apps"},
      {"NoAdminFeatures", 22, "IsMember"},
      {"DeprecatedOrganization", 0, "Organization"},
      {"1000", 1000, "1000"},
      {"007", 7, "Machines"},
      {"NoSuchCaveat", ~CaveatType{0}, "18446744073709551615"},
      {"18446744073709551616", ~CaveatType{0}, "18446744073709551615"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(CaveatTypeFromString(c.text), c.type);
    EXPECT_EQ(CaveatTypeToString(CaveatTypeFromString(c.text)), c.written);
  }
  // Names are written only below 2^48.
  EXPECT_EQ(CaveatTypeToString(CaveatType{1} << 48), "281474976710656");
}

TEST(CaveatSet, JsonTypesReadByNameAliasOrNumber) {
  CaveatSet set;
  ASSERT_FALSE(set.ReadJson(
      R"([{"type":"3","body":{"apps":{"1":"r"}}},{"type":"DeprecatedApps","body":{"apps":{}}},)"
      R"({"type":"NoSuchCaveat","body":7}])"));
  ASSERT_EQ(set.caveats.size(), 3u);
  EXPECT_NE(dynamic_cast<const zamrix::Apps*>(set.caveats[0].get()), nullptr);
  EXPECT_NE(dynamic_cast<const zamrix::Apps*>(set.caveats[1].get()), nullptr);
  EXPECT_EQ(set.caveats[2]->Type(), ~CaveatType{0});
  EXPECT_EQ(*set.WriteJson(),
            R"([{"type":"Apps","body":{"apps":{"1":"r"}}},{"type":"Apps","body":{"apps":{}}},)"
            R"({"type":"18446744073709551615","body":7}])");
  EXPECT_TRUE(set.ReadJson(R"([{"type":3,"body":{}}])"));
  EXPECT_TRUE(set.ReadJson(R"({"type":"3"})"));
}

TEST(GetCaveats, DescendsIntoWrappersAfterTheirPosition) {
  auto window = [](std::int64_t n) {
    auto w = std::make_unique<ValidityWindow>();
    w->not_after = n;
    return w;
  };
  auto inner = std::make_unique<resset::IfPresent>();
  inner->ifs = std::make_shared<CaveatSet>();
  inner->ifs->caveats.push_back(window(3));
  auto outer = std::make_unique<resset::IfPresent>();
  outer->ifs = std::make_shared<CaveatSet>();
  outer->ifs->caveats.push_back(window(2));
  outer->ifs->caveats.push_back(std::move(inner));
  CaveatSet set;
  set.caveats.push_back(window(1));
  set.caveats.push_back(std::move(outer));
  set.caveats.push_back(std::make_unique<resset::IfPresent>());  // absent Ifs: nothing inside
  set.caveats.push_back(window(4));

  std::vector<std::int64_t> order;
  for (const auto* w : GetCaveats<ValidityWindow>(&set))
    order.push_back(w->not_after);
  EXPECT_EQ(order, (std::vector<std::int64_t>{1, 2, 3, 4}));
  // A wrapper type finds itself and the wrappers inside it.
  EXPECT_EQ(GetCaveats<resset::IfPresent>(&set).size(), 3u);
  EXPECT_EQ(GetCaveats<ValidityWindow>(nullptr).size(), 0u);
}

TEST(RegisterCaveatTypeDeathTest, StopsOnConflicts) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(RegisterCaveatType(std::make_unique<ValidityWindow>()), "duplicate caveat type");
  EXPECT_DEATH(RegisterCaveatAlias("Apps", 4), "duplicate caveat type");
  EXPECT_DEATH(RegisterCaveatAlias("SomeAlias", 999), "unregistered caveat type");
}

}  // namespace
}  // namespace plovet::macaroon
