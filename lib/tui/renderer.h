// The colour profile and background of the terminal that styles are rendered for, detected
// once per process for standard output; replaceable for tests.
#pragma once

#include <chrono>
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

/// Whether the terminal background is dark. Asks the terminal (an OSC 11 colour query followed
/// by a device-attributes query, so terminals that ignore the first still answer at once) when
/// both descriptors are terminals, waiting at most `timeout`; else reads `COLORFGBG`
/// ("fg;bg"); dark when neither tells.
bool DetectDarkBackground(int in_fd, int out_fd, const EnvLookup& env,
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(100));

/// Parses an OSC 11 answer ("\x1b]11;rgb:RRRR/GGGG/BBBB" ended by BEL or ESC "\") into
/// dark (true) or light (false); false in `ok` when the text holds no answer.
bool ParseBackgroundReply(std::string_view reply, bool& ok);

/// The renderer for standard output, detected on first use (thread-safe) unless
/// SetDefaultRenderer came first. The background is only queried when the profile shows colour.
Renderer DefaultRenderer();
/// Replaces the default renderer: tests, and callers that detected the terminal themselves.
void SetDefaultRenderer(const Renderer& renderer);

}  // namespace plovet::tui
