// Fuzz target: arbitrary bytes through the MessagePack reader (generic values, raw spans) and the
// macaroon and caveat-set readers. A value that reads must write back and read to the same value.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "macaroon/caveat.h"
#include "macaroon/macaroon.h"
#include "macaroon/msgpack.h"
#include "macaroon/zamrix/zamrix.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace plovet::macaroon;  // NOLINT(google-build-using-namespace)
  zamrix::RegisterCaveats();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);

  MsgpackReader generic(bytes);
  if (auto v = generic.ReadValue(); v.ok()) {
    MsgpackWriter w;
    w.WriteValue(*v);
    MsgpackReader again(w.bytes());
    auto back = again.ReadValue();
    // NaN is the one value that differs from itself; compare the written bytes then.
    if (!back.ok()) std::abort();
    MsgpackWriter w2;
    w2.WriteValue(*back);
    if (w2.bytes() != w.bytes()) std::abort();
  }
  MsgpackReader raw(bytes);
  if (auto span = raw.ReadRaw(); span.ok() && span->size() > size) std::abort();

  (void)Decode(bytes);
  (void)DecodeNonce(bytes);
  MsgpackReader sets(bytes);
  CaveatSet set;
  if (!set.ReadMsgpack(sets)) {
    (void)Encode(set);
    (void)set.WriteJson();
  }
  return 0;
}
