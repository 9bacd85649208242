// The command tree: commands with flags, validators, run steps and hooks, and its execution.
#pragma once

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/cli/flags.h"

namespace plovet::cli {

/// The output streams of a command tree. Commands write only here, never to std::cout.
struct Streams {
  std::ostream* out = nullptr;
  std::ostream* err = nullptr;
};

/// The names of the hidden completion commands that the shell scripts call: the words typed so
/// far follow, the last one (possibly empty) being the word to complete.
inline constexpr std::string_view kCompleteCmd = "__complete";
inline constexpr std::string_view kCompleteNoDescCmd = "__completeNoDesc";

struct ExecuteResult;

using Args = std::vector<std::string>;
/// Checks the positional words; its error is returned from Execute unchanged.
using ArgsFunc = std::function<base::Error(Command& cmd, const Args& args)>;
/// A run step or a pre-run hook.
using RunFunc = std::function<base::Error(Command& cmd, const Args& args)>;
/// Shows help for a command; `args` are the words left for it. The function may return a
/// base::Error, which Execute returns (an exit status the help chose, such as 2 after an unknown
/// subcommand of a group, or a failure to show the page); a function returning nothing succeeds.
class HelpFunc {
 public:
  HelpFunc() = default;
  // NOLINTNEXTLINE(google-explicit-constructor): assigned from lambdas like std::function.
  HelpFunc(std::nullptr_t) {}
  template <class F>
  requires(!std::is_same_v<std::decay_t<F>, HelpFunc> &&
           std::is_invocable_v<std::decay_t<F>&, Command&, const Args&>)
      // NOLINTNEXTLINE(google-explicit-constructor): assigned from lambdas like std::function.
      HelpFunc(F&& f) {
    using Fn = std::decay_t<F>;
    if constexpr (std::is_void_v<std::invoke_result_t<Fn&, Command&, const Args&>>) {
      f_ = [g = Fn(std::forward<F>(f))](Command& cmd, const Args& args) mutable -> base::Error {
        g(cmd, args);
        return {};
      };
    } else {
      f_ = Fn(std::forward<F>(f));
    }
  }
  base::Error operator()(Command& cmd, const Args& args) const { return f_(cmd, args); }
  explicit operator bool() const { return static_cast<bool>(f_); }

 private:
  std::function<base::Error(Command& cmd, const Args& args)> f_;
};
using UsageFunc = std::function<base::Error(Command& cmd)>;
/// Turns a flag-parsing error into the error Execute returns.
using FlagErrorFunc = std::function<base::Error(Command& cmd, base::Error err)>;

namespace detail {
struct Found {
  Command* command = nullptr;
  Args rest{};
};
/// Walks the command words of `args` down from `root`, judging flag words against the command
/// reached so far; the words left (flags and positional words) are in `rest`.
Found Find(Command& root, const Args& args);
/// Answers a completion request (`args` without the completion command's own name).
base::Error Complete(Command& root, const Args& args, bool with_descriptions);
}  // namespace detail

/// One command. Built as data: construct, set the public fields, define flags, add children.
/// A command is owned by its parent (children are held by unique_ptr), so addresses are stable.
/// Not thread-safe: a tree is built and executed on one thread.
class Command {
 public:
  /// The use text: the first word is the name ("exec [flags] -- <command> [args...]").
  std::string use{};
  std::string short_text{};
  std::vector<std::string> aliases{};
  /// Not listed and not completed; still runs when named.
  bool hidden = false;
  /// Non-empty: the command is deprecated; execution prints
  /// `Command "name" is deprecated, <text>` to the error stream before anything else.
  std::string deprecated{};
  /// Version text; on the root it adds `-v`/`--version` ("version for <name>").
  std::string version{};
  /// Validator of the positional words; empty accepts any words, except that a root with
  /// children refuses unknown first words (`unknown command "x" for "prog"`).
  ArgsFunc validate_args{};
  /// The run step. A command without one is a group: it shows its help instead.
  RunFunc run{};
  /// Runs for this command and its descendants (the nearest one wins) after the arguments
  /// were accepted and before required flags are checked. Never runs for completion.
  RunFunc persistent_pre_run{};
  /// Fixed candidates for positional words; also used by OnlyValidArgs.
  std::vector<std::string> valid_args{};
  CompletionFunc valid_args_function{};
  /// All words after the command path reach the run step as typed (help flag included); the
  /// command may later call ParseFlags on a part of them.
  bool disable_flag_parsing = false;
  /// Keeps " [flags]" out of the use line.
  bool disable_flags_in_use_line = false;
  /// Help, usage and flag-error functions; an unset one is taken from the nearest ancestor.
  HelpFunc help_func{};
  UsageFunc usage_func{};
  FlagErrorFunc flag_error_func{};

  Command() = default;
  Command(std::string use_text, std::string short_description)
      : use(std::move(use_text)), short_text(std::move(short_description)) {}
  Command(const Command&) = delete;
  Command& operator=(const Command&) = delete;
  ~Command();

  /// Appends a child (children keep their order); returns it.
  Command& AddCommand(std::unique_ptr<Command> child);
  /// Appends a child that `build` makes only when it is first needed: when FindChild is given
  /// its name or one of its aliases, or when anything looks at all children (Children(), the
  /// flags of the commands below). `name` and `aliases` must be those of the command built.
  /// A run that names one command then builds that one alone.
  void AddLazyCommand(std::string name, std::vector<std::string> aliases,
                      std::function<std::unique_ptr<Command>()> build);
  /// Every child, built.
  [[nodiscard]] const std::vector<std::unique_ptr<Command>>& Children() const;
  /// The child whose name or one of whose aliases equals `word`, or nullptr.
  [[nodiscard]] Command* FindChild(std::string_view word) const;
  [[nodiscard]] Command* Parent() const { return parent_; }
  [[nodiscard]] Command& Root();
  [[nodiscard]] bool Runnable() const { return static_cast<bool>(run); }

  /// The first word of the use text.
  [[nodiscard]] std::string Name() const;
  /// The root's name and the names down to this command, joined by blanks.
  [[nodiscard]] std::string CommandPath() const;
  /// The parent's command path, a blank and the use text (the use text alone for the root),
  /// plus " [flags]" unless disabled or already present.
  [[nodiscard]] std::string UseLine() const;

  /// Flags of this command only.
  FlagSet& Flags() { return flags_; }
  [[nodiscard]] const FlagSet& Flags() const { return flags_; }
  /// Flags of this command that its descendants accept too.
  FlagSet& PersistentFlags() { return persistent_flags_; }
  [[nodiscard]] const FlagSet& PersistentFlags() const { return persistent_flags_; }
  /// The flag of that name this command accepts (own, then inherited), or nullptr.
  [[nodiscard]] Flag* LookupFlag(std::string_view name) const;
  [[nodiscard]] Flag* LookupShorthand(char c) const;
  /// As LookupFlag and LookupShorthand, then the persistent flags of the commands below (depth
  /// first, in child order), which may be given before their command's word; nullptr for none.
  [[nodiscard]] Flag* LookupFlagOrBelow(std::string_view name) const;
  [[nodiscard]] Flag* LookupShorthandOrBelow(char c) const;
  /// Own flags (local and persistent) and inherited persistent flags, nearest definition first.
  [[nodiscard]] std::vector<const Flag*> LocalFlags() const;
  [[nodiscard]] std::vector<const Flag*> InheritedFlags() const;
  /// Whether the named accepted flag was given on the command line.
  [[nodiscard]] bool Changed(std::string_view name) const;
  /// Flags that may not be given together; checked after required flags.
  void MarkFlagsMutuallyExclusive(std::vector<std::string> names);
  /// Whether a flag word with its first dash removed ("-dir", "o", "abc") takes the next word as
  /// its value; unknown flags and words with "=" take none. The flags considered are those this
  /// command accepts, then the persistent flags of the commands below it (which may be given
  /// before their command's word).
  [[nodiscard]] bool FlagTakesArg(std::string_view word) const;

  /// Parses flags among `args` (interspersed with positional words; "--" ends the flags).
  /// Positional words become Args(). Errors are the parser's own texts, unwrapped.
  base::Error ParseFlags(const Args& args);
  struct ParseFlagsOptions {
    /// Go on after a flag that cannot be parsed (an unknown flag or shorthand, a bad value),
    /// as completion does for a half-typed line; the first error is still returned.
    bool keep_going = false;
    /// Also set the persistent flags of the commands below (LookupFlagOrBelow), as given
    /// before their command's word.
    bool flags_below = false;
  };
  base::Error ParseFlags(const Args& args, const ParseFlagsOptions& options);
  /// Positional words of the last ParseFlags, "--" removed.
  [[nodiscard]] const Args& ParsedArgs() const { return parsed_args_; }
  /// How many positional words came before "--", or -1 without one.
  [[nodiscard]] int ArgsLenAtDash() const { return args_len_at_dash_; }

  /// Adds -h/--help ("help for <name>") and, on a root with a version, -v/--version, unless flags
  /// of those names exist; a shorthand already taken is left out. Execute calls it.
  void EnsureDefaultFlags();

  /// Streams and context, taken from the root when unset here.
  void SetStreams(Streams streams) { streams_ = streams; }
  [[nodiscard]] std::ostream& Out() const;
  [[nodiscard]] std::ostream& Err() const;
  [[nodiscard]] const base::Context& Context() const;

  /// The help, usage and flag-error functions in effect (own, an ancestor's, or the default).
  [[nodiscard]] HelpFunc GetHelpFunc() const;
  [[nodiscard]] UsageFunc GetUsageFunc() const;
  [[nodiscard]] FlagErrorFunc GetFlagErrorFunc() const;

 private:
  friend ExecuteResult Execute(Command& root, const base::Context& ctx, const Args& args);
  [[nodiscard]] std::vector<Flag*> AcceptedFlags() const;
  base::Error ExecuteSelf(const Args& args);
  base::Error CheckRequiredFlags() const;
  base::Error CheckExclusiveGroups() const;

  // A child not built yet: its place among children_ (empty until built) and its names.
  struct LazyChild {
    std::size_t index = 0;
    std::string name{};
    std::vector<std::string> aliases{};
    std::function<std::unique_ptr<Command>()> build{};
  };
  /// Builds lazy_[i] into its place and gives it.
  Command* BuildLazy(std::size_t i) const;

  FlagSet flags_;
  FlagSet persistent_flags_;
  // Built on demand by const lookups, hence mutable: building a child changes no observable state.
  mutable std::vector<std::unique_ptr<Command>> children_;
  mutable std::vector<LazyChild> lazy_;
  Command* parent_ = nullptr;
  std::vector<std::vector<std::string>> exclusive_groups_;
  Args parsed_args_;
  int args_len_at_dash_ = -1;
  bool help_value_ = false;
  bool version_value_ = false;
  bool default_flags_added_ = false;
  Streams streams_;
  base::Context ctx_;
};

/// The result of Execute: the command the words reached (the root when they name none; the root
/// for a completion request) and the error of the run, the help function, the validator, a hook,
/// the flag-error
/// function (which also gets the exclusive-group errors), or the required-flag check.
struct ExecuteResult {
  Command* command = nullptr;
  base::Error error{};
};

/// Runs the command named by `args` (the words after the program name), in this order: the
/// deprecation notice, flags (errors through the flag-error function), help, version, a group
/// command's help, argument validation, the pre-run hook, required flags, exclusive groups, run.
/// `__complete` and `__completeNoDesc` as the first word answer a completion request instead.
/// `root` must be the root of its tree; a tree is executed once.
ExecuteResult Execute(Command& root, const base::Context& ctx, const Args& args);

/// The names below the root, outermost first; the root's own name for the root.
std::vector<std::string> SubcommandPath(const Command& cmd);

/// Accepts any words.
base::Error ArbitraryArgs(Command& cmd, const Args& args);
/// Refuses a word outside `valid_args`: `invalid argument "x" for "prog completion"`.
base::Error OnlyValidArgs(Command& cmd, const Args& args);
/// A validator that runs each of `validators` in turn and stops at the first failure.
ArgsFunc MatchAll(std::vector<ArgsFunc> validators);

}  // namespace plovet::cli
