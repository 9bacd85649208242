// Rendering of styles, colours and width counting under fixed renderers.
#include "lib/tui/style.h"

#include <gtest/gtest.h>

#include "lib/tui/width.h"

namespace plovet::tui {
namespace {

const Renderer k256Dark{ColorProfile::kAnsi256, true};

TEST(Style, RendersPlaceholder) {
  EXPECT_EQ(Style().Bold().Render("x", k256Dark), "\x1b[1mx\x1b[0m");
}

}  // namespace
}  // namespace plovet::tui
