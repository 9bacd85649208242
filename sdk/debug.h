// The library's debug switch and its debug lines.
#pragma once

#include <initializer_list>
#include <optional>
#include <string_view>

#include "lib/base/log.h"

namespace plovet::plovets {

/// Whether a value of PLOVETS_SDK_DEBUG turns debug lines on: every value but unset, "", "0"
/// and "false" (compared exactly) does.
bool DebugEnabledByEnv(std::optional<std::string_view> value);

/// Turns the library's debug lines on or off. Thread-safe. At start the switch follows
/// PLOVETS_SDK_DEBUG.
void SetDebug(bool enabled);
[[nodiscard]] bool DebugEnabled();

/// Writes a debug line through the process logger while the switch is on. Messages begin
/// "plovets: "; keys are short words ("plovet", "err", "url"). Never pass a token.
void Dbg(std::string_view message, std::initializer_list<base::LogField> fields = {});

}  // namespace plovet::plovets
