// Tests of the raw-span JSON scanner's delimiting of members left for later reading.
#include "lib/base/json_scan.h"

#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

namespace plovet::base {
namespace {

const DelimitOnly kAll = [](std::string_view) {
  return true;
};

// A member only delimited spans what the full scan finds, wherever the blocks the delimiting
// reads in fall: strings that hold brackets, quotes and backslashes, strings that run from one
// block into the next, nesting of both kinds.
TEST(ScanJsonObject, DelimitsAValueAsTheFullScanFindsIt) {
  const std::vector<std::string> values = {
      R"({"a": "}{][", "b": [1, {"c": "]"}], "d": {}})",
      R"({"a": "\"}", "b": "\\", "c": "\\\"]", "d": ["\u005d"]})",
      R"([[[]], {"x": [{}]}, "[\"", "\\\\"])",
      R"({"path": "/home/user/src/project-1", "last_used": "2026-12-01T10:00:00Z"})",
  };
  for (const std::string& value : values) {
    for (std::size_t pad = 0; pad < 140; ++pad) {
      const std::string text = fmt::format(R"({{"k": "{}", "v": {}, "w": {}, "z": 2}})",
                                           std::string(pad, 'p'), value, value);
      SCOPED_TRACE(text);
      auto full = ScanJsonObject(text);
      ASSERT_TRUE(full.ok()) << full.error().Message();
      auto delimited = ScanJsonObject(text, kAll);
      ASSERT_TRUE(delimited.ok()) << delimited.error().Message();
      EXPECT_EQ(*delimited, *full);
    }
  }
}

// Brackets that do not pair, or a text that ends inside the value, fail; what lies between the
// brackets is not checked.
TEST(ScanJsonObject, ADelimitedValueMustPairItsBrackets) {
  struct Case {
    std::string text;
    bool ok;
  };
  for (const Case& c : std::vector<Case>{
           {R"({"v": {"a": [}, "z": 1})", false},
           {R"({"v": {"a": ]}})", false},
           {R"({"v": {"a": "}"})", false},
           {R"({"v": {"a": "\"})", false},
           {R"({"v": [)", false},
           {R"({"v": {"a": tru, "b" 1}})", true},
       }) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ScanJsonObject(c.text, kAll).ok(), c.ok);
    EXPECT_FALSE(ScanJsonObject(c.text).ok());
  }
}

}  // namespace
}  // namespace plovet::base
