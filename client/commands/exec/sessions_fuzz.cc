// Fuzz target for the sessions list: a listing body of arbitrary bytes through the parser and on
// to the plain table and the selector that show it. Nothing may crash; every object of the
// list becomes one session, and no control character of the service's text reaches the screen
// but those the table draws with.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "client/commands/exec/sessions_table.h"
#include "lib/base/json.h"
#include "lib/tui/style_controls_check.h"
#include "sdk/session_list.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plovet::commands;  // NOLINT(google-build-using-namespace)
  using plovet::tui::testing::OnlyStyleControls;
  const std::string_view body(reinterpret_cast<const char*>(data), size);
  auto sessions = plovet::plovets::ParseSessionList(body);
  if (!sessions.ok()) return 0;

  // Every object of a "sessions" array is a session.
  std::size_t objects = 0;
  if (auto j = plovet::base::JsonParse(body); j.ok() && j->is_object()) {
    if (auto it = j->find("sessions"); it != j->end() && it->is_array()) {
      for (const auto& item : *it)
        objects += item.is_object() ? 1 : 0;
    }
  }
  if (sessions->size() != objects) std::abort();

  std::vector<SessionItem> items = SessionItemsFrom(*sessions);
  SortSessionItemsByID(items);
  const auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  for (const SessionItem& s : items) {
    if (FormatCommandForDisplay(s.Command).size() > 24) std::abort();
    (void)FormatWorkdir(s.Workdir);
    (void)FormatActivityRate(s.IsActive, s.BytesPerSecond);
  }
  for (int width : {0, 60, 90}) {
    const std::string plain = RenderSessionsPlain(items, GetTableWidth(width), now);
    if (!OnlyStyleControls(plain)) std::abort();
  }
  SessionSelectorModel selector(items, 80, now);
  if (!OnlyStyleControls(selector.View())) std::abort();
  return 0;
}
