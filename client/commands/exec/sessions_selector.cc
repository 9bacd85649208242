// The session selector on the terminal, the plain table, and the selector's kill request.
#include <unistd.h>

#include <cerrno>

#include <fmt/format.h>

#include "client/commands/exec/sessions.h"
#include "client/commands/shared/global_context.h"
#include "client/config/config.h"
#include "client/format/api_messages.h"
#include "client/format/format.h"
#include "lib/base/term.h"
#include "lib/base/trim.h"
#include "lib/net/http_client.h"
#include "lib/tui/key_source.h"
#include "lib/tui/program.h"
#include "lib/tui/terminal.h"
#include "lib/tui/visible.h"
#include "sdk/client.h"
#include "sdk/plovet.h"

namespace plovet::commands {
namespace {

constexpr auto kRefreshTimeout = std::chrono::seconds(10);

int TableWidthOf(int fd) {
  auto size = tui::GetWindowSize(fd);
  return GetTableWidth(size.ok() ? size->width : 0);
}

}  // namespace

void ListSessionsNonInteractive(GlobalContext& gctx, const std::vector<SessionItem>& items,
                                std::string_view plovet_name) {
  base::WriteAllOrGiveUp(gctx.io.out_fd,
                         RenderSessionsPlain(items, TableWidthOf(gctx.io.out_fd),
                                             std::chrono::system_clock::now(), plovet_name));
}

base::Error PerformSessionKill(const base::Context& ctx, GlobalContext& gctx,
                               const config::Organization& org, const std::string& plovet_name,
                               const std::string& session_id) {
  auto token = org.GetToken(gctx.io.Env());
  if (!token.ok()) return base::Wrap(token.error(), "failed to get auth token");
  // The name and the ID are escaped as path segments: an ID from the service holding "/" or
  // "?" must not turn the request into another one.
  auto url = SessionKillURL(format::GetPlovetsAPIURL(&org, gctx.io.Env()), plovet_name, session_id,
                            "TERM", "10s");
  if (!url.ok()) return base::Wrap(url.error(), "failed to create request");
  auto body = PostSessionKill(ctx, *token, *url);
  return body.ok() ? base::Error{} : body.error();
}

base::Result<std::string> RunSessionSelector(const base::Context& ctx, GlobalContext& gctx,
                                             std::vector<SessionItem> items,
                                             const config::Organization& org,
                                             const std::shared_ptr<plovets::Plovet>& plovet) {
  const int out = gctx.io.out_fd;
  const int err = gctx.io.err_fd;
  const format::Output fout{.env = &gctx.io.Env(), .fd = out};
  const bool color = format::ShouldUseColor(fout);
  auto green = [color](std::string_view s) {
    return color ? fmt::format("\033[92m{}\033[0m", s) : std::string(s);
  };
  base::WriteAllOrGiveUp(out, "\n");
  if (!plovet->Name().empty()) {
    const std::string name = tui::StripControls(plovet->Name());
    // The organisation of a token from the environment has no name to show.
    if (org.name != "env" && !org.name.empty()) {
      const std::string shown = tui::StripControls(format::GetOrgDisplayName(org.name, org.url));
      base::WriteAllOrGiveUp(
          out, fmt::format("Connected to {} plovet {}\n",
                           color ? "\033[96m" + shown + "\033[0m" : shown, green(name)));
    } else {
      base::WriteAllOrGiveUp(out, fmt::format("Connected to plovet {}\n", green(name)));
    }
    base::WriteAllOrGiveUp(out, "\n");
  }
  for (;;) {
    if (items.empty()) {
      base::WriteAllOrGiveUp(out, kNoSessionsText);
      return base::New("no sessions available");
    }
    SortSessionItemsByID(items);
    SessionSelectorModel model(items, TableWidthOf(out), std::chrono::system_clock::now());
    {
      // Keys come from the terminal; the source is closed before any attach reads input.
      auto keys = tui::OpenKeySource(gctx.io.in_fd);
      if (!keys.ok()) return keys.error();
      tui::ProgramOptions po;
      po.input_fd = keys->fd();
      po.output_fd = out;
      po.screen = tui::Screen::kInline;
      if (base::Error run = tui::RunProgram(ctx, model, po)) return run;
    }
    if (model.selected()) {
      const std::string id = model.selected()->ID;
      base::WriteAllOrGiveUp(
          out, fmt::format("\nAttaching to session {}...\n", green(tui::StripControls(id))));
      return id;
    }
    if (!model.kill_target()) {
      base::WriteAllOrGiveUp(out, "\n");
      return base::New("no session selected");
    }
    const std::string id = model.kill_target()->ID;
    const std::string shown = green(tui::StripControls(id));
    base::WriteAllOrGiveUp(out, fmt::format("\nKilling session {}...\n", shown));
    if (base::Error e = PerformSessionKill(ctx, gctx, org, plovet->Name(), id)) {
      base::WriteAllOrGiveUp(
          err, fmt::format("Error killing session: {}\n", tui::VisibleLine(e.Message())));
    } else {
      base::WriteAllOrGiveUp(out, fmt::format("Session {} killed.\n", shown));
    }
    base::WriteAllOrGiveUp(out, "\n");
    auto [rctx, cancel] = base::WithTimeout(ctx, kRefreshTimeout);
    auto fresh = plovet->Client()->ListSessions(rctx, plovet->Name());
    cancel.Cancel();
    if (!fresh.ok()) {
      base::WriteAllOrGiveUp(err, fmt::format("Warning: Failed to refresh sessions: {}\n",
                                              tui::VisibleLine(fresh.error().Message())));
      std::erase_if(items, [&id](const SessionItem& s) { return s.ID == id; });
    } else {
      items = SessionItemsFrom(*fresh);
    }
  }
}

}  // namespace plovet::commands
