// `plovet destroy`: deletes a plovet after confirmation, drops it from the tracking file and
// removes the .plovet binding that pointed at it.
#include <filesystem>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/args.h"
#include "client/commands/shared/flags.h"
#include "client/commands/shared/resolve.h"
#include "client/config/plovet_file.h"
#include "client/format/format.h"
#include "client/prompts/prompts.h"
#include "lib/tui/visible.h"
#include "sdk/client.h"

namespace plovet::commands {
namespace {

struct DestroyOptions {
  plovettrack::KnownPlovetsHandle* tracker = nullptr;
  std::shared_ptr<config::Organization> org{};
  std::shared_ptr<plovets::Plovet> plovet{};
  bool force = false;
};

// Removes the plovet file that was read and matched, wherever it lies (this directory or a
// parent), so that the binding to the destroyed plovet is gone and no other file is touched.
base::Error RemoveMatchedPlovetFile(const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::remove(path, ec) && !ec) {
    ec = std::make_error_code(std::errc::no_such_file_or_directory);
  }
  if (ec) return base::Errorf("remove {}: {}", path, ec.message());
  return {};
}

base::Error RunDestroy(const base::Context& ctx, GlobalContext& gctx, DestroyOptions& opts) {
  const std::string name = opts.plovet->Name();
  if (name.empty()) return base::New("no plovet selected to destroy");
  std::ostream& out = gctx.io.Out();
  const format::Output fo{.env = &gctx.io.Env(), .fd = gctx.io.out_fd};
  const std::string shown = tui::StripControls(name);
  out << format::Context(format::GetOrgDisplayName(opts.org->name, opts.org->url),
                         "About to destroy plovet " + format::Plovet(shown, fo), fo)
      << "\n\n";
  if (!opts.force) {
    out.flush();
    auto yes = prompts::PromptForConfirmation(
        "Destroy plovet " + shown + "?",
        "⚠️  This will permanently destroy the plovet and all its data. This action cannot be "
        "undone.",
        prompts::PromptIO{.env = &gctx.io.Env(), .in_fd = gctx.io.in_fd, .out_fd = gctx.io.out_fd});
    if (!yes.ok()) return yes.error();
    if (!*yes) {
      out << "Cancelled.\n";
      return {};
    }
  }
  if (base::Error err = opts.plovet->Client()->DeletePlovet(ctx, name)) {
    return base::Wrap(err, "failed to destroy plovet");
  }
  UntrackPlovet(opts.tracker, *opts.org, name);
  auto found = config::ReadPlovetFile();
  if (found.ok() && found->has_value() && (*found)->file.organization == opts.org->name &&
      (*found)->file.plovet == name) {
    if (base::Error err = RemoveMatchedPlovetFile((*found)->path)) {
      gctx.io.Err() << fmt::format("Warning: Failed to remove .plovet file: {}\n", err.Message());
    }
  }
  out << fmt::format("\n{} Plovet {} destroyed successfully.\n", format::Success("✓", fo),
                     format::Plovet(shown, fo));
  return {};
}

}  // namespace

std::unique_ptr<cli::Command> NewCmdDestroy(GlobalContext& gctx) {
  auto cmd = std::make_unique<cli::Command>("destroy [flags] [plovet-name]", "Destroy a plovet");
  cmd->validate_args = MaximumNArgs(1);
  cmd->valid_args_function = ValidPlovetNamesFromContext(gctx);
  WithPlovetFlags(*cmd, gctx);
  auto opts = std::make_shared<DestroyOptions>();
  cmd->Flags().Bool(&opts->force, "force", "", false, "Skip confirmation prompt");
  cmd->run = [&gctx, opts](cli::Command& c, const cli::Args& args) -> base::Error {
    std::string candidate = gctx.plovet_override;
    if (!args.empty()) {
      if (!gctx.plovet_override.empty() && gctx.plovet_override != args[0]) {
        return base::Errorf("plovet name specified both as argument ({}) and with -s flag ({})",
                            args[0], gctx.plovet_override);
      }
      candidate = args[0];
    }
    auto r = GetOrgClientAndPlovet(c.Context(), gctx, "", candidate);
    if (!r.ok()) return r.error();
    opts->tracker = gctx.tracker;
    opts->org = r->org;
    opts->plovet = r->plovet;
    return RunDestroy(c.Context(), gctx, *opts);
  };
  return cmd;
}

}  // namespace plovet::commands
