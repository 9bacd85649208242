// `plovet sessions` and `plovet attach`: the command tree, the list, the kill request and the
// choice of a session by ID or command.
#include "client/commands/exec/sessions.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>

#include <fmt/format.h>

#include "client/commands/shared/args.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/global_context.h"
#include "client/commands/shared/resolve.h"
#include "client/config/config.h"
#include "client/format/api_messages.h"
#include "client/httpclient/httpclient.h"
#include "lib/base/term.h"
#include "lib/base/time_since.h"
#include "lib/base/trim.h"
#include "lib/base/url.h"
#include "lib/net/http_client.h"
#include "lib/tui/terminal.h"
#include "lib/tui/visible.h"
#include "sdk/client.h"
#include "sdk/path_segment.h"
#include "sdk/plovet.h"

namespace plovet::commands {
namespace {

// One line of standard input, without its line end; the end of input gives what was read.
std::string ReadLine(int fd) {
  std::string line;
  char c = 0;
  for (;;) {
    const ssize_t n = ::read(fd, &c, 1);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0 || c == '\n') return line;
    line += c;
  }
}

std::string Lower(std::string s) {
  for (char& c : s)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The organisation and plovet from the flags and the usual sources.
template <class Opts>
base::Error Resolve(cli::Command& c, GlobalContext& gctx, Opts& opts) {
  auto r = GetOrgClientAndPlovet(c.Context(), gctx, gctx.org_override, gctx.plovet_override);
  if (!r.ok()) return r.error();
  opts.Org = r->org;
  opts.Plovet = r->plovet;
  return {};
}

}  // namespace

const SessionItem* ChooseSession(const std::vector<SessionItem>& sessions,
                                 const std::string& target,
                                 std::chrono::system_clock::time_point now, std::size_t* matches) {
  *matches = 0;
  for (const auto& s : sessions) {
    if (s.ID == target) return &s;
  }
  std::vector<SessionWithAge> found;
  std::vector<const SessionItem*> ptrs;
  for (const auto& s : sessions) {
    if (s.Command.starts_with(target)) {
      found.push_back({.Session = s, .Age = base::Since(s.Created, now)});
      ptrs.push_back(&s);
    }
  }
  *matches = found.size();
  if (found.empty()) return nullptr;
  std::size_t oldest = 0;
  for (std::size_t i = 1; i < found.size(); ++i) {
    if (found[i].Age > found[oldest].Age) oldest = i;
  }
  return ptrs[oldest];
}

base::Result<std::string> SessionKillURL(std::string_view base_url, std::string_view plovet_name,
                                         std::string_view session_id, std::string_view signal,
                                         std::string_view timeout) {
  while (!base_url.empty() && base_url.back() == '/')
    base_url.remove_suffix(1);
  auto url = base::ParseUrl(base_url);
  if (!url.ok()) return base::Wrap(url.error(), "invalid base URL");
  auto name = plovets::PathSegment("plovet name", plovet_name);
  if (!name.ok()) return name.error();
  auto id = plovets::PathSegment("session ID", session_id);
  if (!id.ok()) return id.error();
  url->path = "/v1/plovets/" + *name + "/exec/" + *id + "/kill";
  base::Values q = url->Query();
  q.Set("signal", std::string(signal));
  q.Set("timeout", std::string(timeout));
  url->raw_query = q.Encode();
  return url->String();
}

base::Error RunSessionsList(const base::Context& ctx, GlobalContext& gctx,
                            const SessionsListOptions& opts) {
  auto listed = opts.Plovet->Client()->ListSessions(ctx, opts.Plovet->Name());
  if (!listed.ok()) return WrapStatusError(listed.error(), "failed to list sessions");
  TrackPlovetUsage(opts.Tracker, *opts.Org, opts.Plovet->Name());
  std::vector<SessionItem> items = SessionItemsFrom(*listed);
  if (!tui::IsCharDevice(gctx.io.out_fd)) {
    ListSessionsNonInteractive(gctx, items, opts.Plovet->Name());
    return {};
  }
  auto chosen = RunSessionSelector(ctx, gctx, std::move(items), *opts.Org, opts.Plovet);
  if (!chosen.ok()) {
    base::LogDebug("session selector ended", {{"error", chosen.error().Message()}});
    return {};
  }
  return RunSessionsAttach(ctx, gctx,
                           SessionsAttachOptions{.Logger = opts.Logger,
                                                 .Tracker = opts.Tracker,
                                                 .Org = opts.Org,
                                                 .NoPortForward = opts.NoPortForward,
                                                 .SessionID = *chosen,
                                                 .Plovet = opts.Plovet});
}

base::Result<std::string> PostSessionKill(const base::Context& ctx, const std::string& token,
                                          const std::string& url) {
  net::Request req{.method = "POST", .url = url};
  req.headers.Set("Authorization", "Bearer " + token);
  auto res = httpclient::DefaultClient()->Do(ctx, std::move(req));
  if (!res.ok()) return base::Wrap(res.error(), "request failed");
  if (res->status != 200) {
    return base::Errorf("kill failed (status {}): {}", res->status, base::TrimSpace(res->body));
  }
  return std::move(res->body);
}

base::Error RunSessionsKill(const base::Context& ctx, GlobalContext& gctx,
                            const SessionsKillOptions& opts) {
  auto token = opts.Org->GetToken(gctx.io.Env());
  if (!token.ok()) return base::Wrap(token.error(), "failed to get auth token");
  auto url = SessionKillURL(format::GetPlovetsAPIURL(opts.Org.get(), gctx.io.Env()),
                            opts.Plovet->Name(), opts.SessionID, opts.Signal, opts.Timeout);
  if (!url.ok()) return url.error();
  auto body = PostSessionKill(ctx, *token, *url);
  if (!body.ok()) return body.error();
  TrackPlovetUsage(opts.Tracker, *opts.Org, opts.Plovet->Name());
  // The service's answer as it came, but with its control characters shown, not obeyed.
  base::WriteAllOrGiveUp(gctx.io.out_fd, tui::VisibleLine(*body));
  return {};
}

base::Error RunAttach(const base::Context& ctx, GlobalContext& gctx, const AttachOptions& opts) {
  if (!opts.Target.has_value()) {
    return RunSessionsList(ctx, gctx,
                           SessionsListOptions{.Logger = opts.Logger,
                                               .Tracker = opts.Tracker,
                                               .Org = opts.Org,
                                               .Plovet = opts.Plovet,
                                               .NoPortForward = opts.NoPortForward});
  }
  auto listed = opts.Plovet->Client()->ListSessions(ctx, opts.Plovet->Name());
  if (!listed.ok()) return WrapStatusError(listed.error(), "failed to list sessions");
  TrackPlovetUsage(opts.Tracker, *opts.Org, opts.Plovet->Name());
  const std::vector<SessionItem> items = SessionItemsFrom(*listed);
  const int out = gctx.io.out_fd;
  const int err = gctx.io.err_fd;
  if (items.empty()) {
    base::WriteAllOrGiveUp(err, "No active sessions found.\nStart a new console session? [Y/n]: ");
    const std::string line = ReadLine(gctx.io.in_fd);
    const std::string trimmed(base::TrimSpace(line));
    const std::string answer = Lower(trimmed.substr(0, trimmed.find_first_of(" \t")));
    if (!answer.empty() && answer != "y" && answer != "yes") return NewExitError(1);
    if (!gctx.run_console) return base::New("the console is not available in this build");
    return gctx.run_console(
        ctx, gctx, ConsoleHandover{.logger = opts.Logger, .org = opts.Org, .plovet = opts.Plovet});
  }
  std::size_t matches = 0;
  const SessionItem* chosen =
      ChooseSession(items, *opts.Target, std::chrono::system_clock::now(), &matches);
  if (chosen == nullptr) {
    base::WriteAllOrGiveUp(
        err, fmt::format("Error: No session found with ID or command matching '{}'\n\n",
                         tui::StripControls(*opts.Target)));
    base::WriteAllOrGiveUp(err, "Available sessions:\n");
    ListSessionsNonInteractive(gctx, items, opts.Plovet->Name());
    return {};
  }
  if (matches == 0) {
    base::WriteAllOrGiveUp(
        out, fmt::format("Attaching to session {}...\n", tui::StripControls(*opts.Target)));
  } else if (matches == 1) {
    base::WriteAllOrGiveUp(
        out, fmt::format("Attaching to session {} (command: {})...\n",
                         tui::StripControls(chosen->ID), tui::StripControls(chosen->Command)));
  } else {
    base::WriteAllOrGiveUp(
        out, fmt::format("Found {} sessions matching '{}', attaching to oldest (ID: {})\n", matches,
                         tui::StripControls(*opts.Target), tui::StripControls(chosen->ID)));
  }
  return RunSessionsAttach(ctx, gctx,
                           SessionsAttachOptions{.Logger = opts.Logger,
                                                 .Org = opts.Org,
                                                 .NoPortForward = opts.NoPortForward,
                                                 .SessionID = chosen->ID,
                                                 .Plovet = opts.Plovet});
}

std::unique_ptr<cli::Command> NewCmdSessions(GlobalContext& gctx) {
  auto group =
      std::make_unique<cli::Command>("sessions <subcommand>", "Manage running exec sessions");
  group->aliases = {"session", "s"};
  WithPlovetFlags(*group, gctx);

  auto list = std::make_unique<cli::Command>("list [flags]", "List running exec sessions");
  list->aliases = {"ls"};
  list->validate_args = NoArgs();
  list->run = [&gctx](cli::Command& c, const cli::Args&) -> base::Error {
    SessionsListOptions opts{.Logger = gctx.logger, .Tracker = gctx.tracker};
    if (base::Error err = Resolve(c, gctx, opts)) return err;
    return RunSessionsList(c.Context(), gctx, opts);
  };
  group->AddCommand(std::move(list));

  auto attach = std::make_unique<cli::Command>("attach [flags] <session_id>",
                                               "Attach to a running exec session");
  attach->aliases = {"a"};
  auto attach_opts = std::make_shared<SessionsAttachOptions>();
  attach->Flags().Bool(&attach_opts->NoPortForward, "no-port-forward", "", false,
                       "Disable automatic local port forwarding for ports opened by the session");
  attach->validate_args = ExactArgs(1, "session ID required");
  attach->run = [&gctx, attach_opts](cli::Command& c, const cli::Args& args) -> base::Error {
    SessionsAttachOptions opts = *attach_opts;
    opts.Logger = gctx.logger;
    opts.Tracker = gctx.tracker;
    opts.SessionID = args[0];
    if (base::Error err = Resolve(c, gctx, opts)) return err;
    return RunSessionsAttach(c.Context(), gctx, opts);
  };
  group->AddCommand(std::move(attach));

  auto kill =
      std::make_unique<cli::Command>("kill [flags] <session_id>", "Kill a running exec session");
  auto kill_opts = std::make_shared<SessionsKillOptions>();
  kill->Flags().String(&kill_opts->Signal, "signal", "", "TERM",
                       "Signal to send (TERM, KILL, INT, HUP, QUIT, USR1, USR2)");
  kill->Flags().String(&kill_opts->Timeout, "timeout", "", "10s",
                       "Timeout before SIGKILL (e.g., 5s, 30s, 1m)");
  kill->validate_args = ExactArgs(1, "session ID required");
  kill->run = [&gctx, kill_opts](cli::Command& c, const cli::Args& args) -> base::Error {
    SessionsKillOptions opts = *kill_opts;
    opts.Logger = gctx.logger;
    opts.Tracker = gctx.tracker;
    opts.SessionID = args[0];
    if (base::Error err = Resolve(c, gctx, opts)) return err;
    return RunSessionsKill(c.Context(), gctx, opts);
  };
  group->AddCommand(std::move(kill));
  return group;
}

std::unique_ptr<cli::Command> NewCmdAttach(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("attach [flags] [session_id|command_name]",
                                            "Attach to a running session");
  cmd->aliases = {"a"};
  WithPlovetFlags(*cmd, gctx);
  auto flags = std::make_shared<AttachOptions>();
  cmd->Flags().Bool(&flags->NoPortForward, "no-port-forward", "", false,
                    "Disable automatic local port forwarding for ports opened by the session");
  cmd->validate_args = MaximumNArgs(1);
  cmd->run = [&gctx, flags](cli::Command& c, const cli::Args& args) -> base::Error {
    AttachOptions opts = *flags;
    opts.Logger = gctx.logger;
    opts.Tracker = gctx.tracker;
    if (!args.empty()) opts.Target = args[0];
    if (base::Error err = Resolve(c, gctx, opts)) return err;
    return RunAttach(c.Context(), gctx, opts);
  };
  return cmd;
}

}  // namespace plovet::commands
