// Double-quoted, escaped text for messages that show untrusted strings.
#pragma once

#include <string>
#include <string_view>

namespace plovet::base {

/// `s` in double quotes with Go's %q escapes: \a \b \f \n \r \t \v \\ \", \xNN for each byte of
/// invalid UTF-8 and for other ASCII control bytes, \uNNNN or \UNNNNNNNN (lower-case hex) for
/// other unprintable runes; printable Unicode is kept as it is.
std::string Quote(std::string_view s);

/// The plainer quoting of time and duration parse errors: `"` and `\` are escaped, every byte
/// below 0x20 or from 0x80 up is written \xNN, the rest as it is.
std::string QuoteBytes(std::string_view s);

/// Appends the escaped form of `r` (without quotes), as Quote writes it. `quote` is the
/// delimiter that must be escaped ('"' for strings, '\'' for single characters).
void AppendQuotedRune(std::string& out, char32_t r, char quote = '"');

}  // namespace plovet::base
