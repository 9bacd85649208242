// Tests of URL escaping, query values and URL splitting.
#include "lib/base/url.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace plovet::base {
namespace {

// Pins the exact text and parts that the escapers, Values, ParseQuery, ParseUrl and IsBrowserURL
// give for fixed inputs. Most tests run a local table through one loop, with SCOPED_TRACE naming
// the input of a failing row. The escaping table also feeds each expected output back through its
// unescaper, and the ParseUrl tests check the parts, the text rebuilt by String and the full error
// messages separately. The tests share no state, so each can run alone.
TEST(PathEscape, KeepsOneSegment) {
  struct Case {
    std::string in;
    std::string path;
    std::string query;
  };
  const Case cases[] = {
      {"", "", ""},
      {"my-plovet_1.x~", "my-plovet_1.x~", "my-plovet_1.x~"},
      {"a/b", "a%2Fb", "a%2Fb"},
      {"../etc", "..%2Fetc", "..%2Fetc"},
      {"a b", "a%20b", "a+b"},
      {"q?x=1;y,z", "q%3Fx=1%3By%2Cz", "q%3Fx%3D1%3By%2Cz"},
      {"100%", "100%25", "100%25"},
      {"$&+:=@", "$&+:=@", "%24%26%2B%3A%3D%40"},
      {"#frag", "%23frag", "%23frag"},
      {"caf\xc3\xa9", "caf%C3%A9", "caf%C3%A9"},
      {std::string("\0\n", 2), "%00%0A", "%00%0A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(PathEscape(c.in), c.path);
    EXPECT_EQ(QueryEscape(c.in), c.query);
    EXPECT_EQ(*PathUnescape(c.path), c.in);
    EXPECT_EQ(*QueryUnescape(c.query), c.in);
  }
}

TEST(QueryUnescape, ReportsBadEscapes) {
  // Lower-case hex is accepted, and an escaped plus stays apart from a bare one: "a+b%2b" gives a
  // space for "+" and a literal "+" for "%2b".
  EXPECT_EQ(*QueryUnescape("a+b%2b"), "a b+");
  EXPECT_EQ(*PathUnescape("a+b"), "a+b");
  EXPECT_EQ(QueryUnescape("%zz").error().Message(), R"(invalid URL escape "%zz")");
  // The message starts at the "%" and stops at the end of the input or after three bytes, so
  // "abc%4" reports "%4" and "x%g123" below reports "%g1".
  EXPECT_EQ(QueryUnescape("abc%4").error().Message(), R"(invalid URL escape "%4")");
  EXPECT_EQ(PathUnescape("%").error().Message(), R"(invalid URL escape "%")");
  EXPECT_EQ(PathUnescape("x%g123").error().Message(), R"(invalid URL escape "%g1")");
}

TEST(Values, EncodesSortedKeysAndKeepsValueOrder) {
  Values v;
  EXPECT_EQ(v.Encode(), "");
  v.Add("z", "last");
  v.Add("a", "2");
  v.Add("a", "1");
  v.Add("B", "upper sorts first");
  v.Add("path", "/x/y");
  // Byte order puts "B" (0x42) before "a" (0x61), while the two values of "a" stay as added, 2
  // before 1.
  EXPECT_EQ(v.Encode(), "B=upper+sorts+first&a=2&a=1&path=%2Fx%2Fy&z=last");
  EXPECT_EQ(v.Get("a"), "2");
  EXPECT_EQ(v.All("a").size(), 2U);
  // Set drops both earlier values, so "a=2&a=1" shrinks to "a=only" in the next encoding.
  v.Set("a", "only");
  v.Del("z");
  EXPECT_EQ(v.Encode(), "B=upper+sorts+first&a=only&path=%2Fx%2Fy");
  EXPECT_EQ(v.Get("missing"), "");
  EXPECT_FALSE(v.Has("z"));
}

TEST(ParseQuery, KeepsGoodPairsAndFirstError) {
  // One query mixes a repeated key, a "+", an empty pair between "&&", a bare key and a bad
  // escape. The good pair after "c=%zz" shows that parsing goes on past the error.
  auto q = ParseQuery("a=1&b=x+y&a=3&&flag&c=%zz&d=ok");
  EXPECT_EQ(q.values.All("a"), (std::vector<std::string>{"1", "3"}));
  EXPECT_EQ(q.values.Get("b"), "x y");
  EXPECT_TRUE(q.values.Has("flag"));
  EXPECT_FALSE(q.values.Has("c"));
  EXPECT_EQ(q.values.Get("d"), "ok");
  EXPECT_EQ(q.error.Message(), R"(invalid URL escape "%zz")");
  // Only "&" splits pairs, so "a=1;b=2" is a single pair and its ";" spoils it as a whole.
  EXPECT_EQ(ParseQuery("a=1;b=2").error.Message(), "invalid semicolon separator in query");
}

TEST(ParseUrl, SplitsParts) {
  struct Case {
    std::string in;
    std::string scheme;
    std::string userinfo;
    std::string host;
    std::string hostname;
    std::string port;
    std::string path;
    std::string query;
    std::string fragment;
  };
  // The host is compared in decoded form, the path in escaped form: "%25en0" becomes "%en0" and
  // "%C3%A9" becomes two raw bytes in the host, yet "a%2Fb" stays as written in the path.
  const Case cases[] = {
      {"https://api.example.com", "https", "", "api.example.com", "api.example.com", "", "", "",
       ""},
      {"HTTP://h:8080/v1/plovets/a%2Fb?x=1&y=2#top", "http", "", "h:8080", "h", "8080",
       "/v1/plovets/a%2Fb", "x=1&y=2", "top"},
      {"http://user:pw@[::1]:9/p", "http", "user:pw", "[::1]:9", "::1", "9", "/p", "", ""},
      {"http://127.0.0.1:0/", "http", "", "127.0.0.1:0", "127.0.0.1", "0", "/", "", ""},
      {"/relative/path?q", "", "", "", "", "", "/relative/path", "q", ""},
      {"ws://h/socket", "ws", "", "h", "h", "", "/socket", "", ""},
      {"unix:///run/x.sock", "unix", "", "", "", "", "/run/x.sock", "", ""},
      {"http://[fe80::1%25en0]:8/", "http", "", "[fe80::1%en0]:8", "fe80::1%en0", "8", "/", "", ""},
      {"http://caf%C3%A9.example/", "http", "", "caf\xc3\xa9.example", "caf\xc3\xa9.example", "",
       "/", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto u = ParseUrl(c.in);
    // ASSERT leaves the test at once, because the checks below dereference the result and need a
    // value.
    ASSERT_TRUE(u.ok()) << u.error().Message();
    EXPECT_EQ(u->scheme, c.scheme);
    EXPECT_EQ(u->userinfo, c.userinfo);
    EXPECT_EQ(u->host, c.host);
    EXPECT_EQ(u->Hostname(), c.hostname);
    EXPECT_EQ(u->Port(), c.port);
    EXPECT_EQ(u->path, c.path);
    EXPECT_EQ(u->raw_query, c.query);
    EXPECT_EQ(u->fragment, c.fragment);
  }
}

TEST(ParseUrl, RoundTripsThroughString) {
  const std::string cases[] = {
      "https://api.example.com",
      "https://api.example.com/",
      "http://h:8080/v1/plovets/a%2Fb?x=1#top",
      "http://user:pw@[::1]:9/p",
      "http://h/x?",
      "mailto:someone@example.com",
      "/just/a/path",
      "unix:///run/x.sock",
  };
  for (const auto& c : cases) {
    auto u = ParseUrl(c);
    ASSERT_TRUE(u.ok()) << c;
    EXPECT_EQ(u->String(), c);
  }
  // Builds a Url by hand, as a request builder would. The escaped slash must not split the
  // segment, and the empty encoding must not leave a trailing "?".
  Url built;
  built.scheme = "https";
  built.host = "h";
  built.path = "/v1/plovets/" + PathEscape("a b/c");
  built.raw_query = Values().Encode();
  EXPECT_EQ(built.String(), "https://h/v1/plovets/a%20b%2Fc");
  EXPECT_EQ(built.DecodedPath(), "/v1/plovets/a b/c");
}

TEST(ParseUrl, RejectsBadInputWithoutCrashing) {
  // An empty `err` marks an input that has to parse.
  struct Case {
    std::string in;
    std::string err;
  };
  const Case cases[] = {
      {"http://h/\n", R"(parse "http://h/\n": net/url: invalid control character in URL)"},
      {"://h", R"(parse "://h": missing protocol scheme)"},
      {"a:b/c:d", ""},
      {"1http:x", R"(parse "1http:x": first path segment in URL cannot contain colon)"},
      {"http://[::1/x", R"(parse "http://[::1/x": missing ']' in host)"},
      {"http://h:port/", R"(parse "http://h:port/": invalid port ":port" after host)"},
      {"http://[::1]x/", R"(parse "http://[::1]x/": invalid port "x" after host)"},
      {"http://a b/", R"(parse "http://a b/": invalid character " " in host name)"},
      {"http://us er@h/", R"(parse "http://us er@h/": net/url: invalid userinfo)"},
      {"http://h/%zz", R"(parse "http://h/%zz": invalid URL escape "%zz")"},
      {"http://h/#%", R"(parse "http://h/#%": invalid URL escape "%")"},
      {"http://h%/", R"(parse "http://h%/": invalid URL escape "%")"},
      {"http://h%41/", R"(parse "http://h%41/": invalid URL escape "%41")"},
      {"%%%%://[[[]]]", R"(parse "%%%%://[[[]]]": first path segment in URL cannot contain colon)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    auto u = ParseUrl(c.in);
    if (c.err.empty()) {
      EXPECT_TRUE(u.ok());
    } else {
      ASSERT_FALSE(u.ok());
      EXPECT_EQ(u.error().Message(), c.err);
    }
  }
  // Bytes of every kind, one at a time and doubled, only ever give a value or an error.
  for (int b = 0; b < 256; ++b) {
    // Two copies of the byte fill every slot of both templates, so 0x25 puts "%%" in the host,
    // path, query and fragment. The results are dropped, as only a crash matters here.
    const std::string s(2, static_cast<char>(b));
    (void)ParseUrl(fmt::format("http://{0}/{0}?{0}#{0}", s));
    (void)ParseUrl(fmt::format("{0}:{0}", s));
  }
}

TEST(IsBrowserURL, TakesOnlyAbsoluteWebURLsWithoutControls) {
  struct Case {
    std::string url;
    bool want;
  };
  // The last rows sit on the edges of the rule: "\xc2\x9b" is U+009B, a C1 control in valid UTF-8,
  // "\xff" is not UTF-8 at all, and "\xc2\xa0" is U+00A0, the first code point after C1.
  // "https:example.test" has the right scheme but no host.
  const std::vector<Case> cases = {
      {"https://example.test/a?b=c#d", true},
      {"http://127.0.0.1:8080/", true},
      {"HTTPS://example.test", true},
      {"", false},
      {"file:///etc/passwd", false},
      {"-x", false},
      {"--help https://example.test", false},
      {"javascript:alert(1)", false},
      {"https:example.test", false},
      {"https:///path", false},
      {"//example.test/a", false},
      {"https://example.test/\n", false},
      {"https://example.test/\x1b[31m", false},
      {"https://example.test/\xc2\x9b", false},
      {"x-scheme-handler://example.test", false},
      {"https://example.test/\xff", false},
      {"https://example.test/\xc2\xa0", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(IsBrowserURL(c.url), c.want);
  }
}

}  // namespace
}  // namespace plovet::base
