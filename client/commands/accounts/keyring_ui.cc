// The keyring browser's model: two views (sources, then the tokens of one source), the keys
// that move, reveal and delete, and the screen text.
#include <algorithm>

#include <fmt/format.h>

#include "client/commands/accounts/keyring.h"
#include "client/commands/shared/styles.h"
#include "client/config/config.h"
#include "lib/tui/key.h"
#include "lib/tui/visible.h"

namespace plovet::commands {
namespace {

struct BrowserStyles {
  tui::Style title = tui::Style().Bold().Foreground(tui::Color::Ansi(230)).MarginBottom(1);
  tui::Style dim = tui::Style().Foreground(tui::Color::Ansi(241));
  tui::Style url_header = tui::Style().Bold().Foreground(tui::Color::Ansi(75));
  tui::Style status = tui::Style().Foreground(tui::Color::Ansi(214)).MarginTop(1);
};

const BrowserStyles& S() {
  static const auto* styles = new BrowserStyles();
  return *styles;
}

std::string SourceKeyOf(const TokenEntry& e) {
  if (e.token_source == "manual") return "manual";
  if (!e.user_email.empty()) return e.user_email;
  return "user";
}

std::string DisplayNameOf(const std::string& key) {
  if (key == "manual") return "Org tokens";
  if (key == "user") return "User tokens";
  return key;
}

// Pads to `width` code points, as the listing's columns are counted.
std::string PadRight(const std::string& s, std::size_t width) {
  std::size_t points = 0;
  for (const unsigned char c : s) {
    if ((c & 0xC0) != 0x80) ++points;
  }
  return points >= width ? s : s + std::string(width - points, ' ');
}

std::string Masked(const std::string& token) {
  if (token.size() > 10) return "****" + token.substr(token.size() - 6);
  return "****";
}

}  // namespace

KeyringModel NewKeyringModel(const std::vector<TokenEntry>& entries, config::Manager* mgr) {
  KeyringModel m;
  m.config_mgr = mgr;
  if (mgr != nullptr) {
    // Every key form the token may stand under by now (the lookup that read it may have moved
    // it to the canonical key); finding none is a failure, not a removal.
    m.delete_entry = [mgr](const TokenWithURL& row) -> base::Error {
      auto removed = mgr->DeleteOrgToken({.service = row.keyring_service,
                                          .url = row.url,
                                          .org = row.label,
                                          .stored_key = row.keyring_key});
      if (!removed.ok()) return removed.error();
      if (!*removed) return keyring::kNotFound;
      return {};
    };
  }
  std::map<std::string, std::string> display;
  for (const TokenEntry& e : entries) {
    const std::string key = SourceKeyOf(e);
    display.try_emplace(key, DisplayNameOf(key));
    m.tokens_by_source[key].push_back(TokenWithURL{.url = e.url,
                                                   .label = e.org_name,
                                                   .value = e.token,
                                                   .keyring_service = e.keyring_service,
                                                   .keyring_key = e.keyring_key});
  }
  for (auto& [key, list] : m.tokens_by_source) {
    m.sources.push_back(SourceEntry{
        .name = key, .display_name = display[key], .token_count = static_cast<int>(list.size())});
    std::stable_sort(list.begin(), list.end(), [](const TokenWithURL& a, const TokenWithURL& b) {
      return a.url != b.url ? a.url < b.url : a.label < b.label;
    });
  }
  std::stable_sort(m.sources.begin(), m.sources.end(),
                   [](const SourceEntry& a, const SourceEntry& b) {
                     const bool am = a.name == "manual";
                     const bool bm = b.name == "manual";
                     if (am != bm) return bm;
                     return a.display_name < b.display_name;
                   });
  if (m.sources.size() == 1) {
    m.selected_source = m.sources.front().name;
    m.mode = KeyringViewMode::kTokens;
  }
  return m;
}

int KeyringModel::ItemCount() const {
  if (mode == KeyringViewMode::kSources) return static_cast<int>(sources.size());
  if (mode == KeyringViewMode::kTokens) {
    const auto it = tokens_by_source.find(selected_source);
    return it == tokens_by_source.end() ? 0 : static_cast<int>(it->second.size());
  }
  return 0;
}

tui::Cmd KeyringModel::End() {
  quit = true;
  return tui::Quit();
}

void KeyringModel::DeleteRow() {
  auto it = tokens_by_source.find(selected_source);
  if (it == tokens_by_source.end()) return;
  auto& list = it->second;
  if (cursor < 0 || cursor >= static_cast<int>(list.size())) return;
  const TokenWithURL row = list[static_cast<std::size_t>(cursor)];
  base::Error err = delete_entry ? delete_entry(row) : base::New("no keyring available");
  if (err) {
    status_message = fmt::format("Error deleting token: {}", err.Message());
    return;
  }
  list.erase(list.begin() + cursor);
  for (SourceEntry& s : sources) {
    if (s.name == selected_source) --s.token_count;
  }
  if (cursor >= static_cast<int>(list.size()))
    cursor = std::max(0, static_cast<int>(list.size()) - 1);
  show_value_index = -1;
  status_message = fmt::format(
      "Removed {} token from local keyring (token not deactivated on server)", row.label);
  if (list.empty()) {
    if (sources.size() > 1) {
      mode = KeyringViewMode::kSources;
      cursor = 0;
    } else {
      quit = true;
    }
  }
}

tui::Cmd KeyringModel::Update(const tui::Msg& msg) {
  const auto* key_msg = msg.As<tui::KeyMsg>();
  if (key_msg == nullptr) return {};
  status_message.clear();
  const std::string key = key_msg->key.String();
  const bool tokens_view = mode == KeyringViewMode::kTokens;
  if (key == "up" || key == "k") {
    if (cursor > 0) --cursor;
  } else if (key == "down" || key == "j") {
    if (cursor < ItemCount() - 1) ++cursor;
  } else if (key == "enter") {
    if (!tokens_view && !sources.empty() && cursor < static_cast<int>(sources.size())) {
      selected_source = sources[static_cast<std::size_t>(cursor)].name;
      mode = KeyringViewMode::kTokens;
      cursor = 0;
      show_value_index = -1;
    }
  } else if (key == "v") {
    if (tokens_view) show_value_index = show_value_index == cursor ? -1 : cursor;
  } else if (key == "d" || key == "D") {
    if (tokens_view) {
      DeleteRow();
      if (quit) return tui::Quit();
    }
  } else if (key == "esc" || key == "backspace") {
    if (tokens_view && sources.size() > 1) {
      mode = KeyringViewMode::kSources;
      cursor = 0;
      show_value_index = -1;
    } else {
      return End();
    }
  } else if (key == "q" || key == "ctrl+c") {
    return End();
  }
  return {};
}

std::string KeyringModel::View() const {
  // Names, URLs and values come from files and the keyring: they never drive the terminal.
  const auto render = [this](const tui::Style& s, std::string_view text) {
    return s.Render(tui::VisibleControls(text), renderer);
  };
  std::string out;
  if (mode == KeyringViewMode::kSources) {
    out += render(S().title, "Keyring Browser") + "\n\n";
    for (std::size_t i = 0; i < sources.size(); ++i) {
      const SourceEntry& s = sources[i];
      const bool here = static_cast<int>(i) == cursor;
      const std::string line =
          fmt::format("{}{} {} {}", here ? "→ " : "  ", PadRight(s.display_name, 40), s.token_count,
                      s.token_count == 1 ? "token" : "tokens");
      out += render(here ? SessionSelectedStyle() : SessionCellStyle(), line) + "\n";
    }
    if (sources.empty()) out += render(S().dim, "  No tokens found") + "\n";
    out += render(SessionHelpStyle(), "↑/↓ navigate • enter view • esc quit");
    return out;
  }
  std::string title = selected_source;
  for (const SourceEntry& s : sources) {
    if (s.name == selected_source) title = s.display_name;
  }
  out += render(S().title, title) + "\n\n";
  const auto it = tokens_by_source.find(selected_source);
  const std::vector<TokenWithURL> none;
  const auto& rows = it == tokens_by_source.end() ? none : it->second;
  std::string previous_url;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const TokenWithURL& row = rows[i];
    if (i == 0 || row.url != previous_url) {
      if (i > 0) out += "\n";
      out += "  " + render(S().url_header, row.url) + "\n";
      previous_url = row.url;
    }
    const bool here = static_cast<int>(i) == cursor;
    out += render(here ? SessionSelectedStyle() : SessionCellStyle(),
                  std::string(here ? "  → " : "    ") + row.label) +
           "\n";
    const bool shown = static_cast<int>(i) == show_value_index;
    out += render(S().dim, "      " + (shown ? row.value : Masked(row.value))) + "\n";
  }
  if (rows.empty()) out += render(S().dim, "  No tokens found") + "\n";
  if (!status_message.empty()) out += "\n" + render(S().status, status_message);
  out += render(SessionHelpStyle(),
                sources.size() == 1 ? "↑/↓ navigate • v show/hide • d delete • esc quit"
                                    : "↑/↓ navigate • v show/hide • d delete • esc back • q quit");
  return out;
}

}  // namespace plovet::commands
