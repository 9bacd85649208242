// Double-quoted text with backslash escapes, as error messages show names and values.
#pragma once

#include <string>
#include <string_view>

namespace plovet::cli {

/// `"text"` with \" \\ \a \b \f \n \r \t \v escaped and other control bytes written \xNN.
/// Bytes from 0x80 up are kept as they are.
std::string Quote(std::string_view text);

}  // namespace plovet::cli
