// The test command tree.
#include "lib/cli/testdata/test_tree.h"

#include <ostream>

#include "lib/cli/completion_scripts.h"

namespace plovet::cli::testing {
namespace {

// The returned function holds `state` by reference, so the state must outlive the command. Each
// run is written twice: to the log, for tests in the same process, and to the command's output,
// for tests that run the tree as a program.
RunFunc Recorder(TestState& state) {
  return [&state](Command& cmd, const Args& args) -> base::Error {
    std::string entry = "run " + cmd.CommandPath();
    for (const auto& a : args) {
      entry += " " + a;
    }
    state.log.push_back(entry);
    cmd.Out() << entry << "\n";
    return {};
  };
}

std::unique_ptr<Command> Make(std::string use, std::string short_text) {
  return std::make_unique<Command>(std::move(use), std::move(short_text));
}

// Checks for a surplus first and names the first argument beyond the limit: with n = 1 and
// arguments `a b`, the error is about `b`. With n = 0 the second check can't fire, as a size is
// never below zero.
base::Error CountArgs(Command& cmd, const Args& args, size_t n) {
  if (args.size() > n) return base::Errorf("unexpected argument '{}'", args[n]);
  if (args.size() < n) return base::Errorf("{} takes exactly {} argument", cmd.Name(), n);
  return {};
}

}  // namespace

// Flags are bound to the addresses of fields in `state` and the hooks capture it by reference, so
// it must stay in place for as long as the tree is used. Each command is set up in full before
// AddCommand takes it, because the local pointer is null after the move. Children go into their
// group before the group goes into the root.
std::unique_ptr<Command> BuildTestTree(TestState& state) {
  auto root = Make("cli_testprog [flags] <command>", "Test program");
  root->version = "1.2.3";
  root->validate_args = ArbitraryArgs;
  root->run = Recorder(state);
  root->persistent_pre_run = [&state](Command& cmd, const Args&) -> base::Error {
    state.log.push_back("pre " + cmd.CommandPath());
    return {};
  };
  // Records the help request in place of printing a help text, in the same form as Recorder but
  // with "help" in front.
  root->help_func = [&state](Command& cmd, const Args& args) {
    std::string entry = "help " + cmd.CommandPath();
    for (const auto& a : args) {
      entry += " " + a;
    }
    state.log.push_back(entry);
    cmd.Out() << entry << "\n";
  };
  root->PersistentFlags().Bool(&state.no_pager, "no-pager", "", false,
                               "Write help output to stdout instead of the system pager");

  auto exec = Make("exec [flags] -- <command> [args...]", "Run a command");
  exec->aliases = {"x"};
  exec->run = Recorder(state);
  // Ignores the prefix and gives its candidates out of alphabetical order, so any narrowing or
  // sorting happens outside this function. `acorn` has no tab and so no description, next to two
  // that have one.
  exec->PersistentFlags().String(&state.org, "org", "o", "", "Organization to use").completion =
      [](Command&, const Args&, std::string_view) {
        return Completions{.candidates = {"beta\tBeta Ltd", "acme\tAcme Corp", "acorn"},
                           .directive = Directive::kNoFileComp};
      };
  exec->PersistentFlags().String(&state.plovet, "plovet", "s", "", "Plovet to use").completion =
      [&state](Command&, const Args&, std::string_view prefix) {
        Completions out{.directive = Directive::kNoFileComp};
        // Reads the organization when completion runs, not when the tree is built, so the answer
        // depends on what --org has stored by then. With `acme`, the prefix `al` gives only alpha
        // and `a` gives both names; with another organization or none, only zeta can match.
        const std::vector<std::string> names = state.org == "acme"
                                                   ? std::vector<std::string>{"alpha", "apple"}
                                                   : std::vector<std::string>{"zeta"};
        for (const auto& n : names) {
          if (n.starts_with(prefix)) out.candidates.push_back(n);
        }
        return out;
      };
  exec->Flags().String(&state.dir, "dir", "", "", "Working directory for the command");
  exec->Flags().Bool(&state.tty, "tty", "t", false, "Allocate a pseudo-TTY");
  exec->Flags().StringArray(&state.files, "file", "", {}, "Upload file before exec");
  exec->Flags().Int(&state.count, "count", "n", 0, "How many times");
  exec->Flags().Bool(&state.control, "control", "", false, "Use control channel").hidden = true;
  root->AddCommand(std::move(exec));

  auto sessions = Make("sessions", "Manage sessions");
  sessions->aliases = {"session", "s"};
  sessions->PersistentFlags().Bool(&state.keep, "keep", "k", false, "Keep the sessions' output");
  auto list = Make("list", "List sessions");
  list->run = Recorder(state);
  list->validate_args = [](Command& cmd, const Args& args) {
    return CountArgs(cmd, args, 0);
  };
  sessions->AddCommand(std::move(list));
  auto kill = Make("kill <id>", "Kill a session");
  kill->run = Recorder(state);
  kill->validate_args = [](Command& cmd, const Args& args) {
    return CountArgs(cmd, args, 1);
  };
  // Offers session IDs for the first argument only. Once one is given the list is empty, in line
  // with the single argument that validate_args accepts.
  kill->valid_args_function = [](Command&, const Args& args, std::string_view) {
    if (!args.empty()) return Completions{.directive = Directive::kNoFileComp};
    return Completions{.candidates = {"s-1\tbash", "s-2\tvim notes.md"},
                       .directive = Directive::kNoFileComp};
  };
  sessions->AddCommand(std::move(kill));
  root->AddCommand(std::move(sessions));

  auto proxy = Make("proxy [flags] <port>...", "Forward ports");
  proxy->run = Recorder(state);
  proxy->Flags().Bool(&state.ssh, "ssh", "", false, "Proxy SSH over stdio");
  proxy->Flags().String(&state.stdio, "stdio", "W", "", "Forward stdin and stdout");
  // Bound to the same field as the --control flag of exec, so a test that reads `state.control`
  // can't tell from it which command set it.
  proxy->Flags().Bool(&state.control, "control", "", false, "Use control channel").hidden = true;
  // Two pairs and not one group of three: --stdio and --control are left free to be used together.
  proxy->MarkFlagsMutuallyExclusive({"ssh", "stdio"});
  proxy->MarkFlagsMutuallyExclusive({"ssh", "control"});
  root->AddCommand(std::move(proxy));

  auto url = Make("url [flags] [subcommand]", "Show the URL");
  url->deprecated = "use 'cli_testprog info' instead";
  url->run = Recorder(state);
  auto update = Make("update --auth <type> [flags]", "Change the URL's auth");
  // Has a message of its own, since its replacement differs from the one named for the parent.
  update->deprecated = "use 'cli_testprog config update' instead";
  update->run = Recorder(state);
  update->Flags()
      .StringEnum(&state.auth, "auth", "a", "", {{"public", "Anyone"}, {"plovet", "Members only"}},
                  "Authentication type")
      .required = true;
  url->AddCommand(std::move(update));
  root->AddCommand(std::move(url));

  auto api = Make("api [flags] <path> -- [curl options]", "Call the API");
  api->disable_flag_parsing = true;
  // Shares `state.plovet` with the flag of exec.
  api->Flags().String(&state.plovet, "plovet", "s", "", "Plovet to use");
  api->run = Recorder(state);
  root->AddCommand(std::move(api));

  auto keyring = Make("keyring", "Browse tokens");
  keyring->hidden = true;
  keyring->run = Recorder(state);
  root->AddCommand(std::move(keyring));

  auto file = Make("file", "Work with files");
  auto edit = Make("edit <path>", "Edit a file");
  edit->run = Recorder(state);
  edit->valid_args_function = [](Command&, const Args&, std::string_view) {
    // With this directive the candidates are file extensions, not words to insert.
    return Completions{.candidates = {"md", "txt"}, .directive = Directive::kFilterFileExt};
  };
  file->AddCommand(std::move(edit));
  auto pull = Make("pull <src> <dir>", "Fetch a file");
  pull->run = Recorder(state);
  // The source is a remote path ("plovet:/path"), the destination a local folder.
  pull->valid_args_function = [](Command&, const Args& args, std::string_view) {
    // `args` holds the words before the one being completed, so an empty list means the source is
    // being typed. The candidate `my file.txt` has a space in it, which a shell script must keep
    // as one word. Later positions ask for directories.
    if (args.empty()) {
      return Completions{.candidates = {"web:/etc/hosts", "my file.txt"},
                         .directive = Directive::kNoFileComp};
    }
    return Completions{.directive = Directive::kFilterDirs};
  };
  file->AddCommand(std::move(pull));
  root->AddCommand(std::move(file));

  auto completion = Make("completion <bash|zsh|fish|powershell>", "Generate completion scripts");
  completion->valid_args = {"bash", "zsh", "fish", "powershell"};
  // Exactly one argument is demanded as well as a listed one, and the run function below relies on
  // that when it reads `args[0]`.
  completion->validate_args = MatchAll(
      {[](Command& cmd, const Args& args) { return CountArgs(cmd, args, 1); }, OnlyValidArgs});
  completion->run = [](Command& cmd, const Args& args) -> base::Error {
    auto shell = ParseShell(args[0]);
    if (!shell.ok()) return shell.error();
    // Passes the root, so the script covers the whole program and not just this subcommand.
    return WriteCompletionScript(cmd.Root(), *shell, cmd.Out());
  };
  root->AddCommand(std::move(completion));
  return root;
}

}  // namespace plovet::cli::testing
