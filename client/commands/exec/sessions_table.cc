#include "client/commands/exec/sessions_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include <fmt/format.h>

#include "lib/base/time_since.h"
#include "lib/tui/style.h"
#include "lib/tui/table.h"
#include "lib/tui/visible.h"

namespace plovet::commands {
namespace {

// Built once; styles are immutable.
const tui::Style kHelpStyle = tui::Style().Foreground(tui::Color::Index(241)).MarginTop(1);
const tui::Style kSelectedStyle = tui::Style()
                                      .Foreground(tui::Color::Index(230))
                                      .Background(tui::Color::Index(62))
                                      .Bold()
                                      .PaddingRight(2);
const tui::Style kCellStyle = tui::Style().Foreground(tui::Color::Index(252)).PaddingRight(2);
const tui::Style kActiveStyle =
    tui::Style().Foreground(tui::Color::Index(82)).Bold().PaddingRight(2);
const tui::Style kIdleStyle = tui::Style().Foreground(tui::Color::Index(246)).PaddingRight(2);

tui::Style HeaderStyle() {
  return tui::Style().Bold().Foreground(tui::Color::Index(250)).PaddingRight(2);
}

constexpr std::string_view kHomeDir = "/home/plovet";
constexpr std::string_view kHelpLine =
    "↑/↓ navigate • tab cycle • enter attach • k kill • q/esc cancel";

bool IsContinuation(char c) {
  return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The first `n` bytes of `s`, less a character cut in two.
std::string_view HeadBytes(std::string_view s, std::size_t n) {
  if (n >= s.size()) return s;
  while (n > 0 && IsContinuation(s[n]))
    --n;
  return s.substr(0, n);
}

// The last `n` bytes of `s`, less a character cut in two.
std::string_view TailBytes(std::string_view s, std::size_t n) {
  if (n >= s.size()) return s;
  std::size_t start = s.size() - n;
  while (start < s.size() && IsContinuation(s[start]))
    ++start;
  return s.substr(start);
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && IsSpace(s[i]))
      ++i;
    const std::size_t start = i;
    while (i < s.size() && !IsSpace(s[i]))
      ++i;
    if (i > start) out.push_back(s.substr(start, i - start));
  }
  return out;
}

// The last element of a path, as the base-name rule gives it.
std::string BaseName(std::string_view p) {
  while (p.size() > 1 && p.back() == '/')
    p.remove_suffix(1);
  if (p == "/") return "/";
  const auto slash = p.rfind('/');
  return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

tui::Table BaseTable(int width) {
  tui::Table t;
  t.Border(tui::BorderSet{.top = "─"})
      .BorderTop(false)
      .BorderBottom(false)
      .BorderLeft(false)
      .BorderRight(false)
      .BorderColumn(false)
      .BorderRow(false)
      .BorderHeader(true)
      .WrapCells(true)
      .Width(width);
  return t;
}

std::vector<std::string> Cells(const SessionItem& s, std::chrono::system_clock::time_point now) {
  return {tui::StripControls(s.ID), FormatCommandForDisplay(s.Command), FormatWorkdir(s.Workdir),
          FormatTimeAgo(s.Created, now), FormatActivityRate(s.IsActive, s.BytesPerSecond)};
}

// `name` as one shell word: as it is when it holds only letters, digits and "._-", else in
// single quotes.
std::string ShellWord(std::string_view name) {
  const bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '_' || c == '-';
  });
  if (plain) return std::string(name);
  std::string out = "'";
  for (char c : name)
    out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

}  // namespace

SessionItem SessionItemFrom(const plovets::Session& s) {
  return SessionItem{.ID = s.ID,
                     .Command = s.Command,
                     .Workdir = s.Workdir,
                     .Created = s.Created,
                     .BytesPerSecond = s.BytesPerSecond,
                     .IsActive = s.IsActive,
                     .LastActivity = s.LastActivity,
                     .TTY = s.TTY};
}

std::vector<SessionItem> SessionItemsFrom(const std::vector<plovets::Session>& sessions) {
  std::vector<SessionItem> out;
  out.reserve(sessions.size());
  for (const auto& s : sessions)
    out.push_back(SessionItemFrom(s));
  return out;
}

void SortSessionItemsByID(std::vector<SessionItem>& items) {
  std::stable_sort(items.begin(), items.end(),
                   [](const SessionItem& a, const SessionItem& b) { return a.ID < b.ID; });
}

std::string FormatCommandForDisplay(std::string_view command) {
  const std::string clean = tui::StripControls(command);
  const auto words = Words(clean);
  if (words.empty()) return "";
  std::string out =
      words[0].find('/') != std::string_view::npos ? BaseName(words[0]) : std::string(words[0]);
  for (std::size_t i = 1; i < words.size(); ++i) {
    out += ' ';
    out += words[i];
  }
  if (out.size() > 24) return std::string(HeadBytes(out, 21)) + "...";
  return out;
}

std::string FormatWorkdir(std::string_view dir) {
  std::string d = tui::StripControls(dir);
  if (d == kHomeDir) {
    d = "~";
  } else if (d.starts_with(std::string(kHomeDir) + "/")) {
    d = "~/" + d.substr(kHomeDir.size() + 1);
  }
  if (d.size() > 30) {
    return std::string(HeadBytes(d, 12)) + "/.../" + std::string(TailBytes(d, 13));
  }
  return d;
}

std::string FormatTimeAgo(const base::Time& created, std::chrono::system_clock::time_point now) {
  const auto d = base::Since(created, now);
  const auto secs = std::chrono::duration_cast<std::chrono::seconds>(d).count();
  if (secs < 60) return fmt::format("{}s ago", secs);
  if (secs < 3600) return fmt::format("{}m ago", secs / 60);
  if (secs < 86400) return fmt::format("{}h ago", secs / 3600);
  return fmt::format("{}d ago", secs / 3600 / 24);
}

std::string FormatActivityRate(bool active, double bytes_per_second) {
  if (!active) return "-";
  if (!(bytes_per_second > 0)) return "Active";
  // snprintf rounds half to even on the exact binary value, as the service's own tools do.
  char buf[64];
  if (bytes_per_second < 1024) {
    std::snprintf(buf, sizeof buf, "%.0f B/s", bytes_per_second);
  } else if (bytes_per_second < 1048576) {
    std::snprintf(buf, sizeof buf, "%.1f KB/s", bytes_per_second / 1024);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f MB/s", bytes_per_second / 1048576);
  }
  return buf;
}

int GetTableWidth(int width) {
  if (width <= 0) return 90;
  return std::clamp(width, 60, 90);
}

std::string RenderSessionsPlain(const std::vector<SessionItem>& items, int table_width,
                                std::chrono::system_clock::time_point now,
                                std::string_view plovet_name) {
  if (items.empty()) return std::string(kNoSessionsText);
  tui::Table t = BaseTable(table_width);
  t.Headers({"ID", "Command", "Workdir", "Started", "Activity"});
  for (const auto& s : items)
    t.Row(Cells(s, now));
  t.Styles([](int row, int /*col*/) {
    return row == tui::Table::kHeaderRow ? HeaderStyle() : kCellStyle;
  });
  const std::string target =
      plovet_name.empty() ? "" : "-s " + ShellWord(tui::StripControls(plovet_name)) + " ";
  return t.Render() + "\n\nTo attach to a session:\n  plovet attach " + target +
         "<session_id>\n\nTo create a new session:\n  plovet exec --tty /bin/bash\n";
}

tui::Cmd SessionSelectorModel::Update(const tui::Msg& msg) {
  const auto* key = msg.As<tui::KeyMsg>();
  if (key == nullptr || sessions_.empty()) return {};
  const std::string name = key->key.String();
  const std::size_t n = sessions_.size();
  if (name == "up") {
    if (cursor_ > 0) --cursor_;
  } else if (name == "down") {
    if (cursor_ + 1 < n) ++cursor_;
  } else if (name == "tab") {
    cursor_ = (cursor_ + 1) % n;
  } else if (name == "shift+tab") {
    cursor_ = (cursor_ + n - 1) % n;
  } else if (name == "enter" || name == " ") {
    selected_ = sessions_[cursor_];
    return tui::Quit();
  } else if (name == "k") {
    kill_target_ = sessions_[cursor_];
    return tui::Quit();
  } else if (name == "q" || name == "esc" || name == "ctrl+c") {
    quit_ = true;
    return tui::Quit();
  }
  return {};
}

std::string SessionSelectorModel::View() const {
  const bool marking = !quit_ && !selected_;
  tui::Table t = BaseTable(width_);
  t.Headers({" ", "ID", "Command", "Workdir", "Started", "Activity", "Status"});
  for (std::size_t i = 0; i < sessions_.size(); ++i) {
    const SessionItem& s = sessions_[i];
    std::vector<std::string> row = Cells(s, now_);
    row.insert(row.begin(), marking && i == cursor_ ? "→" : " ");
    row.emplace_back(s.IsActive ? "● Active" : "○ Idle");
    t.Row(std::move(row));
  }
  t.Styles([this, marking](int row, int col) {
    if (row == tui::Table::kHeaderRow) return HeaderStyle();
    const auto r = static_cast<std::size_t>(row);
    if (marking && r == cursor_) return kSelectedStyle;
    if (col == 6) return sessions_[r].IsActive ? kActiveStyle : kIdleStyle;
    return kCellStyle;
  });
  std::string out = t.Render() + "\n";
  if (!quit_ && !selected_ && !kill_target_) out += kHelpStyle.Render(kHelpLine);
  return out;
}

}  // namespace plovet::commands
