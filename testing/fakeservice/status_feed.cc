// The live status feed of the stand-in and its administration route.
#include "testing/fakeservice/status_feed.h"

#include <chrono>
#include <map>
#include <mutex>
#include <thread>

#include "lib/base/json.h"
#include "lib/base/timefmt.h"
#include "lib/base/url.h"

namespace plovet::fakeservice {
namespace {

constexpr auto kPoll = std::chrono::milliseconds(50);
constexpr int kPollsPerHeartbeat = 10;
constexpr std::size_t kMaxLines = 20000;

std::string Line(const base::Json& record, const base::Json& org) {
  base::Json line = base::Json::object();
  line["name"] = record.value("name", "");
  line["status"] = record.value("status", "");
  line["org"] = org;
  if (record.contains("last_running_at")) line["last_running_at"] = record["last_running_at"];
  if (record.contains("last_warming_at")) line["last_warming_at"] = record["last_warming_at"];
  return base::JsonDump(line) + "\n";
}

std::string Key(const base::Json& record) {
  return record.value("status", "") + "|" + record.value("last_running_at", "") + "|" +
         record.value("last_warming_at", "");
}

// What one connection of the feed has sent so far.
struct FeedCursor {
  std::mutex mu;
  std::map<std::string, std::string> sent;
};

}  // namespace

base::Json OrgCounts(const PlovetState& state) {
  return OrgCountsOf(state.Organization(), state.ListPlovets(""));
}

base::Json OrgCountsOf(const std::string& organization, const std::vector<base::Json>& plovets) {
  std::int64_t running = 0, warm = 0, cold = 0;
  for (const base::Json& p : plovets) {
    const std::string s = p.value("status", "");
    running += s == "running" ? 1 : 0;
    warm += s == "warm" ? 1 : 0;
    cold += s == "cold" || s == "created" ? 1 : 0;
  }
  base::Json org = base::Json::object();
  org["name"] = organization;
  org["running"] = running;
  org["warm"] = warm;
  org["cold"] = cold;
  org["running_limit"] = 10;
  org["warm_limit"] = 10;
  return org;
}

bool WantsStatusFeed(const Request& req) {
  return req.Header("Accept").value_or("").find("application/x-ndjson") != std::string::npos;
}

Response StatusFeed(const std::shared_ptr<PlovetState>& state, const Request& req) {
  const std::string prefix = base::ParseQuery(req.RawQuery()).values.Get("prefix");
  auto cursor = std::make_shared<FeedCursor>();
  Response res;
  res.status = 200;
  res.headers = {{"Content-Type", "application/x-ndjson"}};
  res.chunked = true;
  res.chunks.resize(kMaxLines);
  // Every chunk waits for the next change (or the heartbeat time) and writes what changed.
  for (Chunk& c : res.chunks) {
    c.make = [state, cursor, prefix]() {
      const std::lock_guard lock(cursor->mu);
      for (int i = 0; i < kPollsPerHeartbeat; ++i) {
        std::string out;
        // One snapshot for the counts and the lines: a change between two reads would send a
        // line whose counts are already stale, and the line is never sent again.
        const std::vector<base::Json> all = state->ListPlovets("");
        const base::Json org = OrgCountsOf(state->Organization(), all);
        for (const base::Json& p : all) {
          const std::string name = p.value("name", "");
          if (!name.starts_with(prefix)) continue;
          const std::string key = Key(p);
          auto it = cursor->sent.find(name);
          if (it != cursor->sent.end() && it->second == key) continue;
          cursor->sent[name] = key;
          out += Line(p, org);
        }
        if (!out.empty()) return out;
        std::this_thread::sleep_for(kPoll);
      }
      return std::string(R"({"type":"heartbeat"})") + "\n";
    };
  }
  return res;
}

void InstallStatusAdminRoute(FakeService& service, const AdminOptions& options) {
  std::shared_ptr<PlovetState> world = options.world;
  service.Handle("POST", std::string(kAdminPrefix) + "plovets/*/status",
                 AdminOnly(options.secret, [world](const Request& req) {
                   auto name = base::PathUnescape(req.wildcards.at(0));
                   auto record = world->GetPlovet(name.ok() ? *name : req.wildcards.at(0));
                   if (!record) return ErrorResponse(404, "not_found", "plovet not found");
                   auto body = base::JsonParse(req.body);
                   if (!body.ok() || !body->is_object() || !(*body)["status"].is_string()) {
                     return ErrorResponse(400, "invalid_request", "a status is required");
                   }
                   const std::string status = (*body)["status"].get<std::string>();
                   const std::string now =
                       base::FormatRFC3339(base::Time::Utc(std::chrono::system_clock::now()));
                   (*record)["status"] = status;
                   if (status == "running") (*record)["last_running_at"] = now;
                   if (status == "warm") (*record)["last_warming_at"] = now;
                   world->PutPlovet(*record);
                   return JSONResponse(200, base::JsonDump(*record));
                 }));
}

}  // namespace plovet::fakeservice
