// The stand-in service's router: the authorisation check, scripted answers, WebSocket and
// plain routes chosen for each request, the request log, and the registration calls.
#include <algorithm>
#include <exception>

#include <nlohmann/json.hpp>

#include "testing/fakeservice/service_impl.h"

namespace plovet::fakeservice {
namespace {

// Chooses what happens to each request and holds the setters that configure the choice. Setters
// and `Decide` meet in the shared state of `Impl` under `mu`: `Decide` runs the authorisation
// check, then looks for a scripted answer, then a WebSocket route, then a plain route, and ends
// with a 404. It only copies handlers out; they run later, through `RunHandler` and `RunDecider`,
// without the lock, so they may call back into the service. `Log`, `Finish` and `Served` are the
// steps the serving loop takes around each answer.
constexpr std::string_view kTokenRoute = "/v1/organizations/*/tokens";

// `substr` clamps the length, so a string shorter than the prefix compares unequal instead of
// throwing.
bool HasPrefix(std::string_view s, std::string_view p) {
  return s.substr(0, p.size()) == p;
}

}  // namespace

// Runs in the constructor, so these routes come first in `routes`. `Decide` searches from the
// back, and a later `Handle` for the same pattern therefore replaces them.
void FakeService::Impl::Builtins() {
  routes.push_back({"HEAD", "/v1/plovets/*/exec", [this](const Request&) {
                      Response r;
                      // `mu` is not recursive; taking it here works because handlers run after
                      // `Decide` has released it.
                      const std::lock_guard lock(mu);
                      r.status = exec_probe_status;
                      return r;
                    }});
  routes.push_back({"POST", std::string(kTokenRoute), [this](const Request&) {
                      std::string token;
                      {
                        const std::lock_guard lock(mu);
                        token = CurrentIssuedToken();
                      }
                      return TokenAnswer(token);
                    }});
}

void FakeService::Impl::Push(std::string method, std::string pattern, Response response,
                             bool upgrade_only) {
  const std::lock_guard lock(mu);
  for (auto& s : scripts) {
    // `upgrade_only` is part of the key, so answers for upgrades and for ordinary requests on one
    // pattern queue separately. A match joins the existing queue and keeps that entry's place in
    // the search order, even if the queue had run empty.
    if (s.method == method && s.pattern == pattern && s.upgrade_only == upgrade_only) {
      s.answers.push_back(std::move(response));
      return;
    }
  }
  scripts.push_back({std::move(method), std::move(pattern), {}, upgrade_only});
  scripts.back().answers.push_back(std::move(response));
}

// The caller must hold `mu`. Falling back to the required token means that, with only
// `RequireToken` set, the token handed out is one `CheckAuth` accepts.
std::string FakeService::Impl::CurrentIssuedToken() const {
  if (!issued_token.empty()) return issued_token;
  if (!required_token.empty()) return required_token;
  return "plovet-test-token";
}

std::optional<Response> FakeService::Impl::CheckAuth(const Request& req,
                                                     std::string_view path) const {
  // Requests over the Unix socket and paths outside `/v1/` need no authorisation.
  if (req.listener == "unix" || !HasPrefix(path, "/v1/")) return std::nullopt;
  const std::string auth = req.Header("Authorization").value_or("");
  if (MatchPattern(kTokenRoute, path)) {
    // The prefix is six characters long, so a size above 6 means something follows it; what
    // follows is not examined.
    if (HasPrefix(auth, "ZamV1 ") && auth.size() > 6) return std::nullopt;
    return ErrorResponse(401, "unauthorized", "missing or malformed platform token");
  }
  if (!HasPrefix(auth, "Bearer ") || auth.size() == 7) {
    return ErrorResponse(401, "unauthorized", "missing bearer token");
  }
  // Without a required token, any non-empty bearer value passes. 7 is the length of the prefix
  // including its space.
  if (!required_token.empty() && auth.substr(7) != required_token) {
    return ErrorResponse(401, "unauthorized", "invalid token");
  }
  return std::nullopt;
}

FakeService::Impl::Decision FakeService::Impl::Decide(Request& req, bool upgrade, bool ws_capable) {
  Decision d;
  const std::string path = req.Path();
  const std::lock_guard lock(mu);
  // Comes before the scripts, so a refused request does not use up a scripted answer.
  if (auto refused = CheckAuth(req, path)) {
    d.answer = std::move(refused);
  }
  // Newest entry first, but answers within one entry go out in the order pushed. An entry with no
  // answers left is passed over, which uncovers older scripts and then the routes.
  for (auto it = scripts.rbegin(); !d.answer && it != scripts.rend(); ++it) {
    if (it->answers.empty() || !MethodMatches(it->method, req.method)) continue;
    if (it->upgrade_only && !upgrade) continue;
    if (auto m = MatchPattern(it->pattern, path)) {
      req.wildcards = std::move(*m);
      d.answer = std::move(it->answers.front());
      it->answers.pop_front();
    }
  }
  // A scripted answer takes precedence over the WebSocket route, which is how a test refuses an
  // upgrade. An upgrade that finds no WebSocket route goes on to the plain routes below.
  if (!d.answer && upgrade && ws_capable && req.method == "GET") {
    for (auto it = ws_routes.rbegin(); it != ws_routes.rend(); ++it) {
      if (auto m = MatchPattern(it->pattern, path)) {
        req.wildcards = std::move(*m);
        d.ws_handler = it->handler;
        d.ws_decide = it->decide;
        d.ws = true;
        break;
      }
    }
  }
  if (!d.answer && !d.ws) {
    for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
      if (!MethodMatches(it->method, req.method)) continue;
      if (auto m = MatchPattern(it->pattern, path)) {
        req.wildcards = std::move(*m);
        d.handler = it->handler;
        d.stream = it->stream;
        break;
      }
    }
    // Past this point the decision holds an answer, a WebSocket route, a handler or a stream
    // handler; `Serve` relies on that when it calls the handler.
    if (!d.handler && !d.stream) {
      d.answer = ErrorResponse(404, "not_found", "no route for " + req.method + " " + path);
    }
  }
  return d;
}

void FakeService::Impl::Log(const Request& req) {
  const std::string path = req.Path();
  const std::lock_guard lock(mu);
  // A plain string prefix, not a path segment: "/v1/a" also hides "/v1/abc".
  const bool hidden = std::any_of(unlogged.begin(), unlogged.end(),
                                  [&](const std::string& p) { return HasPrefix(path, p); });
  if (!hidden) {
    log.push_back(req);
    log_cv.notify_all();
  }
}

void FakeService::Impl::Finish(Response& res) {
  const std::lock_guard lock(mu);
  // A version header the answer already carries is kept, so a single route can report a different
  // version.
  if (!plovet_version.empty() && !FindHeader(res.headers, "Plovet-Version")) {
    res.headers.push_back({"Plovet-Version", plovet_version});
  }
}

void FakeService::Impl::Served(const Request& req, int status) {
  std::function<void(const Request&, int)> cb;
  {
    const std::lock_guard lock(mu);
    // Copied so that the callback runs without `mu` and can call methods such as `Requests`
    // without deadlocking.
    cb = on_served;
  }
  if (cb) cb(req, status);
}

WsUpgrade FakeService::Impl::RunDecider(const WsDecider& decide, const Request& req) {
  if (!decide) return {};
  try {
    return decide(req);
  } catch (const std::exception& e) {
    WsUpgrade up;
    up.refuse = ErrorResponse(500, "internal", std::string("upgrade check failed: ") + e.what());
    return up;
  }
}

Response FakeService::Impl::RunHandler(const Handler& h, const Request& req) {
  try {
    return h(req);
  } catch (const std::exception& e) {
    return ErrorResponse(500, "internal", std::string("handler failed: ") + e.what());
  }
}

Response FakeService::Impl::TokenAnswer(const std::string& token) {
  nlohmann::ordered_json j;
  j["token"] = token;
  return JSONResponse(201, j.dump());
}

BodyFile::~BodyFile() {
  if (fd_ >= 0) ::close(fd_);
}

void FakeService::HandleStream(std::string method, std::string pattern, StreamHandler handler) {
  const std::lock_guard lock(impl_->mu);
  // The null handler marks a streaming route: `Serve` sees `stream` set and leaves the body for
  // the route to read.
  impl_->routes.push_back({std::move(method), std::move(pattern), nullptr, std::move(handler)});
}

void FakeService::Handle(std::string method, std::string pattern, Handler handler) {
  const std::lock_guard lock(impl_->mu);
  impl_->routes.push_back({std::move(method), std::move(pattern), std::move(handler)});
}

void FakeService::PushResponse(std::string method, std::string pattern, Response response) {
  impl_->Push(std::move(method), std::move(pattern), std::move(response), false);
}

void FakeService::PushUpgradeResponse(std::string pattern, Response response) {
  impl_->Push("GET", std::move(pattern), std::move(response), true);
}

void FakeService::ExcludeFromLog(std::string path_prefix) {
  const std::lock_guard lock(impl_->mu);
  impl_->unlogged.push_back(std::move(path_prefix));
}

void FakeService::Script(std::string method, std::string pattern, std::vector<Response> responses) {
  // Each answer is queued under its own lock, so a request arriving midway can already take the
  // first ones.
  for (auto& r : responses)
    PushResponse(method, pattern, std::move(r));
}

void FakeService::HandleWebSocket(std::string pattern, WsHandler handler, WsDecider decide) {
  const std::lock_guard lock(impl_->mu);
  impl_->ws_routes.push_back({std::move(pattern), std::move(handler), std::move(decide)});
}

void FakeService::RequireToken(std::string token) {
  const std::lock_guard lock(impl_->mu);
  impl_->required_token = std::move(token);
}

void FakeService::SetPlovetVersion(std::string version) {
  const std::lock_guard lock(impl_->mu);
  impl_->plovet_version = std::move(version);
}

void FakeService::SetExecProbeStatus(int status) {
  const std::lock_guard lock(impl_->mu);
  impl_->exec_probe_status = status;
}

void FakeService::SetIssuedToken(std::string token) {
  const std::lock_guard lock(impl_->mu);
  impl_->issued_token = std::move(token);
}

std::string FakeService::IssuedToken() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->CurrentIssuedToken();
}

std::vector<Request> FakeService::Requests() const {
  const std::lock_guard lock(impl_->mu);
  return impl_->log;
}

bool FakeService::WaitForRequests(std::size_t n, Millis timeout) const {
  std::unique_lock lock(impl_->mu);
  // The wait releases `mu`, so `Log` can add requests meanwhile. The count is of the log as it
  // stands: excluded requests do not count, and `ClearRequests` starts it again from zero. False
  // means the timeout passed first.
  return impl_->log_cv.wait_for(lock, timeout, [&] { return impl_->log.size() >= n; });
}

void FakeService::ClearRequests() {
  const std::lock_guard lock(impl_->mu);
  impl_->log.clear();
}

void FakeService::OnRequestServed(std::function<void(const Request&, int)> callback) {
  const std::lock_guard lock(impl_->mu);
  impl_->on_served = std::move(callback);
}

}  // namespace plovet::fakeservice
