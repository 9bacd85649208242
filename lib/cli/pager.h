// Showing long text through the user's pager, with standard output as the fallback.
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/env.h"
#include "lib/base/error.h"

namespace plovet::cli {

/// The pager's words: MANPAGER, else PAGER (the first non-empty), split by shell rules; `less`
/// with "-FRX" when neither is set, the split fails or gives no words.
std::vector<std::string> PagerCommand(const base::Env& env);

/// Runs the pager on the process's standard output and error, feeds it `text` through a pipe and
/// waits for it; the program is found and started as base::Spawn does. A pager that stops
/// reading early is not a failure; a pipe or start failure, or a pager that does not end with
/// status 0, is.
base::Error RunPager(std::string_view text, const base::Env& env = base::RealEnv());

enum class PagerMode { kUsePager, kNoPager };

/// Shows `text`: through the pager when asked and it works, otherwise written to `out`. `out` is
/// flushed first, so earlier output stays in order. Fails only when writing to `out` fails.
base::Error ShowText(std::string_view text, std::ostream& out, PagerMode mode,
                     const base::Env& env = base::RealEnv());

}  // namespace plovet::cli
