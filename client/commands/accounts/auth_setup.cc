// `plovet auth setup` and `plovet auth migrate`.
#include "client/commands/accounts/auth_setup.h"

#include <unistd.h>

#include <cerrno>
#include <ostream>

#include <fmt/format.h>

#include "client/commands/shared/args.h"
#include "client/commands/shared/errors.h"
#include "client/config/config.h"
#include "client/format/format.h"
#include "lib/base/trim.h"
#include "sdk/client.h"

namespace plovet::commands {
namespace {

// The token from standard input: its first line, without the line end.
base::Result<std::string> ReadTokenFromInput(int fd) {
  std::string text;
  char buf[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return base::Wrap(base::FromErrno(errno), "failed to read the token");
    if (n == 0) break;
    text.append(buf, static_cast<std::size_t>(n));
    if (text.find('\n') != std::string::npos) break;
  }
  text = text.substr(0, text.find('\n'));
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// At most four parts: the fourth keeps every further "/".
std::vector<std::string> SplitToken(const std::string& token) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 3) {
    const std::size_t slash = token.find('/', start);
    if (slash == std::string::npos) break;
    parts.push_back(token.substr(start, slash - start));
    start = slash + 1;
  }
  parts.push_back(token.substr(start));
  return parts;
}

}  // namespace

base::Error RunAuthSetup(AuthSetupOptions& opts) {
  std::string token = opts.Token;
  if (token == "-") {
    auto read = ReadTokenFromInput(opts.io->in_fd);
    if (!read.ok()) return read.error();
    token = *read;
  }
  const std::vector<std::string> parts = SplitToken(token);
  if (parts.size() < 4) {
    return base::Errorf(
        "Invalid token format. Expected: org-slug/org-id/token-id/token-value\nGot {} parts, "
        "expected 4",
        parts.size());
  }
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (base::TrimSpace(parts[i]).empty()) return base::Errorf("Token part {} is empty", i + 1);
  }
  const std::string& org = parts[0];
  const base::Env& env = opts.io->Env();
  std::string url = env.Get("PLOVET_URL");
  if (url.empty()) url = env.Get("PLOVETS_API_URL");
  if (url.empty()) url = plovets::DefaultBaseURL();

  if (base::Error err = opts.ConfigMgr->AddOrgGlobal(org, token, url)) {
    return base::Wrap(err, "Failed to save credentials");
  }
  if (base::Error err = opts.ConfigMgr->SetCurrentOrg(org)) {
    return base::Wrap(err, "Failed to set current organization");
  }
  const format::Output out{.env = &env, .fd = opts.io->out_fd};
  opts.io->Out() << format::Step(format::StepKind::kDone,
                                 "Set up authentication for " + format::Value(org, out), out)
                 << "\n";
  return {};
}

base::Error RunAuthMigrate(AuthMigrateOptions& opts) {
  const base::Env& env = opts.io->Env();
  const format::Output out{.env = &env, .fd = opts.io->out_fd};
  const format::Output err_out{.env = &env, .fd = opts.io->err_fd};
  int migrated = 0;
  int errors = 0;
  for (const auto& r : opts.ConfigMgr->MigrateTokenKeys()) {
    if (r.error) {
      opts.io->Err() << fmt::format("{} Failed to migrate {}: {}\n", format::Error("✗", err_out),
                                    format::Value(r.org_name, err_out), r.error.Message());
      ++errors;
    } else if (r.migrated) {
      opts.io->Out() << fmt::format("{} Migrated {}\n", format::Success("✓", out),
                                    format::Value(r.org_name, out))
                     << fmt::format("    {} → {}\n", format::Subtle(r.old_key, out),
                                    format::Subtle(r.new_key, out));
      ++migrated;
    }
  }
  if (errors > 0) {
    opts.io->Err() << fmt::format("\nMigrated {} tokens, {} errors\n", migrated, errors);
    return NewExitError(1);
  }
  if (migrated > 0) {
    opts.io->Out() << format::Step(
                          format::StepKind::kDone,
                          fmt::format("Migrated {} token keys to URL-based format", migrated), out)
                   << "\n";
  } else {
    opts.io->Out() << format::Step(format::StepKind::kDone,
                                   "All token keys are already using URL-based format", out)
                   << "\n";
  }
  return {};
}

std::unique_ptr<cli::Command> NewCmdAuth(GlobalContext& gctx) {
  auto auth = std::make_unique<cli::Command>("auth <subcommand>", "Manage authentication");
  auth->disable_flags_in_use_line = true;

  auto setup = std::make_unique<cli::Command>("setup --token <token>",
                                              "Set up authentication using a pre-generated token");
  setup->disable_flags_in_use_line = true;
  setup->validate_args = NoArgs();
  auto setup_opts = std::make_shared<AuthSetupOptions>();
  setup->Flags()
      .String(&setup_opts->Token, "token", "", "",
              "Token in format: org-slug/org-id/token-id/token-value")
      .required = true;
  setup->run = [&gctx, setup_opts](cli::Command&, const cli::Args&) -> base::Error {
    if (setup_opts->Token.empty()) return NewUsageError("--token is required");
    setup_opts->ConfigMgr = gctx.config_mgr;
    setup_opts->io = &gctx.io;
    return RunAuthSetup(*setup_opts);
  };
  auth->AddCommand(std::move(setup));

  auto migrate =
      std::make_unique<cli::Command>("migrate", "Migrate token keys to URL-based format");
  migrate->disable_flags_in_use_line = true;
  migrate->validate_args = NoArgs();
  migrate->run = [&gctx](cli::Command&, const cli::Args&) -> base::Error {
    AuthMigrateOptions opts{.ConfigMgr = gctx.config_mgr, .io = &gctx.io};
    return RunAuthMigrate(opts);
  };
  auth->AddCommand(std::move(migrate));
  return auth;
}

}  // namespace plovet::commands
