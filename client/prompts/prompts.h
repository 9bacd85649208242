// The questions the program asks a person: confirmations, the authentication offer, an invite
// code, a platform organisation, the API URL of a new alias and a plovet name with a suggestion
// that can be skipped. Each runs full-screen on an interactive terminal and line by line
// otherwise (or with ACCESSIBLE set); an abort comes back wrapped in the prompt's own message,
// with tui::kUserAborted as its cause.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/env.h"
#include "lib/base/error.h"
#include "lib/tui/form.h"

namespace plovet::prompts {

/// A platform organisation as offered for selection.
struct ZamOrganization {
  std::string id{};
  std::string slug{};
  std::string name{};
  std::string type{};
  std::string status{};
};

/// Where a prompt talks to the person. The defaults are the process's environment, standard
/// input and standard output.
struct PromptIO {
  /// Read for ACCESSIBLE, FORCE_TTY and NO_COLOR; the process environment when null.
  const base::Env* env = nullptr;
  int in_fd = 0;
  int out_fd = 1;
  /// Colours of the full-screen view; the default renderer when unset.
  std::optional<tui::Renderer> renderer{};
  /// Whether a full-screen run handles SIGINT/SIGTERM/SIGWINCH itself.
  bool handle_signals = true;
  /// Full-screen runs read keys from `in_fd` only when it is a terminal (or FORCE_TTY keeps it
  /// for forms), else from this terminal; without one they fail (tui::OpenKeySource).
  std::string tty_path = "/dev/tty";
};

/// Yes/no: "Authentication Required". Fails with "authentication prompt cancelled: <cause>".
base::Result<bool> PromptToAuthenticate(const PromptIO& io = {});

/// The invite code, trimmed. Fails with "no invite code provided" for an empty answer and
/// "invite code entry cancelled: <cause>" on abort.
base::Result<std::string> PromptForInviteCode(const PromptIO& io = {});

/// Yes/no with the buttons "Yes" and "No"; no unless chosen. Fails with "confirmation
/// cancelled: <cause>".
base::Result<bool> PromptForConfirmation(std::string title, std::string description,
                                         const PromptIO& io = {});

/// The chosen element of `orgs` (a pointer into it). Fails with "no organizations found" before
/// asking when `orgs` is empty, "organization selection cancelled: <cause>" on abort.
base::Result<const ZamOrganization*> PromptForZamOrganization(
    const std::vector<ZamOrganization>& orgs, const PromptIO& io = {});

/// The URL chosen for an alias seen for the first time. Fails with "no URLs configured" before
/// asking when `urls` is empty, "URL selection cancelled: <cause>" on abort.
base::Result<std::string> SelectURLForAlias(std::string_view alias,
                                            const std::vector<std::string>& urls,
                                            const PromptIO& io = {});

/// Runs `select` directly in full-screen mode with the form kit's own theme, whatever ACCESSIBLE
/// and the terminal facts say (the plovet choices of `use` and of the console). Its keys come
/// from where every prompt's come from: standard input when it is a terminal or FORCE_TTY is set,
/// else the terminal at `io.tty_path`; without one it fails with "no terminal to read keys from:
/// <cause>". Blocks until an answer, an abort (tui::kUserAborted) or the end of `ctx`.
base::Error RunSelect(const base::Context& ctx, tui::Select& select, const PromptIO& io);

/// Accepts an empty name (after trimming) and names of 3 to 55 lowercase letters, digits and
/// hyphens that begin and end with a letter or digit.
base::Error ValidatePlovetName(std::string_view name);

/// A suggestion "<adjective>-<colour>-<creature>" that ValidatePlovetName accepts.
std::string GeneratePlovetName();

struct PlovetNameAnswer {
  std::string name{};
  bool skipped = false;
};

/// Asks for a plovet name with a generated suggestion: the typed name (trimmed), or the
/// suggestion when nothing was typed; esc gives an empty name with skipped set. Fails with
/// "plovet name entry cancelled: <cause>".
base::Result<PlovetNameAnswer> PromptForPlovetNameOrSkip(const PromptIO& io = {});

/// A text input that esc skips: the form moves on and Skipped() tells that it happened. In the
/// line mode there is no esc, so it works like a plain input.
class SkippableInput : public tui::Field {
 public:
  SkippableInput() = default;
  // The flag pointer may point into the field itself.
  SkippableInput(const SkippableInput&) = delete;
  SkippableInput& operator=(const SkippableInput&) = delete;
  SkippableInput(SkippableInput&&) = delete;
  SkippableInput& operator=(SkippableInput&&) = delete;
  ~SkippableInput() override = default;

  SkippableInput& Title(std::string t);
  SkippableInput& Description(std::string d);
  SkippableInput& Placeholder(std::string p);
  SkippableInput& Validate(std::function<base::Error(std::string_view)> f);
  /// Stores the skipped flag in `*flag` (not owned; must outlive the field) from now on.
  SkippableInput& Skipped(bool* flag);

  [[nodiscard]] bool WasSkipped() const { return *skipped_; }
  [[nodiscard]] const std::string& GetValue() const { return input_.GetValue(); }

  tui::FieldAction Update(const tui::Key& key) override;
  [[nodiscard]] std::string View(const tui::FieldContext& ctx) const override;
  [[nodiscard]] bool Skip() const override { return *skipped_; }
  void Focus() override { input_.Focus(); }
  void Blur() override { input_.Blur(); }
  [[nodiscard]] std::string ErrorText() const override { return input_.ErrorText(); }
  [[nodiscard]] std::vector<tui::KeyHelp> KeyBinds() const override;
  base::Error RunAccessible(tui::LineIO& io) override { return input_.RunAccessible(io); }

 private:
  tui::Input input_;
  bool own_skipped_ = false;
  bool* skipped_ = &own_skipped_;
};

/// The form theme: the colourful stock theme with bold focused titles, grey descriptions and
/// blurred titles, and accent colours for the selected option and the cursor.
tui::Theme PlovetTheme();

}  // namespace plovet::prompts
