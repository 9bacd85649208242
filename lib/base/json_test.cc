// Tests of JSON writing, parsing and lenient record decoding.
#include "lib/base/json.h"

#include <gtest/gtest.h>

namespace plovet::base {
namespace {

TEST(JsonDump, WritesStoredByteForm) {
  Json v = Json::object();
  v["name"] = "a<b>&c";
  v["count"] = 3;
  v["ratio"] = 0.5;
  v["empty_list"] = Json::array();
  v["empty_map"] = Json::object();
  v["list"] = Json::array({1, "two", nullptr, true});
  v["nested"] = Json::object({{"k", false}});
  EXPECT_EQ(JsonDump(v), R"({"name":"a\u003cb\u003e\u0026c","count":3,"ratio":0.5,"empty_list":[],)"
                         R"("empty_map":{},"list":[1,"two",null,true],"nested":{"k":false}})");
  EXPECT_EQ(JsonDump(v, {.indent = 2}), R"({
  "name": "a\u003cb\u003e\u0026c",
  "count": 3,
  "ratio": 0.5,
  "empty_list": [],
  "empty_map": {},
  "list": [
    1,
    "two",
    null,
    true
  ],
  "nested": {
    "k": false
  }
})");
  EXPECT_EQ(JsonDump(Json::object()), "{}");
  EXPECT_EQ(JsonDump(Json::object(), {.indent = 2}), "{}");
  // A sorted-map value writes its keys in byte order.
  EXPECT_EQ(JsonDump(nlohmann::json{{"b", 1}, {"a", 2}}), R"({"a":2,"b":1})");
}

TEST(JsonDump, EscapesStringsLikeTheStoredForm) {
  struct Case {
    std::string in;
    std::string want;
  };
  const Case cases[] = {
      {"q\"b\\s/", R"("q\"b\\s/")"},
      {"\b\f\n\r\t", R"("\b\f\n\r\t")"},
      {std::string("\0\x01\x1f\x7f", 4), "\"\\u0000\\u0001\\u001f\x7f\""},
      {"<&>", R"("\u003c\u0026\u003e")"},
      {"\xe2\x80\xa8\xe2\x80\xa9", R"("\u2028\u2029")"},
      {"bad\xff\xc3", R"("bad\ufffd\ufffd")"},
      {"\xef\xbf\xbd caf\xc3\xa9 \xf0\x9f\x98\x80",
       "\"\xef\xbf\xbd caf\xc3\xa9 \xf0\x9f\x98\x80\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonDump(Json(c.in)), c.want);
  }
  EXPECT_EQ(JsonDump(Json{{"<k>", 1}}), R"({"\u003ck\u003e":1})");
}

TEST(JsonDump, WritesNumbersAsGoDoes) {
  struct Case {
    Json v;
    std::string want;
  };
  const Case cases[] = {
      {Json(-5), "-5"},
      {Json(UINT64_MAX), "18446744073709551615"},
      {Json(5.0), "5"},
      {Json(1e21), "1e+21"},
      {Json(1e20), "100000000000000000000"},
      {Json(1e-7), "1e-7"},
      {Json(0.1), "0.1"},
      {Json(std::numeric_limits<double>::quiet_NaN()), "null"},
      {Json(std::numeric_limits<double>::infinity()), "null"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(JsonDump(c.v), c.want);
  }
}

TEST(JsonParse, ReadsValuesAndKeepsMemberOrder) {
  auto v = JsonParse(R"( {"z": 1, "a": [true, null, -2, 1.5, 1e3, 18446744073709551615,
      99999999999999999999], "s": "\u00e9\ud83d\ude00\n\/", "dup": 1, "dup": 2} )");
  ASSERT_TRUE(v.ok()) << v.error().Message();
  EXPECT_EQ(JsonDump(*v),
            "{\"z\":1,\"a\":[true,null,-2,1.5,1000,18446744073709551615,100000000000000000000],"
            "\"s\":\"\xc3\xa9\xf0\x9f\x98\x80\\n/\",\"dup\":2}");
  EXPECT_TRUE((*v)["a"][2].is_number_integer());
  EXPECT_TRUE((*v)["a"][4].is_number_float());
  EXPECT_TRUE((*v)["a"][5].is_number_unsigned());
  EXPECT_TRUE((*v)["a"][6].is_number_float());
}

TEST(JsonParse, ARepeatedKeyKeepsItsLastValueAtItsLastPlace) {
  // Small objects and large ones (many members, as a long path history) alike, nested too.
  std::string many = "{";
  std::string want = "{";
  for (int i = 0; i < 40; ++i) {
    many += fmt::format("\"k{}\":{},", i % 30, i);
    if (i >= 10) want += fmt::format("\"k{}\":{},", i % 30, i);
  }
  many += "\"k3\":\"last\"}";
  want += "\"k3\":\"last\"}";
  want.erase(want.find("\"k3\":33,"), 8);
  const struct {
    std::string in, want;
  } cases[] = {
      {R"({"a":1,"b":2,"a":3})", R"({"b":2,"a":3})"},
      {R"({"a":1,"a":2,"a":3})", R"({"a":3})"},
      {R"({"a":1,"A":2})", R"({"a":1,"A":2})"},
      {R"([{"x":{"p":1,"q":2,"p":{"r":1,"r":2}}}])", R"([{"x":{"q":2,"p":{"r":2}}}])"},
      {many, want},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto v = JsonParse(c.in);
    ASSERT_TRUE(v.ok()) << v.error().Message();
    EXPECT_EQ(JsonDump(*v), c.want);
  }
}

TEST(JsonParse, ReplacesInvalidTextInStrings) {
  auto v = JsonParse("[\"a\xff\", \"\\ud800x\", \"\\udc00\", \"\\ud800\\u0041\"]");
  ASSERT_TRUE(v.ok()) << v.error().Message();
  EXPECT_EQ((*v)[0], "a\xef\xbf\xbd");
  EXPECT_EQ((*v)[1], "\xef\xbf\xbdx");
  EXPECT_EQ((*v)[2], "\xef\xbf\xbd");
  EXPECT_EQ((*v)[3],
            "\xef\xbf\xbd"
            "A");
  auto huge = JsonParse("[1e400, -1e400, 1e-400]");
  ASSERT_TRUE(huge.ok());
  EXPECT_TRUE(std::isinf((*huge)[0].get<double>()));
  EXPECT_EQ((*huge)[2].get<double>(), 0.0);
}

TEST(JsonParse, ReportsSyntaxErrorsWithoutThrowing) {
  struct Case {
    std::string in;
    std::string err;
  };
  const Case cases[] = {
      {"", "unexpected end of JSON input"},
      {"   ", "unexpected end of JSON input"},
      {R"({"a":)", "unexpected end of JSON input"},
      {R"("abc)", "unexpected end of JSON input"},
      {"[1,2", "unexpected end of JSON input"},
      {"-", "unexpected end of JSON input"},
      {"x", "invalid character 'x' looking for beginning of value"},
      {"'a'", R"(invalid character '\'' looking for beginning of value)"},
      {"[1,]", "invalid character ']' looking for beginning of value"},
      {R"({"a" 1})", "invalid character '1' after object key"},
      {R"({"a":1 "b":2})", "invalid character '\"' after object key:value pair"},
      {R"({"a":1,})", "invalid character '}' looking for beginning of object key string"},
      {"{a:1}", "invalid character 'a' looking for beginning of object key string"},
      {"[1 2]", "invalid character '2' after array element"},
      {"1 2", "invalid character '2' after top-level value"},
      {"01", "invalid character '1' after top-level value"},
      {"-x", "invalid character 'x' in numeric literal"},
      {"1.x", "invalid character 'x' after decimal point in numeric literal"},
      {"1e+", "unexpected end of JSON input"},
      {"1ex", "invalid character 'x' in exponent of numeric literal"},
      {"tru", "unexpected end of JSON input"},
      {"trUe", "invalid character 'U' in literal true (expecting 'u')"},
      {"nul1", "invalid character '1' in literal null (expecting 'l')"},
      {"\"a\nb\"", R"(invalid character '\n' in string literal)"},
      {R"("\x")", "invalid character 'x' in string escape code"},
      {R"("\u12g4")", R"(invalid character 'g' in \u hexadecimal character escape)"},
      {"\xef\xbb\xbf{}", "invalid character '\xc3\xaf' looking for beginning of value"},
      {std::string(2000, '['), "exceeded max depth"},
      {std::string("\0", 1), R"(invalid character '\x00' looking for beginning of value)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in.substr(0, 40));
    auto v = JsonParse(c.in);
    ASSERT_FALSE(v.ok());
    EXPECT_EQ(v.error().Message(), c.err);
  }
  // Truncations of a valid document never crash and never succeed early.
  const std::string doc = R"({"a":[1,-2.5e+3,"x\u0041\n",true,false,null,{"b":{}}]})";
  for (std::size_t n = 0; n < doc.size(); ++n) {
    EXPECT_FALSE(JsonParse(doc.substr(0, n)).ok()) << n;
  }
  EXPECT_TRUE(JsonParse(doc).ok());
}

TEST(JsonParse, SurvivesGarbageAndRoundTripsWhatItAccepts) {
  // Short texts over an alphabet of JSON's own characters plus bytes it rejects.
  constexpr std::string_view kAlphabet = "{}[]:,\"\\ 0-1.eE+tfnu\x7f\xc3\xa9\xff\xed";
  std::uint32_t seed = 12345;
  int accepted = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string text;
    const int len = n % 24;
    for (int i = 0; i < len; ++i) {
      seed = seed * 1664525U + 1013904223U;
      text.push_back(kAlphabet[(seed >> 16) % kAlphabet.size()]);
    }
    auto v = JsonParse(text);
    if (!v.ok()) continue;
    ++accepted;
    const std::string once = JsonDump(*v);
    auto again = JsonParse(once);
    ASSERT_TRUE(again.ok()) << once;
    EXPECT_EQ(JsonDump(*again), once);
  }
  EXPECT_GT(accepted, 0);
}

struct Limits {
  std::int64_t cpus = 0;
  std::optional<std::int64_t> memory_mb;
};
void ReadJson(JsonReader& r, Limits& l) {
  r.Get("cpus", l.cpus).Get("memory_mb", l.memory_mb);
}

struct Record {
  std::string name = "unset";
  std::int64_t limit = -1;
  std::uint8_t small = 0;
  bool enabled = false;
  double ratio = 0;
  std::vector<std::string> tags = {"keep"};
  std::map<std::string, int> counts;
  Limits limits;
  std::vector<Limits> history;
  Time created;
  Json extra;
};
void ReadJson(JsonReader& r, Record& rec) {
  r.Get("name", rec.name)
      .Get("limit", rec.limit)
      .Get("small", rec.small)
      .Get("enabled", rec.enabled)
      .Get("ratio", rec.ratio)
      .Get("tags", rec.tags)
      .Get("counts", rec.counts)
      .Get("limits", rec.limits)
      .Get("history", rec.history)
      .Get("created", rec.created)
      .Get("extra", rec.extra);
}

TEST(DecodeJson, MatchesKeysLeniently) {
  Record rec;
  Error err = DecodeJson(R"({"NAME": "x", "name": "exact", "Limit": 7, "unknown": [1],
      "Enabled": true, "ratio": 2, "tags": null, "counts": {"a": 1},
      "limits": {"CPUS": 4, "memory_mb": 512}, "history": [{"cpus": 1}, {"cpus": 2}],
      "created": "2026-01-02T03:04:05.5+01:00", "extra": {"any": "thing"}})",
                         rec);
  ASSERT_FALSE(err) << err.Message();
  EXPECT_EQ(rec.name, "exact");
  EXPECT_EQ(rec.limit, 7);
  EXPECT_TRUE(rec.enabled);
  EXPECT_EQ(rec.ratio, 2.0);
  EXPECT_TRUE(rec.tags.empty());
  EXPECT_EQ(rec.counts.at("a"), 1);
  EXPECT_EQ(rec.limits.cpus, 4);
  EXPECT_EQ(rec.limits.memory_mb, 512);
  ASSERT_EQ(rec.history.size(), 2U);
  EXPECT_EQ(rec.history[1].cpus, 2);
  EXPECT_EQ(FormatRFC3339Nano(rec.created), "2026-01-02T03:04:05.5+01:00");
  EXPECT_EQ(rec.extra["any"], "thing");
}

TEST(DecodeJson, NullAndMissingLeaveFieldsAlone) {
  Record rec;
  rec.limits.memory_mb = 1;
  ASSERT_FALSE(DecodeJson(R"({"name": null, "limit": null, "limits": {"memory_mb": null}})", rec));
  EXPECT_EQ(rec.name, "unset");
  EXPECT_EQ(rec.limit, -1);
  EXPECT_FALSE(rec.limits.memory_mb.has_value());
  EXPECT_EQ(rec.tags, std::vector<std::string>{"keep"});
  EXPECT_TRUE(rec.created.IsZero());
  ASSERT_FALSE(DecodeJson("null", rec));
  EXPECT_EQ(rec.name, "unset");
}

TEST(DecodeJson, ReportsFirstTypeErrorAndFillsTheRest) {
  struct Case {
    std::string in;
    std::string err;
  };
  const Case cases[] = {
      {R"({"limit": "5", "name": "filled"})", "field limit: want a whole number, got a string"},
      {R"({"limit": 5.0, "name": "filled"})", "field limit: want a whole number, got 5"},
      {R"({"limit": 1e3, "name": "filled"})", "field limit: want a whole number, got 1000"},
      {R"({"limit": 9223372036854775808, "name": "filled"})",
       "field limit: want a whole number, got 9223372036854775808"},
      {R"({"small": 256, "name": "filled"})",
       "field small: want a whole number from 0 to 255, got 256"},
      {R"({"small": -1, "name": "filled"})",
       "field small: want a whole number from 0 to 255, got -1"},
      {R"({"enabled": 1, "name": "filled"})", "field enabled: want true or false, got a number"},
      {R"({"tags": "a", "name": "filled"})", "field tags: want a list, got a string"},
      {R"({"tags": [1, "b"], "name": "filled"})", "field tags: want a string, got a number"},
      {R"({"limits": {"cpus": true}, "name": "filled"})",
       "field limits.cpus: want a whole number, got a boolean"},
      {R"({"limits": [], "name": "filled"})", "field limits: want an object, got a list"},
      {R"({"name": 1, "limit": "x"})", "field name: want a string, got a number"},
      {R"({"created": "yesterday", "name": "filled"})",
       R"(field created: want a time in RFC 3339 form, got "yesterday")"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Record rec;
    Error err = DecodeJson(c.in, rec);
    EXPECT_EQ(err.Message(), c.err);
    if (c.in.find("filled") != std::string::npos) {
      EXPECT_EQ(rec.name, "filled");
    }
  }
  Record rec;
  EXPECT_EQ(DecodeJson("[1]", rec).Message(), "want an object, got a list");
  EXPECT_EQ(DecodeJson("{", rec).Message(), "unexpected end of JSON input");
  std::int64_t n = 0;
  EXPECT_EQ(DecodeJson(R"("x")", n).Message(), "want a whole number, got a string");
  ASSERT_FALSE(DecodeJson("-12", n));
  EXPECT_EQ(n, -12);
}

}  // namespace
}  // namespace plovet::base
