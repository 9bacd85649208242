#include "lib/net/http_header.h"

#include <gtest/gtest.h>

#include "lib/net/http_error.h"
#include "lib/net/http_url.h"

namespace plovet::net {
namespace {

TEST(CanonicalHeaderKey, CapitalisesEachWordAndLeavesInvalidNames) {
  EXPECT_EQ(CanonicalHeaderKey("zam-client-ci"), "Zam-Client-Ci");
  EXPECT_EQ(CanonicalHeaderKey("ZAM-CLIENT-CI"), "Zam-Client-Ci");
  EXPECT_EQ(CanonicalHeaderKey("www-authenticate"), "Www-Authenticate");
  EXPECT_EQ(CanonicalHeaderKey("bad name"), "bad name");
}

TEST(ValidHeaderFieldValue, RefusesControlBytesButTab) {
  EXPECT_TRUE(ValidHeaderFieldValue("Bearer abc\tdef \x80\xff"));
  for (const char* bad : {"a\rb", "a\nb", "a\x01", "a\x7f"}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(ValidHeaderFieldValue(bad));
  }
  EXPECT_FALSE(ValidHeaderFieldValue(std::string("a\0b", 3)));
  EXPECT_TRUE(ValidHeaderFieldName("X-Token_1.2"));
  EXPECT_FALSE(ValidHeaderFieldName(""));
  EXPECT_FALSE(ValidHeaderFieldName("X Token"));
  EXPECT_FALSE(ValidHeaderFieldName("X:Token"));
}

TEST(Headers, LooksUpWithoutCaseAndKeepsOrder) {
  Headers h;
  h.Add("X-A", "1");
  h.Add("x-b", "2");
  h.Add("x-a", "3");
  EXPECT_EQ(h.Get("X-a"), "1");
  EXPECT_EQ(h.Values("X-A"), (std::vector<std::string>{"1", "3"}));
  h.Set("X-A", "9");
  EXPECT_EQ(h.entries(), (std::vector<Headers::Entry>{{"X-A", "9"}, {"x-b", "2"}}));
  h.Del("X-B");
  EXPECT_FALSE(h.Has("x-b"));
  EXPECT_EQ(h.Get("missing"), "");
}

TEST(UrlErrorOp, CapitalisesOnlyTheFirstLetter) {
  EXPECT_EQ(UrlErrorOp("GET"), "Get");
  EXPECT_EQ(UrlErrorOp("DELETE"), "Delete");
  EXPECT_EQ(UrlErrorOp(""), "Get");
  base::Error err = base::Make<UrlError>("Get", "http://h/x", base::New("boom"));
  EXPECT_EQ(err.Message(), "Get \"http://h/x\": boom");
}

TEST(RedactURL, HidesOnlyThePassword) {
  EXPECT_EQ(RedactURL("http://u:secret@h:1/p?q=1"), "http://u:***@h:1/p?q=1");
  EXPECT_EQ(RedactURL("http://u@h/p"), "http://u@h/p");
  EXPECT_EQ(RedactURL("https://h/a@b"), "https://h/a@b");
}

TEST(ResolveReference, HandlesAbsoluteAndRelativeLocations) {
  EXPECT_EQ(ResolveReference("http://h:1/a/b?x=1", "/c"), "http://h:1/c");
  EXPECT_EQ(ResolveReference("http://h:1/a/b", "c?y=2"), "http://h:1/a/c?y=2");
  EXPECT_EQ(ResolveReference("http://h:1/a/b", "https://o/z"), "https://o/z");
  EXPECT_EQ(ResolveReference("http://h:1/a/b", "//o:2/z"), "http://o:2/z");
}

}  // namespace
}  // namespace plovet::net
