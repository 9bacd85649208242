// Fuzz target for the JSON forms of the token library: caveat lists of arbitrary bytes, nonces,
// and the raw-span scanner both rest on. Nothing may crash; a list that reads writes out as text
// that reads again to the same text, its registered caveats take the MessagePack form and come
// back from it unchanged, and the scanner's spans are the value and nothing else, whether it
// checks a member's value or only delimits it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "lib/base/json_scan.h"
#include "macaroon/caveat.h"
#include "macaroon/macaroon.h"
#include "macaroon/msgpack.h"
#include "macaroon/zamrix/zamrix.h"

namespace {

using namespace plovet::macaroon;  // NOLINT(google-build-using-namespace)
using namespace plovet::base;      // NOLINT(google-build-using-namespace)

void CheckScanner(std::string_view text) {
  auto value = ScanJsonValue(text);
  if (value.ok()) {
    if (value->data() < text.data() || value->data() + value->size() > text.data() + text.size())
      std::abort();
    auto again = ScanJsonValue(*value);
    if (!again.ok() || *again != *value) std::abort();
  }
  if (auto first = ScanFirstJsonValue(text); first.ok()) {
    auto alone = ScanJsonValue(*first);
    if (!alone.ok() || *alone != *first) std::abort();
    if (value.ok() && *first != *value) std::abort();
  }
  if (auto members = ScanJsonObject(text); members.ok()) {
    for (const auto& [key, raw] : *members) {
      if (FindJsonMember(*members, key) == nullptr) std::abort();
      if (!ScanJsonValue(raw).ok()) std::abort();
    }
    // Members only delimited span what the full scan finds.
    auto delimited = ScanJsonObject(text, [](std::string_view) { return true; });
    if (!delimited.ok() || *delimited != *members) std::abort();
  }
  if (auto elements = ScanJsonArray(text); elements.ok()) {
    for (std::string_view raw : *elements) {
      if (!ScanJsonValue(raw).ok()) std::abort();
    }
  }
}

void CheckCaveats(std::string_view text) {
  CaveatSet set;
  if (set.ReadJson(text)) return;
  auto written = set.WriteJson();
  if (!written.ok()) return;
  CaveatSet again;
  if (again.ReadJson(*written)) std::abort();
  auto rewritten = again.WriteJson();
  if (!rewritten.ok() || *rewritten != *written) std::abort();

  // Unregistered caveats keep the form they came in; the others cross to MessagePack and back.
  auto packed = Encode(set);
  if (!packed.ok()) return;
  MsgpackReader r(*packed);
  CaveatSet unpacked;
  if (unpacked.ReadMsgpack(r)) std::abort();
  auto from_packed = unpacked.WriteJson();
  if (!from_packed.ok() || *from_packed != *written) std::abort();
}

void CheckNonce(std::string_view text) {
  Nonce n;
  if (n.ReadJson(text)) return;
  auto written = n.WriteJson();
  if (!written.ok()) std::abort();
  Nonce again;
  if (again.ReadJson(*written) || !(again == n)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zamrix::RegisterCaveats();
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  CheckScanner(text);
  CheckCaveats(text);
  CheckNonce(text);
  return 0;
}
