// Text from outside (the service, files, names people chose) made safe to print on a terminal.
#pragma once

#include <string>
#include <string_view>

namespace plovet::tui {

/// `text` with every control character made visible, so that no escape sequence, OSC command or
/// C1 control of outside text reaches the terminal: C0 controls other than line feed and tab,
/// DEL and C1 controls are written as Go-style escapes ("\x1b", "\r", "\u009b"), and each byte
/// of invalid UTF-8 as "\xNN". Colour and attribute sequences (SGR: ESC "[" digits, ";" or ":"
/// and "m") are kept, because styled pieces built by this program are composed into such texts;
/// they can only change how text looks, never move the cursor or talk to the terminal.
/// Idempotent.
std::string VisibleControls(std::string_view text);

/// VisibleControls for a whole line of outside text written on its own (an error line, a
/// progress line): when a colour sequence was kept, the line ends with a reset, so that the
/// text cannot leave the terminal styled (or its text hidden) after the line.
std::string VisibleLine(std::string_view text);

/// As VisibleControls, but OSC 8 hyperlinks ("ESC ]8;params;target ESC \\", or ended by BEL)
/// whose parameters and target are printable ASCII without blanks stay as they are. Only for
/// text whose links this program built from cleaned parts.
std::string VisibleControlsKeepLinks(std::string_view text);

/// `text` with every control character removed (C0 controls other than tab, DEL, C1 controls,
/// so also every ESC) and each byte of invalid UTF-8 replaced by U+FFFD: a name or label from
/// outside printed as plain text.
std::string StripControls(std::string_view text);

}  // namespace plovet::tui
