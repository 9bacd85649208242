// The shared flags of the commands: -o/-s with their completion, enumeration flags, and the
// rewriting of deprecated single-dash long flags.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "client/commands/shared/global_context.h"
#include "lib/cli/command.h"

namespace plovet::commands {

/// The deprecated single-dash forms of long flags, sorted (searched by bisection).
const std::vector<std::string_view>& LegacyDashFlags();

/// Rewrites the deprecated single-dash forms in `args` (the words after the program name)
/// while walking down the tree from `root`: before the first positional word or "--", a word of
/// LegacyDashFlags gets a second dash and "Warning: <word> is deprecated, use -<word> instead"
/// on the error stream; the value of any flag that takes one is copied without being looked
/// at, so a value that happens to be a command name is not taken for one. Never fails.
std::vector<std::string> FixLegacyArgs(cli::Command& root, const std::vector<std::string>& args);

/// A string flag of the command's own flags that accepts only the choices' values (anything else
/// fails with `must be "a", "b", or "c"`, a usage error), set to `def`, and completed with
/// "value\tdescription" without file names.
cli::Flag& StringVarEnumDescription(cli::Command& cmd, std::string* target, std::string name,
                                    std::string shorthand, std::string def,
                                    const std::vector<cli::Choice>& choices, std::string usage);

/// Completion of plovet names: the tracked names held by the organisation (same name and URL)
/// that begin with the typed text, without file names; none without a tracking handle or when
/// the file cannot be read. `org` is copied.
cli::CompletionFunc ValidPlovetNames(plovettrack::KnownPlovetsHandle* tracker,
                                     const config::Organization& org);

/// Completion of a plovet-name argument: resolves the organisation as -o/-s do and offers
/// ValidPlovetNames; nothing (and no file names) when that fails.
cli::CompletionFunc ValidPlovetNamesFromContext(GlobalContext& gctx);

/// Clears OrgOverride and defines the persistent -o/--org ("Organization to use") bound to it,
/// completed with the configured organisation names.
void WithOrgFlag(cli::Command& cmd, GlobalContext& gctx);
/// WithOrgFlag, then clears PlovetOverride and defines the persistent -s/--plovet ("Plovet to
/// use") bound to it, completed with the tracked plovets of the resolved organisation.
void WithPlovetFlags(cli::Command& cmd, GlobalContext& gctx);

}  // namespace plovet::commands
