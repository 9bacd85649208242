// `plovet create`: a new plovet, the API example card and the hand-over to its console.
#include "client/commands/manage/create.h"

#include <chrono>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/args.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/format/api_messages.h"
#include "client/format/format.h"
#include "client/prompts/prompts.h"
#include "lib/base/trim.h"
#include "lib/tui/visible.h"
#include "sdk/plovet.h"

namespace plovet::commands {
namespace {

// Blanks around a name are no part of it: the trimmed name is what is checked and sent, and an
// empty one is refused rather than sent as "".
base::Result<std::string> CleanName(const std::string& name) {
  std::string trimmed(base::TrimSpace(name));
  if (trimmed.empty()) return base::New("plovet name must not be empty");
  if (base::Error err = prompts::ValidatePlovetName(trimmed)) return err;
  return trimmed;
}

}  // namespace

base::Error RunCreate(const base::Context& ctx, GlobalContext& gctx, CreateOptions& opts) {
  std::ostream& out = gctx.io.Out();
  const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
  if (!opts.plovet_name.empty()) {
    auto name = CleanName(opts.plovet_name);
    if (!name.ok()) return name.error();
    opts.plovet_name = *name;
  } else if (!HasInteractiveConsole(gctx.io) && gctx.io.Env().Get("FORCE_TTY").empty()) {
    // Nobody can answer the name prompt.
    return NewUsageError("a plovet name is required");
  } else {
    auto answer = prompts::PromptForPlovetNameOrSkip(
        prompts::PromptIO{.env = &gctx.io.Env(), .in_fd = gctx.io.in_fd, .out_fd = gctx.io.out_fd});
    if (!answer.ok()) return answer.error();
    if (answer->skipped) return {};
    auto name = CleanName(answer->name);
    if (!name.ok()) return name.error();
    opts.plovet_name = *name;
  }

  config::Organization& org = *opts.org;
  std::string token = org.token;
  if (token.empty()) {
    auto t = org.GetToken(gctx.io.Env());
    if (!t.ok()) return base::Wrap(t.error(), "failed to get token");
    token = *t;
  }
  const std::string base_url = format::GetPlovetsAPIURL(&org, gctx.io.Env());
  PlovetBackend::Created created =
      opts.plovet_backend->CreatePlovet(ctx, token, base_url, opts.plovet_name, opts.labels);
  if (created.error) {
    if (format::IsRateLimitError(created.error) != nullptr) {
      out << format::FormatAPIError(created.error, fo) << "\n";
    } else {
      out << format::Step(format::StepKind::kError,
                          "Error creating plovet: " + created.error.Message(), fo)
          << "\n";
    }
    return created.error;
  }
  const std::string name = created.plovet->Name();
  const double seconds = std::chrono::duration<double>(created.elapsed).count();
  out << format::Step(format::StepKind::kDone,
                      fmt::format("Created {} plovet in {:.1f}s",
                                  format::AccentStyle().Render(tui::StripControls(name)), seconds),
                      fo)
      << "\n";
  TrackPlovetUsage(opts.tracker, org, name);

  const std::string example = fmt::format(
      "curl -X POST {}/v1/plovets \\\n  -H \"Authorization: Bearer $PLOVET_TOKEN\" \\\n  -d "
      "'{{\"name\":\"{}\"}}'",
      base_url, name);
  const std::string body = format::SubtleStyle().Render("# Try creating a Plovet with the API:") +
                           "\n" + format::CommandLine(example, fo);
  out << "\n" << format::Card("", "", body, fo) << "\n\n";

  if (opts.skip_console || !HasInteractiveConsole(gctx.io)) return {};
  out << format::Step(format::StepKind::kActive, "Connecting to console...", fo) << "\n";
  out.flush();
  if (!gctx.run_console) {
    out << fmt::format("The console is not available in this build. Connect with: {}\n",
                       format::Command("plovet exec -s " + name + " -- bash", fo));
    return {};
  }
  return gctx.run_console(
      ctx, gctx, ConsoleHandover{.logger = opts.logger, .org = opts.org, .plovet = created.plovet});
}

std::unique_ptr<cli::Command> NewCmdCreate(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("create [flags] [plovet-name]", "Create a new plovet");
  cmd->validate_args = MaximumNArgs(1);
  WithPlovetFlags(*cmd, gctx);
  auto opts = std::make_shared<CreateOptions>();
  cmd->Flags().Bool(&opts->skip_console, "skip-console", "", false,
                    "Exit after creating instead of connecting to console");
  cmd->Flags().StringArray(&opts->labels, "label", "", {},
                           "Label to apply to the plovet (can be repeated)");
  cmd->run = [&gctx, opts](cli::Command& c, const cli::Args& args) -> base::Error {
    opts->logger = gctx.logger;
    opts->config_mgr = gctx.config_mgr;
    opts->plovet_backend = gctx.plovet_backend;
    opts->tracker = gctx.tracker;
    if (!args.empty()) opts->plovet_name = args[0];
    auto oc = GetOrgAndClient(c.Context(), gctx, "");
    if (!oc.ok()) return oc.error();
    opts->org = oc->org;
    return RunCreate(c.Context(), gctx, *opts);
  };

  InstallPlovetCreation(gctx);
  return cmd;
}

void InstallPlovetCreation(GlobalContext& gctx) {
  gctx.create_plovet = [](const base::Context& ctx, GlobalContext& g,
                          const PlovetCreation& creation) -> base::Error {
    CreateOptions o{.config_mgr = g.config_mgr,
                    .logger = creation.logger,
                    .plovet_backend = creation.plovet_backend,
                    .org = creation.org,
                    .plovet_name = creation.plovet_name};
    return RunCreate(ctx, g, o);
  };
}

}  // namespace plovet::commands
