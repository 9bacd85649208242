// The colour profile and background of the terminal that styles are rendered for, detected
// once per process for standard output; replaceable for tests.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "lib/tui/style.h"

namespace plovet::tui {

/// Reads an environment variable; "" when unset. The default reads the process environment.
using EnvLookup = std::function<std::string(std::string_view name)>;
EnvLookup ProcessEnv();

/// The profile for output to `fd`: none when `fd` is not a terminal or when `TERM` is empty or
/// "dumb"; monochrome when `NO_COLOR` is non-empty; 24-bit when `COLORTERM` is "truecolor" or
/// "24bit" or `TERM` names a direct-colour terminal; 256 colours when `TERM` names a 256-colour
/// terminal; the 16 ANSI colours otherwise.
ColorProfile DetectColorProfile(int fd, const EnvLookup& env);

/// Whether the terminal background is dark, from `COLORFGBG` ("fg;bg" or "fg;default;bg"); dark
/// when it does not tell. The terminal itself is never asked: its answer would race keys typed
/// ahead and could arrive late as input.
bool DetectDarkBackground(const EnvLookup& env);

/// The renderer for output to the terminal `fd`: its colour profile and background.
Renderer DetectRenderer(int fd, const EnvLookup& env);

/// The renderer for standard output, detected on first use (thread-safe) unless
/// SetDefaultRenderer came first. The background is only queried when the profile shows colour.
Renderer DefaultRenderer();
/// Replaces the default renderer: tests, and callers that detected the terminal themselves.
void SetDefaultRenderer(const Renderer& renderer);

}  // namespace plovet::tui
