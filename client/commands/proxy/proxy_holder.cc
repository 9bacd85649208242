// Detection of the local process that listens on a port, with lsof, else ss and netstat.
#include "client/commands/proxy/proxy_holder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <string>

#include "lib/base/child_process.h"

namespace plovet::commands {
namespace {

// Runs a tool with its standard output captured; killed when `ctx` ends. A non-zero exit is a
// failure, as is a tool killed by the context.
base::Result<std::string> RunTool(const base::Context& ctx, const std::string& path,
                                  std::vector<std::string> args, const base::Env& env) {
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return base::Wrap(base::FromErrno(errno), "pipe");
  args.insert(args.begin(), path);
  auto child = base::Spawn({.argv = std::move(args),
                            .stdin_fd = base::kDevNull,
                            .stdout_fd = fds[1],
                            .stderr_fd = base::kDevNull,
                            .env = &env});
  ::close(fds[1]);
  if (!child.ok()) {
    ::close(fds[0]);
    return child.error();
  }
  const int pid = child->Pid();
  auto kill = ctx.OnDone([pid] { ::kill(pid, SIGKILL); });
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fds[0], buf, sizeof buf);
    if (n > 0) {
      out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(fds[0]);
  // Unhooked before the reap, so the pid cannot be reused under a late kill.
  kill.Release();
  auto status = child->Wait();
  if (!status.ok()) return status.error();
  if (base::Error err = ctx.Err()) return err;
  if (*status != 0) return base::Errorf("{}: exit status {}", path, *status);
  return out;
}

}  // namespace

base::Result<std::optional<LocalPortHolder>> DetectLocalPortHolder(const base::Context& ctx,
                                                                   int port, const base::Env& env) {
  if (auto lsof = base::FindProgram("lsof", env); lsof.ok()) {
    auto out =
        RunTool(ctx, *lsof, {"-nP", "-iTCP:" + std::to_string(port), "-sTCP:LISTEN", "-Fpc"}, env);
    if (!out.ok()) return out.error();
    return ParseLocalPortHolder(*out);
  }
  if (auto ss = base::FindProgram("ss", env); ss.ok()) {
    auto out = RunTool(ctx, *ss, {"-H", "-ltnp"}, env);
    if (!out.ok()) return out.error();
    if (auto holder = ParseSSLocalPortHolder(*out, port)) return holder;
  }
  if (auto netstat = base::FindProgram("netstat", env); netstat.ok()) {
    auto out = RunTool(ctx, *netstat, {"-ltnp"}, env);
    if (!out.ok()) return out.error();
    return ParseNetstatLocalPortHolder(*out, port);
  }
  return std::optional<LocalPortHolder>{};
}

}  // namespace plovet::commands
