// `plovet keyring`: gathers the readable service tokens and runs the browser.
#include "client/commands/accounts/keyring.h"

#include <ostream>

#include "client/commands/shared/args.h"
#include "client/config/config.h"
#include "lib/tui/key_source.h"
#include "lib/tui/renderer.h"

namespace plovet::commands {
namespace {

void AddIfReadable(std::vector<TokenEntry>& out, const config::Organization& org,
                   const base::Env& env) {
  auto token = org.GetToken(env);
  if (!token.ok() || token->empty()) return;
  out.push_back(TokenEntry{.org_name = org.name,
                           .url = org.url,
                           .user_email = org.user_email,
                           .token_source = org.token_source,
                           .token = *token,
                           .keyring_service = org.KeyringService(),
                           .keyring_key = org.KeyringKey()});
}

}  // namespace

std::vector<TokenEntry> GatherTokens(config::Manager& mgr, const base::Env& env) {
  std::vector<TokenEntry> entries;
  for (const config::Organization& org : mgr.GetUserOrgs())
    AddIfReadable(entries, org, env);
  for (const config::Organization& org : mgr.GetManualOrgs())
    AddIfReadable(entries, org, env);
  return entries;
}

base::Error RunKeyring(const base::Context& ctx, GlobalContext& gctx, KeyringOptions& opts) {
  if (opts.config_mgr == nullptr) return base::New("no configuration available");
  const std::vector<TokenEntry> entries = GatherTokens(*opts.config_mgr, gctx.io.Env());
  if (entries.empty()) {
    gctx.io.Out() << "No accessible tokens found.\n";
    return {};
  }
  KeyringModel model = NewKeyringModel(entries, opts.config_mgr);
  const base::Env& env = gctx.io.Env();
  model.renderer = tui::DetectRenderer(
      gctx.io.out_fd, [&env](std::string_view name) { return env.Get(std::string(name)); });
  // Keys come from the person at the terminal, never from data piped into the program.
  auto keys = tui::OpenKeySource(gctx.io.in_fd);
  if (!keys.ok()) return keys.error();
  gctx.io.Out().flush();
  tui::ProgramOptions options;
  options.input_fd = keys->fd();
  options.output_fd = gctx.io.out_fd;
  options.screen = tui::Screen::kInline;
  return tui::RunProgram(ctx, model, options);
}

std::unique_ptr<cli::Command> NewCmdKeyring(GlobalContext& gctx) {
  auto cmd =
      std::make_unique<cli::Command>("keyring", "Browse organization tokens stored in keyring");
  cmd->hidden = true;
  cmd->disable_flags_in_use_line = true;
  cmd->validate_args = NoArgs();
  cmd->run = [&gctx](cli::Command& c, const cli::Args&) -> base::Error {
    KeyringOptions opts{.config_mgr = gctx.config_mgr};
    return RunKeyring(c.Context(), gctx, opts);
  };
  return cmd;
}

}  // namespace plovet::commands
