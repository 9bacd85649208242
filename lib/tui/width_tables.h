// Range tables behind RuneWidth.
#pragma once

#include <cstddef>

namespace plovet::tui::detail {

struct RuneRange {
  char32_t first = 0;
  char32_t last = 0;
};

extern const RuneRange kZeroWidth[];
extern const std::size_t kZeroWidthCount;
extern const RuneRange kDoubleWidth[];
extern const std::size_t kDoubleWidthCount;

}  // namespace plovet::tui::detail
