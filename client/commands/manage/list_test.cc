// The list table for fixed data at a fixed width, and the listing's output forms.
#include "client/commands/manage/list.h"

#include <gtest/gtest.h>

#include "lib/base/timefmt.h"
#include "lib/tui/width.h"
#include "sdk/plovet.h"

namespace plovet::commands {
namespace {

using namespace std::chrono_literals;

std::shared_ptr<plovets::Plovet> Make(std::string name, std::string status, std::string url,
                                      std::chrono::system_clock::time_point created) {
  auto p = std::make_shared<plovets::Plovet>(std::move(name), nullptr);
  p->Status = std::move(status);
  p->URL = std::move(url);
  p->CreatedAt = base::Time::Utc(created);
  return p;
}

TEST(RenderPlovetList, GoldenTableWithWideCharactersAndAnEscapeInAName) {
  const auto now = std::chrono::system_clock::time_point(1700000000s);
  plovets::ListResult result;
  auto web = Make("web", "running", "https://web.example.test", now - 90s);
  web->URLSettings = plovets::URLSettings{.Auth = "public"};
  web->LastRunningAt = base::Time::Utc(now - 10s);
  auto db = Make("データ", "warm", "http://db.example.test", now - 25h);
  db->LastRunningAt = base::Time::Utc(now - 3h);
  auto evil = Make("x\x1b]8;;http://evil\x1b\\y", "Cold", "", now - 49h);
  result.Plovets = {web, db, evil};
  result.Org = plovets::OrgInfo{
      .Name = "Acme Inc", .Running = 1, .Warm = 1, .Cold = 1, .RunningLimit = 5, .WarmLimit = 3};
  const config::Organization org{.name = "default-acme", .url = "unix:"};

  const std::string got = RenderPlovetList(org, result, 72, tui::Renderer{}, false, now);
  // Narrower than the cells want: the widest columns give way and their cells wrap. The
  // hyperlink's own escape sequences take no room.
  const std::string want =
      "\n  Acme Inc: 1 / 5 running 1 / 3 warm (3 total)\n"
      "┌───────────────┬─────────┬────────────────┬────────────┬──────────────┐\n"
      "│     NAME      │ STATUS  │      URL       │  CREATED   │ LAST RUNNING │\n"
      "├───────────────┼─────────┼────────────────┼────────────┼──────────────┤\n"
      "│ web           │ running │ 🌐             │     1m ago │              │\n"
      "│               │         │ \x1b]8;;https://web.example.test\x1b\\web.example.te │"
      "            │              │\n"
      "│               │         │ st\x1b]8;;\x1b\\             │            │              │\n"
      "│ データ        │ warm    │    \x1b]8;;http://db.example.test\x1b\\db.example. │"
      "  1 day ago │       3h ago │\n"
      "│               │         │ test\x1b]8;;\x1b\\           │            │              │\n"
      "│ x]8;;http://e │ Cold    │    \x1b]8;;\x1b\\\x1b]8;;\x1b\\            │ 2 days ago │"
      "              │\n"
      "│ vil\\y         │         │                │            │              │\n"
      "└───────────────┴─────────┴────────────────┴────────────┴──────────────┘\n";
  // Exact width on every line, escape sequences not counted, wide characters counted twice.
  std::size_t pos = got.find("┌");
  ASSERT_NE(pos, std::string::npos) << got;
  while (pos < got.size()) {
    const std::size_t nl = got.find('\n', pos);
    EXPECT_EQ(tui::StringWidth(got.substr(pos, nl - pos)), 72) << got.substr(pos, nl - pos);
    pos = nl + 1;
  }
  // No escape sequence but the links this program built; the name's own one was removed.
  EXPECT_EQ(got.find("evil\x1b"), std::string::npos);
  EXPECT_EQ(got, want) << got;
}

TEST(RenderPlovetList, CountsStatusesWithoutOrganisationInfo) {
  const auto now = std::chrono::system_clock::time_point(1700000000s);
  plovets::ListResult result;
  result.Plovets = {Make("a", "Running", "", now), Make("b", "cold", "", now),
                    Make("c", "weird", "", now)};
  const config::Organization org{.name = "acme", .url = "https://api.example.test"};
  const std::string got = RenderPlovetList(org, result, 80, tui::Renderer{}, true, now);
  EXPECT_EQ(got.substr(0, got.find('\n', 1) + 1),
            "\n  \x1b[96macme\x1b[0m: 1 / 3 running 0 / 3 warm (2 total)\n");
  EXPECT_NE(got.find("Running"), std::string::npos);
}

}  // namespace
}  // namespace plovet::commands
