// Display width of terminal text: escape sequences that take no cell, wide and zero-width
// characters; truncation and word wrapping by cells.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace plovet::tui {

/// Cells a code point takes: 0 for control characters and combining or other zero-width marks,
/// 2 for East Asian wide and full-width characters and emoji, 1 otherwise (ambiguous-width
/// characters such as "●" count as 1).
int RuneWidth(char32_t r);

/// Length in bytes of the escape sequence at the start of `s` (CSI "\x1b[...", OSC "\x1b]..."
/// ended by BEL or ESC "\", or a two-byte ESC sequence), 0 when `s` does not start with ESC. An
/// unterminated sequence extends to the end of `s`.
std::size_t EscapeLength(std::string_view s);

/// Cells `s` takes on a terminal, skipping escape sequences. For text with line feeds, the
/// width of the widest line.
int StringWidth(std::string_view s);

/// `s` without its escape sequences.
std::string StripAnsi(std::string_view s);

/// `s` cut so that it takes at most `width` cells, including `tail` (such as "…") which is
/// appended only when something was cut. Escape sequences are kept, so styles still close.
std::string Truncate(std::string_view s, int width, std::string_view tail = "");

/// Splits `s` into lines of at most `width` cells: at line feeds, between words where possible,
/// inside a word longer than the width otherwise. Escape sequences take no cell. A width of 0 or
/// less returns the lines of `s` unchanged. Blanks at a wrap point are dropped. A colour or
/// attribute that spans a break is reset at the end of the line and set again on the next.
std::vector<std::string> Wrap(std::string_view s, int width);

/// The lines of `s` split at "\n" (a final "\n" gives a final empty line).
std::vector<std::string> SplitLines(std::string_view s);

}  // namespace plovet::tui
