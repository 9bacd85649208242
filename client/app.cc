// Start-up steps and the run of one command.
#include "client/app.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ostream>

#include "client/commands/program/root.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "lib/base/quote.h"
#include "lib/cli/command.h"
#include "sdk/debug.h"

namespace plovet::client {

void EnsureStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // The lowest free number is `fd` itself: those below it are open by now. Inherited by the
    // programs the process starts, as standard descriptors are.
    const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
    if (opened >= 0 && opened != fd) {
      (void)::dup2(opened, fd);
      ::close(opened);
    }
  }
}

DebugScan DebugPreScan(const std::vector<std::string>& argv) {
  DebugScan out;
  out.args.reserve(argv.size());
  for (std::size_t i = 0; i < argv.size(); ++i) {
    const std::string& a = argv[i];
    if (a == "--") {
      out.args.insert(out.args.end(), argv.begin() + static_cast<std::ptrdiff_t>(i), argv.end());
      break;
    }
    if (a == "--debug") {
      out.target = "stdout";
    } else if (a.size() >= 8 && a.starts_with("--debug=")) {
      out.target = a.substr(8);
    } else {
      out.args.push_back(a);
    }
  }
  return out;
}

base::Result<std::shared_ptr<base::LogSink>> SetupLogger(const std::string& target) {
  if (target.empty()) {
    base::SetLogSink(nullptr);
    return std::shared_ptr<base::LogSink>();
  }
  std::shared_ptr<base::LogSink> sink;
  if (target == "-" || target == "stdout") {
    sink = base::FileLogSink(stdout, false);
  } else {
    // Created 0600 like the program's other files (the log may hold what a user would not show
    // others); a file that already exists keeps the mode its owner gave it.
    const int fd = ::open(target.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) return base::Wrap(base::FromErrno(errno), "open " + target);
    // The file stays open until the process ends.
    std::FILE* file = ::fdopen(fd, "a");
    if (file == nullptr) {
      const int e = errno;
      ::close(fd);
      return base::Wrap(base::FromErrno(e), "open " + target);
    }
    sink = base::FileLogSink(file, true);
  }
  base::SetLogSink(sink, base::LogLevel::kDebug);
  plovets::SetDebug(true);
  return sink;
}

int Run(const base::Context& ctx, commands::GlobalContext& gctx,
        const std::vector<std::string>& args, const RunHooks& hooks) {
  commands::RootCommand tree =
      commands::NewCmdRoot(gctx, cli::Streams{.out = &gctx.io.Out(), .err = &gctx.io.Err()});
  cli::Command& root = *tree.root;
  const std::string program = args.empty() ? std::string("plovet") : args[0];

  // The printer of the update notice; stays empty when the hook did not run.
  std::function<void()> update_notice;
  root.persistent_pre_run = [&](cli::Command& cmd, const cli::Args&) -> base::Error {
    const std::string path = cmd.CommandPath();
    if (path == "plovet upgrade") {
      base::LogDebug("skipping update check for command " + base::Quote(path));
      return {};
    }
    if (hooks.start_update_check) update_notice = hooks.start_update_check(gctx, program);
    return {};
  };

  std::vector<std::string> rest;
  if (args.size() > 1) rest.assign(args.begin() + 1, args.end());
  if (!rest.empty() && (rest[0] == cli::kCompleteCmd || rest[0] == cli::kCompleteNoDescCmd)) {
    gctx.completion_mode = true;
  }
  // The root's own -h and -v before the rewrite looks at the words: a flag unknown to the root
  // is looked for in the commands below, which builds every one of them.
  root.EnsureDefaultFlags();
  rest = commands::FixLegacyArgs(root, rest);
  cli::ExecuteResult result = cli::Execute(root, ctx, rest);
  base::Error err = result.error;
  if (!err && *tree.help_error) err = *tree.help_error;
  if (!err) {
    if (update_notice) update_notice();
    return 0;
  }
  const int status = commands::ExitStatusFor(err, result.command, gctx.io.Err());
  gctx.io.Err().flush();
  return status;
}

}  // namespace plovet::client
