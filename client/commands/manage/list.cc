// `plovet list`: names for scripts, a summary line and a bordered table on a terminal.
#include "client/commands/manage/list.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/args.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/format/format.h"
#include "client/listview/times.h"
#include "client/plovettrack/plovettrack.h"
#include "lib/base/log.h"
#include "lib/base/term.h"
#include "lib/base/time_since.h"
#include "lib/base/tuning.h"
#include "lib/tui/style.h"
#include "lib/tui/table.h"
#include "lib/tui/terminal.h"
#include "lib/tui/visible.h"

namespace plovet::commands {
namespace {

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

const tui::Style& Green() {
  static const tui::Style s = tui::Style().Foreground(tui::Adaptive(34, 82));
  return s;
}
const tui::Style& Amber() {
  static const tui::Style s = tui::Style().Foreground(tui::Adaptive(178, 220));
  return s;
}
const tui::Style& Grey() {
  static const tui::Style s = tui::Style().Foreground(tui::Adaptive(240, 245));
  return s;
}
const tui::Style& Blue() {
  static const tui::Style s = tui::Style().Foreground(tui::Adaptive(27, 117));
  return s;
}
const tui::Style& Red() {
  static const tui::Style s = tui::Style().Foreground(tui::Adaptive(124, 196));
  return s;
}

tui::Style StatusStyle(const std::string& status) {
  const std::string s = Lower(status);
  if (s == "running") return Green();
  if (s == "warm") return Amber();
  if (s == "cold") return Blue();
  if (s == "error" || s == "failed") return Red();
  return Grey();
}

std::string ShownURL(const std::string& url) {
  constexpr std::string_view kHttps = "https://";
  constexpr std::string_view kHttp = "http://";
  if (url.starts_with(kHttps)) return url.substr(kHttps.size());
  if (url.starts_with(kHttp)) return url.substr(kHttp.size());
  return url;
}

// The URL cell: a marker, then an OSC 8 link whose parts had every control removed, so that
// nothing in the service's URL can end the link early or talk to the terminal.
std::string URLCell(const plovets::Plovet& p) {
  const bool is_public = p.URLSettings && p.URLSettings->Auth == "public";
  const std::string url = tui::StripControls(p.URL);
  // Blanks inside a link target would end it for many terminals.
  std::string target;
  for (char c : url) {
    if (c != ' ' && c != ';') target += c;
  }
  return fmt::format("{} \x1b]8;;{}\x1b\\{}\x1b]8;;\x1b\\", is_public ? "🌐" : "  ", target,
                     ShownURL(url));
}

tui::EnvLookup LookupOf(const base::Env& env) {
  return [&env](std::string_view name) {
    return env.Get(name);
  };
}

}  // namespace

std::string RenderPlovetList(const config::Organization& org, const plovets::ListResult& result,
                             int width, const tui::Renderer& renderer, bool color,
                             std::chrono::system_clock::time_point now) {
  std::string display = format::GetOrgDisplayName(org.name, org.url);
  if (display.empty() || display.starts_with("default-")) {
    if (result.Org && !result.Org->Name.empty()) {
      display = result.Org->Name;
    } else {
      for (const auto& p : result.Plovets) {
        if (!p->Organization.empty()) {
          display = p->Organization;
          break;
        }
      }
    }
  }
  display = tui::StripControls(display);

  std::int64_t running = 0, warm = 0, cold = 0, running_limit = 0, warm_limit = 0;
  if (result.Org) {
    running = result.Org->Running;
    warm = result.Org->Warm;
    cold = result.Org->Cold;
    running_limit = result.Org->RunningLimit;
    warm_limit = result.Org->WarmLimit;
  } else {
    for (const auto& p : result.Plovets) {
      const std::string s = Lower(p->Status);
      running += s == "running" ? 1 : 0;
      warm += s == "warm" ? 1 : 0;
      cold += s == "cold" ? 1 : 0;
    }
    running_limit = warm_limit = static_cast<std::int64_t>(result.Plovets.size());
  }
  const std::string shown_org = color ? "\x1b[96m" + display + "\x1b[0m" : display;
  std::string out = fmt::format(
      "\n  {}: {}{} {}{} {}\n", shown_org, Green().Render(std::to_string(running), renderer),
      Grey().Render(fmt::format(" / {} running", running_limit), renderer),
      Amber().Render(std::to_string(warm), renderer),
      Grey().Render(fmt::format(" / {} warm", warm_limit), renderer),
      Grey().Render(fmt::format("({} total)", running + warm + cold), renderer));

  tui::Table table;
  table.KeepHyperlinks(true)
      .Border(tui::NormalBorder())
      .BorderStyle(tui::Style().Foreground(tui::Adaptive(240, 238)))
      .Width(width)
      .Headers({"NAME", "STATUS", "URL", "CREATED", "LAST RUNNING"});
  std::vector<std::string> statuses;
  for (const auto& p : result.Plovets) {
    std::string created;
    if (!p->CreatedAt.IsZero()) {
      created = listview::FormatDuration(base::Since(p->CreatedAt, now)) + " ago";
    }
    std::string last;
    if (p->LastRunningAt && Lower(p->Status) != "running") {
      last = listview::FormatLastRunning(*p->LastRunningAt, now);
    }
    statuses.push_back(p->Status);
    table.Row(
        {tui::StripControls(p->Name()), tui::StripControls(p->Status), URLCell(*p), created, last});
  }
  table.Styles([&statuses](int row, int col) {
    const tui::Style cell = tui::Style().Padding(0, 1);
    if (row == tui::Table::kHeaderRow) {
      return cell.Bold().Foreground(tui::Adaptive(27, 117)).AlignHorizontal(tui::Align::kCenter);
    }
    switch (col) {
      case 0:
        return cell.Foreground(tui::Adaptive(34, 82));
      case 1:
        return StatusStyle(statuses[static_cast<std::size_t>(row)]).Padding(0, 1);
      case 2:
        return cell.Foreground(tui::Adaptive(240, 245));
      default:
        return cell.Foreground(tui::Adaptive(240, 245)).AlignHorizontal(tui::Align::kRight);
    }
  });
  out += table.Render(renderer);
  out += "\n";
  return out;
}

base::Error RunList(const base::Context& ctx, ListOptions& opts) {
  auto result = ListPlovetsResult(ctx, *opts.client, opts.prefix);
  if (!result.ok()) return result.error();
  std::ostream& out = opts.io.Out();
  if (!base::IsTerminal(opts.io.out_fd)) {
    for (const auto& p : result->Plovets)
      out << tui::StripControls(p->Name()) << "\n";
    return {};
  }
  const format::Output fo{.env = &opts.io.Env(), .fd = opts.io.out_fd};
  const bool color = format::ShouldUseColor(fo);
  const config::Organization& org = *opts.org;
  if (result->Plovets.empty()) {
    std::string display = tui::StripControls(format::GetOrgDisplayName(org.name, org.url));
    if (color) display = "\x1b[96m" + display + "\x1b[0m";
    // An organisation from a token in the environment has no name to show.
    const std::string in_org = org.name.empty() ? "" : " in organization " + display;
    if (!opts.prefix.empty()) {
      out << fmt::format("No plovets found with prefix '{}'{}\n", tui::StripControls(opts.prefix),
                         in_org);
    } else {
      out << fmt::format("No plovets found{}\n", in_org);
    }
    return {};
  }
  int width = 120;
  if (auto w = tui::GetWindowWidth(opts.io.out_fd); w.ok() && *w >= 1) width = *w;
  const auto now = opts.now == std::chrono::system_clock::time_point{}
                       ? base::SystemWallClock().Now()
                       : opts.now;
  const tui::Renderer renderer = tui::DetectRenderer(opts.io.out_fd, LookupOf(opts.io.Env()));
  out << RenderPlovetList(org, *result, width, renderer, color, now);

  // A stateless organisation is never tracked: its records would stand under an empty name.
  if (opts.prefix.empty() && opts.tracker != nullptr && !org.stateless) {
    std::vector<std::string> names;
    for (const auto& p : result->Plovets)
      names.push_back(p->Name());
    base::Error err = opts.tracker->Update(
        [&](plovettrack::Tx& tx) { tx.SyncOrg(org.name, org.ConfigURL(), names); });
    if (err) base::LogDebug("Failed to save synced tracking", {{"error", err.Message()}});
  }
  return {};
}

std::unique_ptr<cli::Command> NewCmdList(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("list [flags]", "List all plovets");
  cmd->aliases = {"ls"};
  cmd->validate_args = NoArgs();
  WithPlovetFlags(*cmd, gctx);
  auto opts = std::make_shared<ListOptions>();
  cmd->Flags().String(&opts->prefix, "prefix", "", "", "Filter plovets by name prefix");
  cmd->Flags().Bool(&opts->watch, "watch", "w", false, "Watch for live updates");
  cmd->run = [&gctx, opts](cli::Command& c, const cli::Args&) -> base::Error {
    auto oc = GetOrgAndClient(c.Context(), gctx, "");
    if (!oc.ok()) return oc.error();
    if (opts->watch && base::IsTerminal(gctx.io.out_fd)) {
      return WatchPlovets(c.Context(), gctx, *oc->org, opts->prefix);
    }
    opts->tracker = gctx.tracker;
    opts->client = oc->client;
    opts->org = oc->org;
    opts->io = gctx.io;
    return RunList(c.Context(), *opts);
  };
  return cmd;
}

}  // namespace plovet::commands
