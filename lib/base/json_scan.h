// A small JSON scanner that gives the exact source bytes of values, which the one JSON reader
// (lib/base/json, a tree parser) cannot: once parsed, a value's own text is gone (writing it
// again re-spells escapes, numbers and blanks) and integers beyond 64 bits become doubles. The
// caveat codecs need those bytes: a caveat of a type this program does not know is written back
// byte for byte as it was read, a user ID's digits are read as a big integer before any
// conversion, and a response's first value is read with whatever follows it left alone. The
// configuration reader finds the one member that grows with use by it and leaves that member's
// text to be decoded when a command reads it.
// It only checks syntax and finds the spans; decoding a value (an object's keys included) is
// left to lib/base/json.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/error.h"

namespace plovet::base {

/// The text of the one JSON value in `text`, without the blanks around it. Checks the syntax
/// (nesting at most 512 deep); fails on anything after the value.
base::Result<std::string_view> ScanJsonValue(std::string_view text);

/// The text of the first JSON value in `text` (after any blanks); what follows is not looked
/// at, as a stream decoder reads one value. kEOF when `text` holds only blanks.
base::Result<std::string_view> ScanFirstJsonValue(std::string_view text);

/// The source texts of the elements of the array `text`.
base::Result<std::vector<std::string_view>> ScanJsonArray(std::string_view text);

/// Picks, from the source text of a key (quotes included), the members of an object whose value,
/// when an object or a list, is only delimited: found from its strings and brackets, which must
/// pair, with nothing between them checked. For a long value that its reader checks later.
using DelimitOnly = std::function<bool(std::string_view key_text)>;

/// The members of the object `text`: decoded key and source text of the value, in order.
base::Result<std::vector<std::pair<std::string, std::string_view>>> ScanJsonObject(
    std::string_view text, const DelimitOnly& delimit_only = {});

/// The value of the member whose key equals `key`, else the last one that matches it without
/// regard to ASCII case (the platform's decoders match keys so); nullptr when none matches.
const std::string_view* FindJsonMember(
    const std::vector<std::pair<std::string, std::string_view>>& members, std::string_view key);

}  // namespace plovet::base
