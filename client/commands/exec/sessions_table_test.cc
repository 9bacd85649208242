#include "client/commands/exec/sessions_table.h"

#include <gtest/gtest.h>

#include "client/commands/exec/sessions.h"
#include "lib/tui/key.h"
#include "lib/tui/renderer.h"

namespace plovet::commands {
namespace {

using std::chrono::seconds;
using Clock = std::chrono::system_clock;

const Clock::time_point kNow = Clock::time_point(seconds(1'800'000'000));

base::Time Ago(Clock::duration d) {
  return base::Time::Utc(kNow - d);
}

TEST(SessionCells, FormatCommandsDirectoriesTimesAndRates) {
  struct Case {
    std::string got;
    std::string want;
  };
  const std::vector<Case> cases = {
      {FormatCommandForDisplay("/usr/local/bin/node   server.js"), "node server.js"},
      {FormatCommandForDisplay("  "), ""},
      {FormatCommandForDisplay("///"), "/"},
      {FormatCommandForDisplay("bin/ "), "bin"},
      {FormatCommandForDisplay("python3 -m http.server 8080"), "python3 -m http.serve..."},
      {FormatCommandForDisplay("echo \x1b]0;evil\x07hi"), "echo ]0;evilhi"},
      // A cut that would split "é" (two bytes at 20 and 21) stops before it.
      {FormatCommandForDisplay("abcdefghijklmnopqrst\xc3\xa9xyzw"), "abcdefghijklmnopqrst..."},
      {FormatWorkdir("/home/plovet"), "~"},
      {FormatWorkdir("/home/plovet/src"), "~/src"},
      {FormatWorkdir("/home/plovetx"), "/home/plovetx"},
      {FormatWorkdir("/srv/applications/production/current/web"), "/srv/applica/.../n/current/web"},
      {FormatTimeAgo(Ago(std::chrono::milliseconds(59'900)), kNow), "59s ago"},
      {FormatTimeAgo(Ago(std::chrono::minutes(90)), kNow), "1h ago"},
      {FormatTimeAgo(Ago(std::chrono::minutes(59)), kNow), "59m ago"},
      {FormatTimeAgo(Ago(std::chrono::hours(50)), kNow), "2d ago"},
      // A start the clock cannot hold (the service's zero time) is as long ago as it can show.
      {FormatTimeAgo(base::Time{}, kNow), "106751d ago"},
      {FormatActivityRate(false, 5000), "-"},
      {FormatActivityRate(true, 0), "Active"},
      {FormatActivityRate(true, 512.5), "512 B/s"},
      {FormatActivityRate(true, 2048), "2.0 KB/s"},
      {FormatActivityRate(true, 3.5 * 1048576), "3.5 MB/s"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.got, c.want);
  EXPECT_EQ(FormatWorkdir("/srv/applications/production/current/web").size(), 30U);
  for (auto [in, want] :
       std::vector<std::pair<int, int>>{{0, 90}, {-3, 90}, {50, 60}, {75, 75}, {120, 90}}) {
    EXPECT_EQ(GetTableWidth(in), want) << in;
  }
}

std::vector<SessionItem> Items() {
  return {
      {.ID = "10",
       .Command = "/usr/bin/node server.js",
       .Workdir = "/home/plovet/app",
       .Created = Ago(seconds(30)),
       .BytesPerSecond = 2048,
       .IsActive = true},
      {.ID = "9",
       .Command = "bash",
       .Workdir = "/home/plovet",
       .Created = Ago(std::chrono::hours(3))},
      {.ID = "100",
       .Command = "sleep 100",
       .Workdir = "/tmp",
       .Created = Ago(std::chrono::hours(50)),
       .IsActive = true},
  };
}

// The plain table keeps the service's order; golden output for a fixed clock and width.
TEST(SessionsPlain, RendersTheTableAndHints) {
  tui::SetDefaultRenderer(tui::Renderer{.profile = tui::ColorProfile::kNone});
  EXPECT_EQ(RenderSessionsPlain(Items(), 60, kNow),
            "ID      Command           Workdir    Started    Activity    \n"
            "────────────────────────────────────────────────────────────\n"
            "10      node server.js    ~/app      30s ago    2.0 KB/s    \n"
            "9       bash              ~          3h ago     -           \n"
            "100     sleep 100         /tmp       2d ago     Active      \n"
            "\n"
            "To attach to a session:\n"
            "  plovet attach <session_id>\n"
            "\n"
            "To create a new session:\n"
            "  plovet exec --tty /bin/bash\n");
  EXPECT_EQ(RenderSessionsPlain({}, 60, kNow), kNoSessionsText);
}

tui::Msg KeyOf(std::string_view bytes) {
  tui::KeyDecoder d;
  auto keys = d.Feed(bytes);
  if (keys.empty()) keys = d.Flush(tui::FlushAt::kTimeout);
  return tui::KeyMsg{keys.at(0)};
}

TEST(SessionSelectorModel, MovesChoosesAndDrawsTheCursorRow) {
  tui::SetDefaultRenderer(tui::Renderer{.profile = tui::ColorProfile::kNone});
  auto items = Items();
  SortSessionItemsByID(items);
  ASSERT_EQ(items[0].ID, "10");
  ASSERT_EQ(items[1].ID, "100");
  ASSERT_EQ(items[2].ID, "9");
  SessionSelectorModel m(items, 90, kNow);
  EXPECT_FALSE(m.Init());
  m.Update(KeyOf("\x1b[Z"));  // shift+tab on the first row wraps to the last
  EXPECT_EQ(m.cursor(), 2U);
  m.Update(KeyOf("\x1b[B"));  // down stops at the last row
  EXPECT_EQ(m.cursor(), 2U);
  m.Update(KeyOf("\t"));  // tab wraps to the first
  EXPECT_EQ(m.cursor(), 0U);
  m.Update(KeyOf("\x1b[A"));  // up stops at the first
  m.Update(KeyOf("x"));       // other keys change nothing
  m.Update(KeyOf("\x1b[B"));
  EXPECT_EQ(m.cursor(), 1U);
  const std::string view = m.View();
  // The marker is on the row of session 100 and on no other.
  std::size_t marked = 0;
  for (std::size_t at = 0, end = 0; at < view.size(); at = end + 1) {
    end = view.find('\n', at);
    if (end == std::string::npos) end = view.size();
    const std::string line = view.substr(at, end - at);
    if (line.find("→") == std::string::npos) continue;
    ++marked;
    EXPECT_NE(line.find(" 100 "), std::string::npos) << line;
  }
  EXPECT_EQ(marked, 1U) << view;
  EXPECT_NE(view.find("● Active"), std::string::npos);
  EXPECT_NE(view.find("○ Idle"), std::string::npos);
  EXPECT_NE(view.find("↑/↓ navigate • tab cycle • enter attach • k kill • q/esc cancel"),
            std::string::npos);

  SessionSelectorModel kill = m;
  EXPECT_TRUE(kill.Update(KeyOf("k")));
  ASSERT_TRUE(kill.kill_target());
  EXPECT_EQ(kill.kill_target()->ID, "100");
  EXPECT_EQ(kill.View().find("navigate"), std::string::npos);

  SessionSelectorModel enter = m;
  EXPECT_TRUE(enter.Update(KeyOf("\r")));
  ASSERT_TRUE(enter.selected());
  EXPECT_EQ(enter.selected()->ID, "100");
  EXPECT_EQ(enter.View().find("→"), std::string::npos);

  for (std::string_view quit : {"q", "\x03"}) {
    SessionSelectorModel q = m;
    EXPECT_TRUE(q.Update(KeyOf(quit)));
    EXPECT_TRUE(q.quit());
    EXPECT_FALSE(q.selected());
  }
}

TEST(ChooseSession, PrefersTheIDThenTheOldestCommandMatch) {
  const std::vector<SessionItem> items = {
      {.ID = "1", .Command = "node a.js", .Created = Ago(seconds(10))},
      {.ID = "2", .Command = "node b.js", .Created = Ago(seconds(50))},
      {.ID = "node", .Command = "bash", .Created = Ago(seconds(5))},
  };
  std::size_t matches = 9;
  const SessionItem* s = ChooseSession(items, "node", kNow, &matches);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ID, "node");
  EXPECT_EQ(matches, 0U);
  s = ChooseSession(items, "node ", kNow, &matches);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->ID, "2");
  EXPECT_EQ(matches, 2U);
  EXPECT_EQ(ChooseSession(items, "Node", kNow, &matches), nullptr);
  EXPECT_EQ(matches, 0U);
}

TEST(SessionKillURL, EscapesSegmentsAndSortsTheQuery) {
  auto url = SessionKillURL("https://api.test/base/?zone=b", "box", "5", "INT", "5s");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(*url, "https://api.test/v1/plovets/box/exec/5/kill?signal=INT&timeout=5s&zone=b");
  url = SessionKillURL("https://api.test", "box", "a/b?c#d", "TERM", "10s");
  ASSERT_TRUE(url.ok());
  EXPECT_EQ(*url,
            "https://api.test/v1/plovets/box/exec/a%2Fb%3Fc%23d/kill?signal=TERM&timeout=10s");
  EXPECT_FALSE(SessionKillURL("https://api.test", "box", "..", "TERM", "10s").ok());
}

}  // namespace
}  // namespace plovet::commands
