// Fuzz target for the JSON parser, writer and lenient record reader: arbitrary bytes must never
// crash or throw; any parsed value must write out as text that parses again, and writing is
// stable from then on (parse and write of the written text gives the same text).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/json.h"
#include "lib/base/timefmt.h"

namespace {

using plovet::base::Json;
using plovet::base::JsonReader;

struct Inner {
  std::string name{};
  std::int64_t count = 0;
};

// Every field type the reader supports, so that each conversion path is reachable.
struct Record {
  bool flag = false;
  std::string text{};
  int i = 0;
  unsigned u = 0;
  std::uint8_t small = 0;
  std::int16_t i16 = 0;
  std::int64_t i64 = 0;
  std::uint64_t u64 = 0;
  double d = 0;
  float f = 0;
  plovet::base::Time time{};
  Json raw{};
  std::optional<int> maybe{};
  std::vector<std::string> list{};
  std::map<std::string, std::int32_t> map{};
  std::vector<std::map<std::string, double>> nested_list{};
  Inner inner{};
  std::vector<Inner> inners{};
  std::optional<std::vector<plovet::base::Time>> times{};
};

void ReadJson(JsonReader& r, Inner& v) {
  r.Get("name", v.name).Get("count", v.count);
}

void ReadJson(JsonReader& r, Record& v) {
  r.Get("flag", v.flag)
      .Get("text", v.text)
      .Get("i", v.i)
      .Get("u", v.u)
      .Get("small", v.small)
      .Get("i16", v.i16)
      .Get("i64", v.i64)
      .Get("u64", v.u64)
      .Get("d", v.d)
      .Get("f", v.f)
      .Get("time", v.time)
      .Get("raw", v.raw)
      .Get("maybe", v.maybe)
      .Get("list", v.list)
      .Get("map", v.map)
      .Get("nested_list", v.nested_list)
      .Get("inner", v.inner)
      .Get("inners", v.inners)
      .Get("times", v.times);
}

void CheckStableDump(const Json& v, plovet::base::JsonStyle style) {
  const std::string once = plovet::base::JsonDump(v, style);
  auto again = plovet::base::JsonParse(once);
  if (!again.ok()) std::abort();
  const std::string twice = plovet::base::JsonDump(*again, style);
  auto third = plovet::base::JsonParse(twice);
  if (!third.ok() || plovet::base::JsonDump(*third, style) != twice) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (auto v = plovet::base::JsonParse(text); v.ok()) {
    CheckStableDump(*v, {});
    CheckStableDump(*v, {.indent = 2});
  }
  Record rec;
  (void)plovet::base::DecodeJson(text, rec);
  std::vector<std::optional<std::int64_t>> list;
  (void)plovet::base::DecodeJson(text, list);
  std::map<std::string, std::vector<std::uint16_t>> map;
  (void)plovet::base::DecodeJson(text, map);
  return 0;
}
