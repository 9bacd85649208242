// `plovet console`: an interactive shell in a plovet through its console program, with the local
// shell's kind and the local terminal's description handed over first.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/commands/exec/exec.h"
#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"

namespace plovet::commands {

struct GlobalContext;

/// The console's options: an exec's, filled by the console itself.
struct ConsoleOptions : ExecOptions {};

/// The program in every plovet that starts the user's kind of shell.
inline constexpr std::string_view kConsoleProgram = "/.plovet/bin/plovet-console";

/// The failure of a console whose standard input is no terminal.
inline constexpr base::Sentinel kConsoleNeedsTerminal{
    "a console needs a terminal on standard input; use 'plovet exec -s <plovet> -- <command>' "
    "to run commands without one"};

/// The `console` command (alias `c`); also fills gctx.run_console (InstallConsoleRunner).
std::unique_ptr<cli::Command> NewCmdConsole(GlobalContext& gctx);
/// Fills gctx.run_console so that `create` and `attach` open consoles through RunConsole.
void InstallConsoleRunner(GlobalContext& gctx);

/// Runs the console program of `opts.Plovet` (Org, Plovet and Logger set) as an exec with a
/// terminal: the local shell variables and, when the terminal description cannot be uploaded,
/// that description travel in its environment. Fails with kConsoleNeedsTerminal, before anything
/// is sent, when standard input is no terminal; otherwise the result is the exec's.
base::Error RunConsole(const base::Context& ctx, GlobalContext& gctx, ExecOptions& opts);

/// NAME=value for each of BASH_VERSION, ZSH_VERSION, FISH_VERSION, KSH_VERSION, tcsh and SHELL,
/// in that order, that is set and not empty.
std::vector<std::string> ConsoleShellVars(const base::Env& env);

/// Whether `term` can name a terminal description in a path and in a command: 1 to 64 of
/// [A-Za-z0-9._+-], starting with a letter or digit. Anything else (a "/" or a "..") could make
/// a local file outside the databases travel to the plovet, or land outside its database there.
bool IsValidTermName(std::string_view term);

/// A compiled terminal description and the TERM it describes.
struct TerminfoData {
  std::string entry{};
  std::string term{};
};

/// Compiles the description of `term` with `infocmp -x` and `tic -x` into a temporary folder
/// (removed again) and gives the compiled entry; nothing on any failure. `env` gives PATH.
std::optional<std::string> GetTerminfoViaInfocmp(const std::string& term, const base::Env& env);

using InfocmpFunc =
    std::function<std::optional<std::string>(const std::string& term, const base::Env& env)>;

/// Puts the compiled entry at `path` in the plovet; the entry travels in the environment
/// instead when this fails.
using TerminfoUpload =
    std::function<base::Error(const std::string& path, const std::string& entry)>;

/// The console's EnvVars: ConsoleShellVars, then PLOVET_TERMINFO_DATA with the base64 of the local
/// terminal's description when `upload` of it fails, joined by ",".
std::string ConsoleEnvVars(const base::Env& env, const TerminfoUpload& upload,
                           const InfocmpFunc& infocmp = {});

/// The description of the local TERM: through `infocmp` (GetTerminfoViaInfocmp when null), else
/// the first readable entry, letter layout before hexadecimal layout, in TERMINFO, each element
/// of TERMINFO_DIRS, $HOME/.terminfo, /usr/share/terminfo, /lib/terminfo and /etc/terminfo.
/// Nothing when TERM is empty or not IsValidTermName, or when nothing is found.
std::optional<TerminfoData> GetTerminfoData(const base::Env& env, const InfocmpFunc& infocmp = {});

}  // namespace plovet::commands
