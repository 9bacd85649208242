// Splitting a command text into words by the shell's quoting rules, without any expansion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"

namespace plovet::cli {

/// Splits `text` at unquoted blanks, tabs and line feeds. Single quotes keep everything up to the
/// next single quote; double quotes keep everything except that a backslash escapes `$`, `` ` ``,
/// `"`, `\` and a line feed; outside quotes a backslash escapes the next character, and a
/// backslash before a line feed joins the lines. `''` gives an empty word. Nothing is expanded:
/// `$HOME`, `*` and `~` stay as written. Fails on an unterminated quote or a final backslash.
base::Result<std::vector<std::string>> SplitShellWords(std::string_view text);

}  // namespace plovet::cli
