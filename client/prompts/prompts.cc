// The program's questions on the form kit.
#include "client/prompts/prompts.h"

#include <chrono>
#include <map>
#include <random>

#include <fmt/format.h>

#include "client/format/format.h"
#include "lib/base/trim.h"
#include "lib/tui/key_source.h"
#include "lib/tui/terminal.h"

namespace plovet::prompts {
namespace {

const base::Env& EnvOf(const PromptIO& io) {
  return io.env ? *io.env : base::RealEnv();
}

bool IsInteractiveTerminal(const PromptIO& io) {
  return tui::IsCharDevice(io.in_fd) && tui::IsCharDevice(io.out_fd);
}

tui::FormOptions BaseOptions(const PromptIO& io) {
  tui::FormOptions o;
  o.input_fd = io.in_fd;
  o.output_fd = io.out_fd;
  o.renderer = io.renderer;
  o.handle_signals = io.handle_signals;
  o.theme = EnvOf(io).Get("NO_COLOR").empty() ? PlovetTheme() : tui::ThemeBase();
  return o;
}

// Forms: ACCESSIBLE asks for the line mode; without an interactive terminal the line mode is
// used too, unless FORCE_TTY keeps the full-screen form reading keys from the input whatever
// it is.
tui::FormOptions ConfigureForm(const PromptIO& io) {
  tui::FormOptions o = BaseOptions(io);
  bool accessible = !EnvOf(io).Get("ACCESSIBLE").empty();
  if (!IsInteractiveTerminal(io) && EnvOf(io).Get("FORCE_TTY").empty()) accessible = true;
  o.mode = accessible ? tui::FormMode::kAccessible : tui::FormMode::kFullScreen;
  return o;
}

// Single fields: full-screen only on an interactive terminal without ACCESSIBLE.
tui::FormOptions StandaloneOptions(const PromptIO& io) {
  tui::FormOptions o = BaseOptions(io);
  const bool full = EnvOf(io).Get("ACCESSIBLE").empty() && IsInteractiveTerminal(io);
  o.mode = full ? tui::FormMode::kFullScreen : tui::FormMode::kAccessible;
  return o;
}

bool ForceTTY(const PromptIO& io) {
  return !EnvOf(io).Get("FORCE_TTY").empty();
}

// Runs the fields with `o`; full-screen, keys come from the terminal, never from piped data,
// unless `keep_input`. The one place every prompt gets its keys from.
base::Error Run(const base::Context& ctx, std::vector<tui::Field*> fields, tui::FormOptions o,
                const PromptIO& io, bool keep_input) {
  tui::KeySource keys;
  if (o.mode == tui::FormMode::kFullScreen) {
    auto opened = tui::OpenKeySource(io.in_fd, {.keep_input = keep_input, .tty_path = io.tty_path});
    if (!opened.ok()) return opened.error();
    keys = std::move(*opened);
    o.input_fd = keys.fd();
  }
  return tui::Form(std::move(fields)).Run(ctx, o);
}

base::Error RunForm(std::vector<tui::Field*> fields, const PromptIO& io) {
  return Run(base::Context::Background(), std::move(fields), ConfigureForm(io), io, ForceTTY(io));
}

base::Error RunStandalone(tui::Field& field, const PromptIO& io) {
  return Run(base::Context::Background(), {&field}, StandaloneOptions(io), io, false);
}

bool IsNameStart(char c) {
  return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

constexpr std::string_view kAdjectives[] = {"swift", "brave",  "clever",  "mighty", "fierce",
                                            "noble", "shadow", "storm",   "iron",   "crystal",
                                            "ember", "frost",  "thunder", "mystic", "ancient",
                                            "wild",  "silent", "golden",  "silver", "cosmic"};
constexpr std::string_view kColours[] = {"red",     "blue",   "green",   "purple", "orange",
                                         "crimson", "azure",  "jade",    "violet", "amber",
                                         "scarlet", "cobalt", "emerald", "indigo", "coral"};
constexpr std::string_view kCreatures[] = {"wolf",  "dragon",  "phoenix", "griffin", "raven",
                                           "tiger", "serpent", "falcon",  "bear",    "fox",
                                           "owl",   "hawk",    "lion",    "panther", "eagle",
                                           "orc",   "elf",     "dwarf",   "mage",    "knight"};

}  // namespace

tui::Theme PlovetTheme() {
  tui::Theme t = tui::ThemeColorful();
  const auto grey = tui::Adaptive(240, 245);
  t.focused.title = t.focused.title.Bold();
  t.blurred.title = t.blurred.title.Foreground(grey);
  t.focused.description = t.focused.description.Foreground(grey);
  t.blurred.description = t.blurred.description.Foreground(grey);
  t.focused.selected_option = t.focused.selected_option.Foreground(tui::Adaptive(33, 87));
  t.focused.select_selector = t.focused.select_selector.Foreground(tui::Adaptive(34, 82));
  return t;
}

base::Result<bool> PromptToAuthenticate(const PromptIO& io) {
  tui::Confirm confirm;
  confirm.Title("Authentication Required")
      .Description("You need to authenticate to continue. Start authentication flow?")
      .Affirmative("Yes, authenticate")
      .Negative("No, cancel");
  if (base::Error err = RunForm({&confirm}, io)) {
    return base::Wrap(err, "authentication prompt cancelled");
  }
  return confirm.GetValue();
}

base::Result<std::string> PromptForInviteCode(const PromptIO& io) {
  tui::Input input;
  input.Title("Have you received an invite code for this org?")
      .Description("Enter the invite code you received, or leave blank to cancel.")
      .Placeholder("k9m8n7p6q5r4s3t2");
  if (base::Error err = RunStandalone(input, io)) {
    return base::Wrap(err, "invite code entry cancelled");
  }
  std::string code(base::TrimSpace(input.GetValue()));
  if (code.empty()) return base::New("no invite code provided");
  return code;
}

base::Result<bool> PromptForConfirmation(std::string title, std::string description,
                                         const PromptIO& io) {
  tui::Confirm confirm;
  confirm.Title(std::move(title))
      .Description(std::move(description))
      .Affirmative("Yes")
      .Negative("No");
  if (base::Error err = RunStandalone(confirm, io)) {
    return base::Wrap(err, "confirmation cancelled");
  }
  return confirm.GetValue();
}

base::Result<const ZamOrganization*> PromptForZamOrganization(
    const std::vector<ZamOrganization>& orgs, const PromptIO& io) {
  if (orgs.empty()) return base::New("no organizations found");
  std::vector<tui::Option> options;
  std::map<std::string, const ZamOrganization*, std::less<>> by_slug;
  for (const ZamOrganization& org : orgs) {
    std::string label = org.slug;
    if (!org.name.empty() && org.name != org.slug) {
      label = fmt::format("{} ({})", org.slug, org.name);
    }
    options.push_back({std::move(label), org.slug});
    by_slug[org.slug] = &org;  // a later duplicate replaces an earlier one
  }
  tui::Select select;
  select.Title("Which Zamrix organization would you like to use?")
      .Description("Select an organization to create a Plovet token for.")
      .Options(std::move(options))
      .Height(15);
  if (base::Error err = RunForm({&select}, io)) {
    return base::Wrap(err, "organization selection cancelled");
  }
  const auto it = by_slug.find(select.GetValue());
  if (it == by_slug.end()) return base::New("selected organization not found");
  return it->second;
}

base::Result<std::string> SelectURLForAlias(std::string_view alias,
                                            const std::vector<std::string>& urls,
                                            const PromptIO& io) {
  if (urls.empty()) return base::New("no URLs configured");
  std::vector<tui::Option> options;
  options.reserve(urls.size());
  for (const std::string& url : urls)
    options.push_back({url, url});
  tui::Select select;
  select
      .Title(
          fmt::format("Unknown alias: {}", format::Bold(alias, {.env = io.env, .fd = io.out_fd})))
      .Description("This alias hasn't been used before. Which API URL should it point to?")
      .Options(std::move(options))
      .Height(10);
  if (base::Error err = RunStandalone(select, io)) {
    return base::Wrap(err, "URL selection cancelled");
  }
  return select.GetValue();
}

base::Error RunSelect(const base::Context& ctx, tui::Select& select, const PromptIO& io) {
  tui::FormOptions o;
  o.mode = tui::FormMode::kFullScreen;
  o.output_fd = io.out_fd;
  o.renderer = io.renderer;
  o.handle_signals = io.handle_signals;
  return Run(ctx, {&select}, o, io, ForceTTY(io));
}

base::Error ValidatePlovetName(std::string_view name) {
  const std::string_view n = base::TrimSpace(name);
  if (n.empty()) return {};
  if (n.size() < 3) return base::New("plovet name must be at least 3 characters");
  if (n.size() > 55) return base::New("plovet name must be at most 55 characters");
  // Equivalent to ^[a-z0-9](?:[a-z0-9-]{1,53}[a-z0-9])?$ once the length is 3 to 55.
  bool ok = IsNameStart(n.front()) && IsNameStart(n.back());
  for (const char c : n)
    ok = ok && (IsNameStart(c) || c == '-');
  if (!ok) {
    return base::New(
        "plovet name must contain only lowercase letters, numbers, and hyphens, and start/end "
        "with a letter or number");
  }
  return {};
}

std::string GeneratePlovetName() {
  std::mt19937_64 rng(static_cast<std::uint64_t>(
      std::chrono::system_clock::now().time_since_epoch() / std::chrono::nanoseconds(1)));
  auto pick = [&rng](const auto& list) {
    std::uniform_int_distribution<std::size_t> d(0, std::size(list) - 1);
    return list[d(rng)];
  };
  const auto adjective = pick(kAdjectives);
  const auto colour = pick(kColours);
  const auto creature = pick(kCreatures);
  return fmt::format("{}-{}-{}", adjective, colour, creature);
}

base::Result<PlovetNameAnswer> PromptForPlovetNameOrSkip(const PromptIO& io) {
  const std::string suggestion = GeneratePlovetName();
  bool skipped = false;
  SkippableInput field;
  field.Title("Name your plovet")
      .Description("enter to use suggestion, esc to skip")
      .Placeholder(suggestion)
      .Validate([](std::string_view v) { return ValidatePlovetName(v); })
      .Skipped(&skipped);
  if (base::Error err = RunForm({&field}, io)) {
    return base::Wrap(err, "plovet name entry cancelled");
  }
  if (skipped) return PlovetNameAnswer{.name = "", .skipped = true};
  const std::string& raw = field.GetValue();
  return PlovetNameAnswer{.name = std::string(base::TrimSpace(raw.empty() ? suggestion : raw)),
                          .skipped = false};
}

SkippableInput& SkippableInput::Title(std::string t) {
  input_.Title(std::move(t));
  return *this;
}
SkippableInput& SkippableInput::Description(std::string d) {
  input_.Description(std::move(d));
  return *this;
}
SkippableInput& SkippableInput::Placeholder(std::string p) {
  input_.Placeholder(std::move(p));
  return *this;
}
SkippableInput& SkippableInput::Validate(std::function<base::Error(std::string_view)> f) {
  input_.Validate(std::move(f));
  return *this;
}
SkippableInput& SkippableInput::Skipped(bool* flag) {
  *flag = *skipped_;
  skipped_ = flag;
  return *this;
}

tui::FieldAction SkippableInput::Update(const tui::Key& key) {
  if (key.type == tui::KeyType::kEsc && !key.alt) {
    *skipped_ = true;
    return tui::FieldAction::kNext;
  }
  return input_.Update(key);
}

std::string SkippableInput::View(const tui::FieldContext& ctx) const {
  return input_.View(ctx);
}

std::vector<tui::KeyHelp> SkippableInput::KeyBinds() const {
  std::vector<tui::KeyHelp> binds = input_.KeyBinds();
  binds.push_back({"esc", "skip"});
  return binds;
}

}  // namespace plovet::prompts
