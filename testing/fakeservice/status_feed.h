// The stand-in's live status feed of plovets and the administration route that changes a
// plovet's status, so that end-to-end tests can watch a state change arrive.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testing/fakeservice/admin_route.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::fakeservice {

/// The organisation's counts as list pages and feed lines carry them: "running", "warm" and
/// "cold" counted from the statuses, limits 10.
base::Json OrgCounts(const PlovetState& state);
/// The same counts over a list read once.
base::Json OrgCountsOf(const std::string& organization, const std::vector<base::Json>& plovets);

/// Whether `req` asks for the newline-delimited status feed (Accept: application/x-ndjson).
bool WantsStatusFeed(const Request& req);

/// GET /v1/plovets as a feed: one line per plovet whose name starts with the "prefix" query value
/// ({"name", "status", "org", "last_running_at", "last_warming_at"}), then a line for each plovet
/// whose status or times change (checked every 50 ms) and {"type":"heartbeat"} every 500 ms
/// without a change, so a client that left is noticed. Runs for about three hours at most.
Response StatusFeed(const std::shared_ptr<PlovetState>& state, const Request& req);

/// POST <admin prefix>plovets/{name}/status {"status": "running"}: sets the plovet's status (and
/// "last_running_at" / "last_warming_at" to now for "running" / "warm"); 404 for an unknown
/// plovet, 403 without the secret.
void InstallStatusAdminRoute(FakeService& service, const AdminOptions& options);

}  // namespace plovet::fakeservice
