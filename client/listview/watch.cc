// The live list view: stream lines, the reader task and the full-screen model.
#include "client/listview/watch.h"

#include <unistd.h>

#include <algorithm>
#include <initializer_list>
#include <limits>

#include <fmt/format.h>

#include "client/format/format.h"
#include "client/listview/times.h"
#include "lib/base/json.h"
#include "lib/base/time_since.h"
#include "lib/tui/style.h"
#include "lib/tui/table.h"
#include "lib/tui/terminal.h"
#include "lib/tui/visible.h"

namespace plovet::listview {
namespace {

std::optional<std::string> OptString(const base::Json& obj, const char* key, bool* bad) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    *bad = true;
    return std::nullopt;
  }
  return it->get<std::string>();
}

std::int64_t Int(const base::Json& obj, const char* key, bool* bad) {
  auto it = obj.find(key);
  if (it == obj.end() || it->is_null()) return 0;
  if (!it->is_number_integer()) {
    *bad = true;
    return 0;
  }
  return it->get<std::int64_t>();
}

base::Time ParseTime(const std::optional<std::string>& text) {
  if (!text || text->empty()) return {};
  auto t = base::ParseRFC3339(*text);
  return t.ok() ? *t : base::Time{};
}

int Rank(const std::string& status) {
  if (status == "running") return 0;
  if (status == "warm") return 1;
  if (status == "cold") return 2;
  return 3;
}

tui::Style Fg(int light, int dark) {
  return tui::Style().Foreground(tui::Adaptive(light, dark));
}

// The counts come from the service and may be anything; their sum stops at the type's bounds.
std::int64_t SaturatingSum(std::initializer_list<std::int64_t> counts) {
  std::int64_t sum = 0;
  for (std::int64_t c : counts) {
    if (__builtin_add_overflow(sum, c, &sum)) {
      sum = c > 0 ? std::numeric_limits<std::int64_t>::max()
                  : std::numeric_limits<std::int64_t>::min();
    }
  }
  return sum;
}

tui::Style StatusStyle(const std::string& status) {
  if (status == "running") return Fg(34, 82);
  if (status == "warm") return Fg(178, 220);
  if (status == "cold") return Fg(27, 117);
  return Fg(240, 245);
}

}  // namespace

std::optional<WatchPlovet> ParseWatchLine(std::string_view line) {
  auto j = base::JsonParse(line);
  if (!j.ok() || !j->is_object() || j->contains("type")) return std::nullopt;
  bool bad = false;
  WatchPlovet p;
  p.name = OptString(*j, "name", &bad).value_or("");
  p.status = OptString(*j, "status", &bad).value_or("");
  p.last_running = OptString(*j, "last_running_at", &bad);
  p.last_warming = OptString(*j, "last_warming_at", &bad);
  if (auto it = j->find("org"); it != j->end() && !it->is_null()) {
    if (!it->is_object()) return std::nullopt;
    WatchOrgInfo o;
    o.name = OptString(*it, "name", &bad).value_or("");
    o.running = Int(*it, "running", &bad);
    o.warm = Int(*it, "warm", &bad);
    o.cold = Int(*it, "cold", &bad);
    o.running_limit = Int(*it, "running_limit", &bad);
    o.warm_limit = Int(*it, "warm_limit", &bad);
    p.org = o;
  }
  if (bad || p.name.empty()) return std::nullopt;
  return p;
}

void ReadPlovetStream(const base::Context& ctx, const StreamRequest& sr, MsgQueue& queue) {
  struct Closer {
    MsgQueue& q;
    ~Closer() { q.Close(); }
  } closer{queue};
  auto post = [&](tui::Msg m) {
    if (ctx.Err()) return;
    (void)queue.Send(ctx, std::move(m));
  };
  net::Request req;
  req.method = "GET";
  req.url = sr.url;
  req.stream = true;
  req.headers.Set("Accept", "application/x-ndjson");
  if (!sr.token.empty()) req.headers.Set("Authorization", "Bearer " + sr.token);
  auto res = sr.client->Do(ctx, std::move(req));
  if (!res.ok()) {
    post(StreamErrMsg{res.error()});
    return;
  }
  struct BodyCloser {
    net::BodyReader* body;
    ~BodyCloser() {
      if (body != nullptr) body->Close();
    }
  } body_closer{res->stream.get()};
  if (res->status != 200) {
    post(StreamErrMsg{base::Errorf("unexpected status {}", res->status)});
    return;
  }
  if (!res->stream) return;
  std::string buf;
  std::vector<char> chunk(16384);
  auto handle_line = [&](std::string line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) return;
    if (auto p = ParseWatchLine(line)) post(PlovetUpdateMsg{std::move(*p)});
  };
  for (;;) {
    auto n = res->stream->Read(ctx, chunk);
    if (!n.ok()) {
      if (base::Is(n.error(), base::kEOF)) {
        if (!buf.empty()) handle_line(std::move(buf));
        return;
      }
      post(StreamErrMsg{n.error()});
      return;
    }
    buf.append(chunk.data(), *n);
    std::size_t start = 0;
    for (std::size_t nl; (nl = buf.find('\n', start)) != std::string::npos; start = nl + 1) {
      if (nl - start + 1 > kMaxLineBytes) {
        post(StreamErrMsg{base::New("stream line too long")});
        return;
      }
      handle_line(buf.substr(start, nl - start));
      if (ctx.Err()) return;
    }
    buf.erase(0, start);
    // A line without its end that is already at the limit can never fit.
    if (buf.size() >= kMaxLineBytes) {
      post(StreamErrMsg{base::New("stream line too long")});
      return;
    }
  }
}

WatchModel::WatchModel(std::string org_display, std::shared_ptr<MsgQueue> queue,
                       std::function<void()> cancel, WatchViewOptions options)
    : org_display_(std::move(org_display)),
      queue_(std::move(queue)),
      cancel_(std::move(cancel)),
      options_(std::move(options)) {}

std::chrono::system_clock::time_point WatchModel::Now() const {
  return options_.now ? options_.now() : std::chrono::system_clock::now();
}

tui::Cmd WatchModel::WaitForMsg() const {
  std::shared_ptr<MsgQueue> q = queue_;
  return tui::Run([q]() -> tui::Msg {
    auto m = q->Recv(base::Context::Background());
    if (!m.ok()) return StreamDoneMsg{};
    return std::move(*m);
  });
}

tui::Cmd WatchModel::TickCmd() const {
  return tui::Tick(options_.tick,
                   [](base::Clock::time_point) -> tui::Msg { return WatchTickMsg{}; });
}

tui::Cmd WatchModel::Init() {
  return tui::Batch({WaitForMsg(), TickCmd()});
}

tui::Cmd WatchModel::Update(const tui::Msg& msg) {
  if (const auto* k = msg.As<tui::KeyMsg>()) {
    const std::string key = k->key.String();
    if (key == "q" || key == "esc" || key == "ctrl+c") {
      if (cancel_) cancel_();
      return tui::Quit();
    }
    return {};
  }
  if (msg.As<StreamDoneMsg>() != nullptr) return tui::Quit();
  if (const auto* ws = msg.As<tui::WindowSizeMsg>()) {
    width_ = ws->width;
    height_ = ws->height;
    return {};
  }
  if (const auto* e = msg.As<StreamErrMsg>()) {
    err_ = e->err;
    return tui::Quit();
  }
  if (msg.As<WatchTickMsg>() != nullptr) {
    const auto now = Now();
    for (auto it = pending_.begin(); it != pending_.end();) {
      auto shown = plovets_.find(it->first);
      if (shown == plovets_.end() || now - shown->second.status_since >= options_.hold) {
        const WatchPlovet line = it->second;
        it = pending_.erase(it);
        ApplyUpdate(line, now);
      } else {
        ++it;
      }
    }
    return TickCmd();
  }
  if (const auto* u = msg.As<PlovetUpdateMsg>()) {
    loaded_ = true;
    const auto now = Now();
    const WatchPlovet& line = u->plovet;
    if (line.org) {
      if (org_display_.empty() && !line.org->name.empty()) org_display_ = line.org->name;
      agg_running_ = line.org->running;
      agg_warm_ = line.org->warm;
      agg_cold_ = line.org->cold;
      agg_running_limit_ = line.org->running_limit;
      agg_warm_limit_ = line.org->warm_limit;
    }
    auto shown = plovets_.find(line.name);
    if (shown != plovets_.end() && line.status != shown->second.line.status &&
        now - shown->second.status_since < options_.hold) {
      pending_[line.name] = line;
    } else {
      // The newest word wins: a change parked earlier is older than this line, so it must not
      // be applied after it.
      pending_.erase(line.name);
      ApplyUpdate(line, now);
    }
    return WaitForMsg();
  }
  return {};
}

void WatchModel::ApplyUpdate(const WatchPlovet& line, std::chrono::system_clock::time_point now) {
  PlovetState st;
  st.line = line;
  st.last_running_at = ParseTime(line.last_running);
  st.last_warming_at = ParseTime(line.last_warming);
  st.status_since = now;
  auto it = plovets_.find(line.name);
  if (it != plovets_.end() && it->second.line.status == line.status) {
    st.status_since = it->second.status_since;
  }
  plovets_[line.name] = std::move(st);
  Resort();
}

void WatchModel::Resort() {
  sorted_.clear();
  for (const auto& [name, st] : plovets_)
    sorted_.push_back(st);
  std::stable_sort(sorted_.begin(), sorted_.end(), [](const PlovetState& a, const PlovetState& b) {
    const int ra = Rank(a.line.status), rb = Rank(b.line.status);
    if (ra != rb) return ra < rb;
    return a.line.name < b.line.name;
  });
}

std::string WatchModel::View() const {
  if (err_) return fmt::format("Error: {}\n", tui::StripControls(err_.Message()));
  const auto now = Now();
  const auto ms =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  const auto& frames = format::SpinnerFrames();
  const std::string& frame = frames[static_cast<std::size_t>((ms / 80) % 10) % frames.size()];
  const tui::Renderer& r = options_.renderer;
  const std::string org = tui::StripControls(org_display_);
  std::string out = fmt::format(
      "\n  {} {}: {}{} {}{} {}\n", frame, options_.color ? "\x1b[96m" + org + "\x1b[0m" : org,
      Fg(34, 82).Render(std::to_string(agg_running_), r),
      Fg(240, 245).Render(fmt::format(" / {} running", agg_running_limit_), r),
      Fg(178, 220).Render(std::to_string(agg_warm_), r),
      Fg(240, 245).Render(fmt::format(" / {} warm", agg_warm_limit_), r),
      Fg(240, 245).Render(
          fmt::format("({} total)", SaturatingSum({agg_running_, agg_warm_, agg_cold_})), r));
  if (!loaded_) return out + "  Loading...\n";

  const std::size_t n = sorted_.size();
  std::size_t shown = n;
  std::size_t hidden = 0;
  if (height_ >= 1) {
    const std::size_t room = static_cast<std::size_t>(std::max(1, height_ - 6));
    if (n > room) {
      shown = room - 1;
      hidden = n - shown;
    }
  }
  tui::Table table;
  table.Border(tui::NormalBorder())
      .BorderStyle(Fg(240, 238))
      .Headers({"NAME", "STATUS", "LAST RUNNING"})
      .ColumnWidth(1, 22)
      .ColumnWidth(2, 14);
  int width = options_.table_width ? options_.table_width() : 0;
  if (width < 1) width = 80;
  table.Width(width);
  std::vector<std::string> statuses;
  for (std::size_t i = 0; i < shown; ++i) {
    const PlovetState& p = sorted_[i];
    const std::string& s = p.line.status;
    std::string status = s;
    if (s == "warm" && !p.last_warming_at.IsZero()) {
      status = fmt::format("warm ({})", FormatTimerMinutes(base::Since(p.last_warming_at, now)));
    } else if (s == "running" && !p.last_running_at.IsZero()) {
      status = fmt::format("running ({})", FormatTimer(base::Since(p.last_running_at, now)));
    }
    std::string last;
    if (!p.last_running_at.IsZero()) {
      last = s == "running" ? "<1 min" : FormatLastRunning(p.last_running_at, now);
    }
    statuses.push_back(s);
    table.Row({tui::StripControls(p.line.name), tui::StripControls(status), last});
  }
  table.Styles([&statuses](int row, int col) {
    if (row == tui::Table::kHeaderRow) {
      return Fg(27, 117).Bold().AlignHorizontal(tui::Align::kCenter);
    }
    if (col == 0) return Fg(34, 82);
    if (col == 1) return StatusStyle(statuses[static_cast<std::size_t>(row)]);
    return Fg(240, 245).AlignHorizontal(tui::Align::kRight);
  });
  std::string rendered = table.Render(r);
  if (!rendered.empty() && rendered.back() == '\n') rendered.pop_back();
  out += rendered;
  if (hidden > 0) out += fmt::format("\n  ... and {} more", hidden);
  return out;
}

}  // namespace plovet::listview
