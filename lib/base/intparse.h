// Strict parsing of decimal integers from flags, headers and addresses.
#pragma once

#include <cstdint>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::base {

/// The causes of ParseInt64 and ParseUint64 failures, found with Is().
inline constexpr Sentinel kInvalidSyntax{"invalid syntax"};
inline constexpr Sentinel kOutOfRange{"value out of range"};

/// Base-10 text with an optional '+' or '-' and nothing else (no blanks, no underscores, no
/// "0x"). Errors read `strconv.ParseInt: parsing "<s>": invalid syntax` and
/// `strconv.ParseInt: parsing "<s>": value out of range` (the text quoted as Quote does), with
/// kInvalidSyntax or kOutOfRange as the cause.
Result<std::int64_t> ParseInt64(std::string_view s);

/// The same rules for non-negative values (no sign allowed), with "strconv.ParseUint" texts.
Result<std::uint64_t> ParseUint64(std::string_view s);

}  // namespace plovet::base
