// Choosing the organisation of a plovet named without one, from the tracking snapshot: the only
// organisation that holds the name, else the default organisation when it holds it, else the
// person's choice on a terminal, else an error that asks for -o.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/plovettrack/plovettrack.h"
#include "client/prompts/prompts.h"
#include "lib/base/error.h"

namespace plovet::plovettrack {

/// How a Resolution came about.
inline constexpr std::string_view kSourceUnknown = "unknown";
inline constexpr std::string_view kSourceUnique = "unique";
inline constexpr std::string_view kSourceDefault = "default";
inline constexpr std::string_view kSourcePrompt = "prompt";
inline constexpr std::string_view kSourcePromptError = "prompt_error";
inline constexpr std::string_view kSourceAmbiguous = "ambiguous";

struct Resolution {
  /// The chosen organisation and its service URL as tracked; empty when none was chosen.
  std::string organization{};
  std::string url{};
  bool resolved = false;
  /// Set when the command must stop: the name is ambiguous without a terminal, or the prompt
  /// failed or was cancelled.
  base::Error error{};
  std::string source{};
};

/// One choice of the organisation prompt.
struct OrgOption {
  std::string name{};
  std::string url{};
};

/// Resolves `plovet` against `known`. `operation` ("exec", or empty) only shapes the prompt's
/// labels. `can_prompt` permits asking the person (the caller passes whether standard output is
/// a terminal); `io` is where the prompt runs. Nothing is written back: a choice made at the
/// prompt is asked again next time.
Resolution ResolveOrgForPlovet(const KnownPlovets& known, const std::string& plovet,
                               const std::string& operation, bool can_prompt,
                               const prompts::PromptIO& io = {});

/// Asks which of `matches` to use, full-screen. Fails with "organization selection cancelled:
/// <cause>".
base::Result<OrgOption> PromptForOrgSelection(const std::string& plovet,
                                              const std::string& operation,
                                              const std::vector<OrgMatch>& matches,
                                              const prompts::PromptIO& io = {});

}  // namespace plovet::plovettrack
