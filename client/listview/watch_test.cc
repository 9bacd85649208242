// The live list view: stream lines, the model's hold and ordering, the view, and the reader
// against the stand-in over loopback.
#include "client/listview/watch.h"

#include <limits>
#include <thread>

#include <gtest/gtest.h>

#include "lib/tui/key.h"
#include "lib/tui/width.h"
#include "testing/fakeservice/fake_service.h"

namespace plovet::listview {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::system_clock;

WatchPlovet Line(std::string name, std::string status) {
  return WatchPlovet{.name = std::move(name), .status = std::move(status)};
}

struct ModelHarness {
  Clock::time_point now = Clock::time_point(1700000000s);
  std::shared_ptr<MsgQueue> queue = std::make_shared<MsgQueue>(64);
  bool cancelled = false;
  WatchModel model{"acme", queue, [this] { cancelled = true; }, Options()};

  WatchViewOptions Options() {
    WatchViewOptions o;
    o.now = [this] {
      return now;
    };
    o.table_width = [] {
      return 60;
    };
    return o;
  }
  void Send(const WatchPlovet& p) { model.Update(PlovetUpdateMsg{p}); }
  void Tick() { model.Update(WatchTickMsg{}); }
  std::string Shown(const std::string& name) {
    for (const auto& s : model.Sorted()) {
      if (s.line.name == name) return s.line.status;
    }
    return "";
  }
};

TEST(ParseWatchLine, SkipsEventsAndLinesThatAreNoPlovet) {
  EXPECT_FALSE(ParseWatchLine("not json"));
  EXPECT_FALSE(ParseWatchLine("[1]"));
  EXPECT_FALSE(ParseWatchLine(R"({"type":"heartbeat","name":"x"})"));
  EXPECT_FALSE(ParseWatchLine(R"({"status":"warm"})"));
  EXPECT_FALSE(ParseWatchLine(R"({"name":5})"));
  auto p = ParseWatchLine(
      R"({"name":"web","status":"warm","org":{"name":"acme","running":1,"warm":2,"cold":3,)"
      R"("running_limit":4,"warm_limit":5},"last_warming_at":"2024-01-01T00:00:00Z"})");
  ASSERT_TRUE(p);
  EXPECT_EQ(p->name, "web");
  ASSERT_TRUE(p->org);
  EXPECT_EQ(p->org->warm_limit, 5);
  EXPECT_EQ(p->last_warming, "2024-01-01T00:00:00Z");
}

TEST(WatchModel, HoldsAChangeForASecondThenAppliesItOnATick) {
  ModelHarness h;
  h.Send(Line("web", "running"));
  h.now += 300ms;
  h.Send(Line("web", "warm"));
  EXPECT_EQ(h.Shown("web"), "running");
  h.Tick();
  EXPECT_EQ(h.Shown("web"), "running");
  h.now += 700ms;
  h.Tick();
  EXPECT_EQ(h.Shown("web"), "warm");
  EXPECT_TRUE(h.model.Pending().empty());
}

TEST(WatchModel, ALineAppliedAtOnceDropsTheOlderParkedChange) {
  ModelHarness h;
  h.Send(Line("web", "running"));
  h.now += 200ms;
  h.Send(Line("web", "warm"));  // parked
  h.now += 100ms;
  h.Send(Line("web", "cold"));  // replaces the parked one
  EXPECT_EQ(h.model.Pending().at("web").status, "cold");
  h.now += 100ms;
  h.Send(Line("web", "running"));  // same as shown: applied at once, the service's latest word
  EXPECT_TRUE(h.model.Pending().empty());
  h.now += 2s;
  h.Tick();
  EXPECT_EQ(h.Shown("web"), "running");
  // The repeated status kept its start time.
  EXPECT_EQ(h.model.Sorted()[0].status_since, Clock::time_point(1700000000s));
}

TEST(WatchModel, SortsByStatusRankThenName) {
  ModelHarness h;
  for (auto [n, s] : std::vector<std::pair<std::string, std::string>>{
           {"b", "cold"}, {"a", "Running"}, {"c", "warm"}, {"d", "running"}, {"e", "running"}}) {
    h.Send(Line(n, s));
  }
  std::vector<std::string> order;
  for (const auto& s : h.model.Sorted())
    order.push_back(s.line.name);
  EXPECT_EQ(order, (std::vector<std::string>{"d", "e", "c", "b", "a"}));
}

TEST(WatchModel, ViewShowsLoadingThenRowsAndCountsHiddenOnes) {
  ModelHarness h;
  EXPECT_NE(h.model.View().find("  Loading...\n"), std::string::npos);
  auto line = Line("web", "running");
  line.last_running = "2023-11-14T21:11:15Z";  // 3725 s before now
  line.org = WatchOrgInfo{.name = "x", .running = 1, .running_limit = 5, .warm_limit = 3};
  h.Send(line);
  const std::string view = h.model.View();
  EXPECT_NE(view.find("acme: 1 / 5 running 0 / 3 warm (1 total)"), std::string::npos) << view;
  EXPECT_NE(view.find("running (1h2m)"), std::string::npos) << view;
  EXPECT_NE(view.find("<1 min"), std::string::npos) << view;
  // Every table line is the table width.
  std::size_t start = view.find("┌");
  std::string table = view.substr(start);
  std::size_t pos = 0;
  while (pos < table.size()) {
    std::size_t nl = table.find('\n', pos);
    if (nl == std::string::npos) nl = table.size();
    EXPECT_EQ(tui::StringWidth(table.substr(pos, nl - pos)), 60) << table.substr(pos, nl - pos);
    pos = nl + 1;
  }

  for (int i = 0; i < 19; ++i)
    h.Send(Line("p" + std::to_string(i), "cold"));
  h.model.Update(tui::WindowSizeMsg{.width = 60, .height = 10});
  const std::string small = h.model.View();
  EXPECT_NE(small.find("\n  ... and 17 more"), std::string::npos) << small;
  h.model.Update(tui::WindowSizeMsg{.width = 60, .height = 7});
  EXPECT_NE(h.model.View().find("... and 20 more"), std::string::npos);
}

// Counts are the service's numbers: a total beyond what they hold stops at the bound.
TEST(WatchModel, ViewTotalOfHugeCountsStopsAtTheBound) {
  ModelHarness h;
  auto line = Line("web", "running");
  line.org =
      WatchOrgInfo{.running = std::numeric_limits<std::int64_t>::max(), .warm = 2, .cold = 1};
  h.Send(line);
  EXPECT_NE(h.model.View().find("(9223372036854775807 total)"), std::string::npos)
      << h.model.View();
  line.org = WatchOrgInfo{.running = std::numeric_limits<std::int64_t>::min(), .warm = -1};
  h.Send(line);
  EXPECT_NE(h.model.View().find("(-9223372036854775808 total)"), std::string::npos)
      << h.model.View();
}

// A time the clock cannot hold shows as the longest time, not an overflowed one.
TEST(WatchModel, ViewOfATimeFarInThePastStaysPositive) {
  ModelHarness h;
  auto line = Line("web", "running");
  line.last_running = "0001-01-01T00:00:01Z";
  h.Send(line);
  EXPECT_NE(h.model.View().find("(106751d23h47m)"), std::string::npos) << h.model.View();
}

TEST(WatchModel, KeysQuitAndCancelTheStream) {
  for (const char* key : {"q", "\x1b", "\x03"}) {
    ModelHarness h;
    tui::KeyDecoder dec;
    auto keys = dec.Feed(key);
    auto flushed = dec.Flush(tui::FlushAt::kEnd);
    keys.insert(keys.end(), flushed.begin(), flushed.end());
    ASSERT_EQ(keys.size(), 1u) << key;
    h.model.Update(tui::KeyMsg{keys[0]});
    EXPECT_TRUE(h.cancelled) << key;
  }
}

TEST(ReadPlovetStream, PostsPlovetLinesAndEndsOnTheStreamsEnd) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  fakeservice::Response res;
  res.chunked = true;
  res.chunks = {{.data = "{\"type\":\"hello\"}\n{\"name\":\"a\",\"status\":\"warm\"}\r\n"},
                {.data = "garbage\n\n{\"name\":\"b\",\"sta"},
                {.data = "tus\":\"cold\"}"}};
  svc.PushResponse("GET", "/v1/plovets", res);
  MsgQueue queue(64);
  ReadPlovetStream(base::Context::Background(),
                   {.url = svc.BaseURL() + "/v1/plovets?prefix=a+b",
                    .token = "tok",
                    .client = std::make_shared<net::HttpClient>()},
                   queue);
  std::vector<std::string> names;
  while (auto m = queue.TryRecv()) {
    const auto* u = m->As<PlovetUpdateMsg>();
    ASSERT_NE(u, nullptr);
    names.push_back(u->plovet.name);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b"}));
  auto reqs = svc.Requests();
  ASSERT_EQ(reqs.size(), 1u);
  EXPECT_EQ(reqs[0].Header("Accept"), "application/x-ndjson");
  EXPECT_EQ(reqs[0].Header("Authorization"), "Bearer tok");
}

TEST(ReadPlovetStream, ReportsBadStatusesAndOverlongLines) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  svc.PushResponse("GET", "/v1/plovets", fakeservice::JSONResponse(503, "{}"));
  fakeservice::Response longline;
  longline.chunked = true;
  longline.chunks = {{.data = std::string(kMaxLineBytes - 1, 'x') + "\n"},
                     {.data = std::string(kMaxLineBytes, 'y') + "\n"}};
  svc.PushResponse("GET", "/v1/plovets", longline);
  for (const char* want : {"unexpected status 503", "stream line too long"}) {
    MsgQueue queue(64);
    ReadPlovetStream(base::Context::Background(),
                     {.url = svc.BaseURL() + "/v1/plovets",
                      .token = "tok",
                      .client = std::make_shared<net::HttpClient>()},
                     queue);
    auto m = queue.TryRecv();
    ASSERT_TRUE(m) << want;
    const auto* e = m->As<StreamErrMsg>();
    ASSERT_NE(e, nullptr) << want;
    EXPECT_EQ(e->err.Message(), want);
  }
}

TEST(ReadPlovetStream, EndsQuietlyWhenCancelled) {
  fakeservice::FakeService svc;
  ASSERT_FALSE(svc.Start());
  auto release = std::make_shared<base::Event>();
  fakeservice::Response res;
  res.chunked = true;
  res.chunks = {{.data = "{\"name\":\"a\",\"status\":\"warm\"}\n"},
                {.data = "{\"name\":\"b\"}\n", .before = [release] {
                   release->WaitFor(10s);
                 }}};
  svc.PushResponse("GET", "/v1/plovets", res);
  auto [ctx, cancel] = base::WithCancel(base::Context::Background());
  MsgQueue queue(64);
  std::thread reader([&, c = ctx] {
    ReadPlovetStream(c,
                     {.url = svc.BaseURL() + "/v1/plovets",
                      .token = "tok",
                      .client = std::make_shared<net::HttpClient>()},
                     queue);
  });
  auto first = queue.Recv(base::Context::Background());
  ASSERT_TRUE(first.ok());
  cancel.Cancel();
  reader.join();
  release->Fire();
  // Nothing after the cancellation, and the queue is closed.
  auto rest = queue.Recv(base::Context::Background());
  EXPECT_FALSE(rest.ok());
}

}  // namespace
}  // namespace plovet::listview
