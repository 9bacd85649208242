// The stand-in executable's administration route: lets an end-to-end test script the running
// service over HTTP on its own port (one-shot answers, refused or dropped upgrades, the
// service version, dropped exec connections, messages into live sessions) and read what
// reached it.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "testing/fakeservice/admin_guard.h"
#include "testing/fakeservice/fake_service.h"
#include "testing/fakeservice/plovet_routes.h"

namespace plovet::fakeservice {

struct AdminOptions {
  /// Required in kAdminSecretHeader on every administration request; must not be empty.
  std::string secret{};
  std::shared_ptr<PlovetState> world{};
};

/// Registers the administration routes under kAdminPrefix. A request without the secret is
/// answered 403 and does nothing. JSON bodies; answers are JSON.
///   GET    requests               the request log (RequestLogJSON)
///   DELETE requests               clears it
///   PUT    version                {"version": "1.2.3"} sets Plovet-Version ("" removes it)
///   POST   answers                {"method", "path" (route pattern), "status", "headers":
///                                 {name: value}, "body", "drop", "count"} queues one-shot
///                                 answers for the next matching requests
///   POST   upgrades               {"path", "action": "refuse"|"drop", "status", "body"}: the
///                                 next WebSocket upgrade on that path is refused or dropped
///   POST   exec/drop              drops every live exec connection; {"dropped": n}
///   POST   sessions/{plovet}/{id}/text   the body, sent as one text message into the session
///   POST   sessions/{plovet}/{id}/port   {"event": "opened"|"closed", "port", "address"}
///                                 sends the port notice into the session
///   PUT    session-ids            {"style": "number"|"text", "next": n}
///   PUT    detach-grace           {"milliseconds": n}
void InstallAdminRoute(FakeService& service, AdminOptions options);

/// The request log as a JSON array of {"method", "target", "headers": [{"name", "value"}],
/// "body", "listener"}. Values of headers that carry credentials (Authorization, cookies, the
/// administration secret, any name with "token" or "secret" in it) are replaced by
/// "<redacted>", after the scheme word when there is one ("Bearer <redacted>").
std::string RequestLogJSON(const std::vector<Request>& requests);

}  // namespace plovet::fakeservice
