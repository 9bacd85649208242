// The MessagePack reader and writer: shortest forms, lenient scalar reads, raw spans and bounds.
#include "macaroon/msgpack.h"

#include <limits>

#include <gtest/gtest.h>

#include "macaroon/test_hex.h"

namespace plovet::macaroon {
namespace {

using macaroon::testing::Hex;

std::string FromHex(std::string_view h) {
  std::string out;
  for (std::size_t i = 0; i + 1 < h.size(); i += 2) {
    out.push_back(static_cast<char>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
  }
  return out;
}

TEST(MsgpackWriter, WritesIntegersInTheirShortestForm) {
  struct Case {
    std::int64_t value;
    std::string hex;
  };
  const Case cases[] = {
      {0, "00"},
      {127, "7f"},
      {128, "cc80"},
      {255, "ccff"},
      {256, "cd0100"},
      {65535, "cdffff"},
      {65536, "ce00010000"},
      {4294967296, "cf0000000100000000"},
      {-1, "ff"},
      {-32, "e0"},
      {-33, "d0df"},
      {-128, "d080"},
      {-129, "d1ff7f"},
      {-32769, "d2ffff7fff"},
      {std::numeric_limits<std::int64_t>::min(), "d38000000000000000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    MsgpackWriter w;
    w.WriteInt(c.value);
    EXPECT_EQ(Hex(w.bytes()), c.hex);
    MsgpackReader r(w.bytes());
    auto back = r.ReadInt();
    ASSERT_TRUE(back.ok()) << back.error().Message();
    EXPECT_EQ(*back, c.value);
  }
  MsgpackWriter w;
  w.WriteUint(std::numeric_limits<std::uint64_t>::max());
  w.WriteString(std::string(32, 'a'));
  w.WriteBytes("");
  w.WriteArrayLen(16);
  w.WriteMapLen(3);
  EXPECT_EQ(Hex(w.bytes()),
            "cfffffffffffffffff"
            "d920" +
                Hex(std::string(32, 'a')) + "c400dc001083");
}

TEST(MsgpackReader, ReadsScalarsLeniently) {
  // nil is the zero value; str and bin stand in for each other; any integer width is taken.
  const std::string data = FromHex(
      "c0c0c0c0"
      "a3616263"
      "c403646566"
      "cd0005"
      "d0fb"
      "c3");
  MsgpackReader r(data);
  EXPECT_EQ(*r.ReadUint(), 0u);
  EXPECT_EQ(*r.ReadInt(), 0);
  EXPECT_EQ(*r.ReadBool(), false);
  EXPECT_EQ(*r.ReadBytes(), "");
  EXPECT_EQ(*r.ReadBytes(), "abc");
  EXPECT_EQ(*r.ReadString(), "def");
  EXPECT_EQ(*r.ReadUint(), 5u);
  EXPECT_EQ(*r.ReadInt(), -5);
  EXPECT_EQ(*r.ReadBool(), true);
  EXPECT_TRUE(r.AtEnd());

  const std::string nils = FromHex("c0c0");
  MsgpackReader nil_headers(nils);
  EXPECT_EQ(*nil_headers.ReadArrayLen(), -1);
  EXPECT_EQ(*nil_headers.ReadMapLen(), -1);
}

TEST(MsgpackReader, RefusesWrongKindsAndOverflow) {
  struct Case {
    const char* name;
    std::string hex;
    std::function<base::Error(MsgpackReader&)> read;
  };
  const Case cases[] = {
      {"string as int", "a161",
       [](MsgpackReader& r) {
         return r.ReadInt().error();
       }},
      {"int as bytes", "01",
       [](MsgpackReader& r) {
         return r.ReadBytes().error();
       }},
      {"int as bool", "01",
       [](MsgpackReader& r) {
         return r.ReadBool().error();
       }},
      {"map as array", "80",
       [](MsgpackReader& r) {
         return r.ReadArrayLen().error();
       }},
      {"uint64 beyond int64", "cfffffffffffffffff",
       [](MsgpackReader& r) {
         return r.ReadInt().error();
       }},
      {"never-used code", "c1",
       [](MsgpackReader& r) {
         return r.ReadRaw().error();
       }},
      {"empty input", "",
       [](MsgpackReader& r) {
         return r.ReadUint().error();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string data = FromHex(c.hex);
    MsgpackReader r(data);
    EXPECT_TRUE(c.read(r));
  }
}

TEST(MsgpackReader, ChecksLengthsAgainstTheInputBeforeAllocating) {
  // Each claims far more than the input holds; none may allocate the claimed size.
  const char* cases[] = {"c6ffffffff00", "dbffffffff", "ddffffffff00", "dfffffffff00",
                         "c9ffffffff01", "c5ffff",     "dcffff"};
  for (const char* hex : cases) {
    SCOPED_TRACE(hex);
    const std::string data = FromHex(hex);
    MsgpackReader raw(data);
    EXPECT_TRUE(raw.ReadRaw().error());
    MsgpackReader value(data);
    EXPECT_TRUE(value.ReadValue().error());
    MsgpackReader bytes(data);
    EXPECT_TRUE(bytes.ReadBytes().error());
  }
  const std::string header_data = FromHex("dd0000000a0102");
  MsgpackReader header(header_data);
  auto n = header.ReadArrayLen();
  ASSERT_FALSE(n.ok());
  EXPECT_EQ(n.error().Message(), "msgpack: array length 10 exceeds the 2 bytes left");
}

TEST(MsgpackReader, CapsNesting) {
  const std::string deep(MsgpackReader::kMaxDepth + 2, '\x91');
  const std::string data = deep + '\x00';
  MsgpackReader raw(data);
  EXPECT_EQ(raw.ReadRaw().error().Message(), "msgpack: nesting deeper than 64");
  MsgpackReader value(data);
  EXPECT_TRUE(value.ReadValue().error());

  const std::string shallow = std::string(10, '\x91') + '\x00';
  MsgpackReader ok(shallow);
  EXPECT_EQ(ok.ReadRaw()->size(), shallow.size());
}

TEST(MsgpackReader, RawGivesTheExactBytesOfOneValue) {
  const std::string data = FromHex(
      "82a161cd0001a162920102"
      "ff");
  MsgpackReader r(data);
  auto raw = r.ReadRaw();
  ASSERT_TRUE(raw.ok());
  EXPECT_EQ(Hex(*raw), "82a161cd0001a162920102");
  EXPECT_EQ(*r.ReadInt(), -1);
}

TEST(MsgpackReader, GenericValuesRoundTripThroughTheWriter) {
  // Maps with keys of any kind, floats, extensions and nil, written back in canonical form.
  const std::string data = FromHex(
      "85"
      "01c3"
      "a178c403000102"
      "92c0cb3ff8000000000000"
      "d6ff00000001"
      "80c70000"
      "ca3f800000"
      "90");
  MsgpackReader r(data);
  auto v = r.ReadValue();
  ASSERT_TRUE(v.ok()) << v.error().Message();
  ASSERT_TRUE(r.AtEnd());
  const auto& map = std::get<MsgValue::Map>(v->v);
  ASSERT_EQ(map.size(), 5u);
  EXPECT_EQ(std::get<std::uint64_t>(map[0].first.v), 1u);
  EXPECT_EQ(std::get<MsgValue::Bin>(map[1].second.v).b, std::string("\0\1\2", 3));
  EXPECT_EQ(std::get<double>(std::get<MsgValue::Array>(map[2].first.v)[1].v), 1.5);
  EXPECT_EQ(std::get<MsgValue::Ext>(map[2].second.v).type, -1);
  MsgpackWriter w;
  w.WriteValue(*v);
  MsgpackReader again(w.bytes());
  EXPECT_EQ(*again.ReadValue(), *v);
}

}  // namespace
}  // namespace plovet::macaroon
