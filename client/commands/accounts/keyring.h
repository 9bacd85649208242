// The hidden `plovet keyring`: a browser over the service tokens the client can read for its
// configured organisations, grouped by where they come from, with masked values, a value shown
// on request and the local keyring entry deleted on request.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "client/commands/shared/global_context.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/cli/command.h"
#include "lib/tui/program.h"
#include "lib/tui/style.h"

namespace plovet::commands {

struct KeyringOptions {
  /// May be null: the command then fails.
  config::Manager* config_mgr = nullptr;
};

/// One readable token as gathered.
struct TokenEntry {
  std::string org_name{};
  std::string url{};
  std::string user_email{};
  /// "login", "manual" or empty.
  std::string token_source{};
  std::string token{};
  std::string keyring_service{};
  std::string keyring_key{};
};

/// One row of the token view.
struct TokenWithURL {
  std::string url{};
  /// The organisation's name.
  std::string label{};
  std::string value{};
  std::string keyring_service{};
  std::string keyring_key{};
};

/// One row of the sources view.
struct SourceEntry {
  /// "manual", a user's e-mail, or "user".
  std::string name{};
  std::string display_name{};
  int token_count = 0;
};

enum class KeyringViewMode : int { kSources = 0, kTokens = 1 };

/// Removes a row's token from the local keyring; an error when none was removed.
using KeyringDeleteFunc = std::function<base::Error(const TokenWithURL&)>;

/// The browser's model. Update and View run on the program loop only.
class KeyringModel : public tui::Model {
 public:
  tui::Cmd Init() override { return {}; }
  tui::Cmd Update(const tui::Msg& msg) override;
  [[nodiscard]] std::string View() const override;
  /// Rows of the current view.
  [[nodiscard]] int ItemCount() const;

  config::Manager* config_mgr = nullptr;
  std::vector<SourceEntry> sources{};
  std::map<std::string, std::vector<TokenWithURL>> tokens_by_source{};
  int cursor = 0;
  KeyringViewMode mode = KeyringViewMode::kSources;
  std::string selected_source{};
  /// The row whose value is shown in full; -1 for none.
  int show_value_index = -1;
  std::string status_message{};
  bool quit = false;
  /// Deletes a row's token; NewKeyringModel points it at the configuration's DeleteOrgToken.
  KeyringDeleteFunc delete_entry{};
  /// How the view is coloured.
  tui::Renderer renderer{};

 private:
  void DeleteRow();
  tui::Cmd End();
};

/// The model over `entries`: grouped by source (hand-made tokens last), each group sorted by
/// URL and name, opened on the only group when there is one.
KeyringModel NewKeyringModel(const std::vector<TokenEntry>& entries, config::Manager* mgr);

/// The readable tokens of the active user's organisations, then of the global file's.
std::vector<TokenEntry> GatherTokens(config::Manager& mgr, const base::Env& env);

/// Gathers the tokens and runs the browser on the terminal's normal screen until it ends.
/// Errors: "no configuration available", the terminal program's.
base::Error RunKeyring(const base::Context& ctx, GlobalContext& gctx, KeyringOptions& opts);

/// `keyring` (hidden).
std::unique_ptr<cli::Command> NewCmdKeyring(GlobalContext& gctx);

}  // namespace plovet::commands
