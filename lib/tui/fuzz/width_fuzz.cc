// Fuzz target for width counting, truncation and wrapping: arbitrary bytes must never crash,
// truncated text must fit, and wrapped lines must fit the width (one wide character may
// overflow a width of 1).
// Build with clang: -fsanitize=fuzzer,address,undefined with width.cc.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lib/tui/width.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const int width = data[0] % 40;
  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  (void)plovet::tui::StringWidth(text);
  (void)plovet::tui::StripAnsi(text);
  if (text.find('\n') == std::string_view::npos &&
      plovet::tui::StringWidth(plovet::tui::Truncate(text, width, "…")) > width && width > 0) {
    std::abort();
  }
  for (const std::string& line : plovet::tui::Wrap(text, width)) {
    if (width >= 2 && plovet::tui::StringWidth(line) > width) std::abort();
  }
  return 0;
}
