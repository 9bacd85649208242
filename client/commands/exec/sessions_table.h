// The sessions of one plovet as rows: their cell formats, the plain table with its hints, and
// the selector's model (the rows with a cursor, and what the person chose).
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/timefmt.h"
#include "lib/tui/program.h"
#include "sdk/sessions.h"

namespace plovet::commands {

/// One row: a listed session.
struct SessionItem {
  std::string ID{};
  std::string Command{};
  std::string Workdir{};
  base::Time Created{};
  double BytesPerSecond = 0;
  bool IsActive = false;
  std::optional<base::Time> LastActivity{};
  bool TTY = false;
};

SessionItem SessionItemFrom(const plovets::Session& s);
std::vector<SessionItem> SessionItemsFrom(const std::vector<plovets::Session>& sessions);

/// By ID in byte order ("10" < "100" < "9").
void SortSessionItemsByID(std::vector<SessionItem>& items);

/// The program's name without its directory and the other words joined by one blank; cut to 21
/// bytes (at a character boundary) and "..." beyond 24 bytes. Control characters are dropped.
std::string FormatCommandForDisplay(std::string_view command);
/// "~" for the home directory and "~/..." below it; beyond 30 bytes the first 12, "/.../" and
/// the last 13 (at character boundaries). Control characters are dropped.
std::string FormatWorkdir(std::string_view dir);
/// "%ds ago", "%dm ago", "%dh ago" or "%dd ago" of the time from `created` to `now`.
std::string FormatTimeAgo(const base::Time& created, std::chrono::system_clock::time_point now);
/// "-" when inactive, "Active" without a rate, else the rate in B/s, KB/s or MB/s.
std::string FormatActivityRate(bool active, double bytes_per_second);

/// The table width for a terminal of `width` columns (0 or less when unknown): 90 unknown,
/// 60 to 90 otherwise.
int GetTableWidth(int width);

/// The plain table of `items` in their order, then its hints; the lines for no sessions when
/// empty. Ends with a line end. The attach hint names `plovet_name` (-s), when given, so that it
/// works wherever the list was asked for.
std::string RenderSessionsPlain(const std::vector<SessionItem>& items, int table_width,
                                std::chrono::system_clock::time_point now,
                                std::string_view plovet_name = {});

/// The lines printed when a plovet has no sessions.
inline constexpr std::string_view kNoSessionsText =
    "No active sessions found.\n\nTo create a new session:\n  plovet exec --tty /bin/bash\n"
    "  plovet exec <command>\n";

/// The selector: the rows with a cursor; enter or space chooses a row to attach to, "k" one to
/// kill, q, esc and ctrl+c leave.
class SessionSelectorModel final : public tui::Model {
 public:
  SessionSelectorModel(std::vector<SessionItem> sessions, int table_width,
                       std::chrono::system_clock::time_point now)
      : sessions_(std::move(sessions)), width_(table_width), now_(now) {}
  tui::Cmd Init() override { return {}; }
  tui::Cmd Update(const tui::Msg& msg) override;
  [[nodiscard]] std::string View() const override;

  [[nodiscard]] std::size_t cursor() const { return cursor_; }
  [[nodiscard]] const std::optional<SessionItem>& selected() const { return selected_; }
  [[nodiscard]] const std::optional<SessionItem>& kill_target() const { return kill_target_; }
  [[nodiscard]] bool quit() const { return quit_; }

 private:
  std::vector<SessionItem> sessions_;
  std::size_t cursor_ = 0;
  std::optional<SessionItem> selected_{};
  std::optional<SessionItem> kill_target_{};
  bool quit_ = false;
  int width_;
  std::chrono::system_clock::time_point now_;
};

}  // namespace plovet::commands
