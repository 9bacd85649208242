// Fuzz target for the key decoder: arbitrary bytes, fed in arbitrary pieces with time-outs in
// between, must never crash, and end of input must leave nothing held.
// Build with clang: -fsanitize=fuzzer,address,undefined with key.cc and width.cc.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/tui/key.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using plovet::tui::FlushAt;
  if (size == 0) return 0;
  // The first byte chooses the piece sizes and where time-outs fall.
  const std::uint8_t plan = data[0];
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
  plovet::tui::KeyDecoder d;
  std::size_t at = 0;
  unsigned step = 0;
  while (at < bytes.size()) {
    const std::size_t n = 1 + ((plan >> (step % 4)) & 0x7);
    const std::string_view piece = bytes.substr(at, n);
    for (const plovet::tui::Key& k : d.Feed(piece)) {
      if (k.String().empty() && !k.paste) std::abort();
    }
    if (((plan >> (step % 8)) & 1) != 0) (void)d.Flush(FlushAt::kTimeout);
    at += piece.size();
    ++step;
  }
  (void)d.Flush(FlushAt::kEnd);
  if (d.Pending()) std::abort();
  return 0;
}
