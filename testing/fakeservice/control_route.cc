#include "testing/fakeservice/control_route.h"

#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "lib/base/url.h"
#include "testing/fakeservice/plovet_routes.h"
#include "testing/fakeservice/session.h"
#include "testing/fakeservice/tcp_relay.h"

namespace plovet::fakeservice {

struct ControlRoute::Conn {
  // Valid while info.open; only used under the route's lock.
  WsConnection* ws = nullptr;
  ControlConnInfo info{};
};

namespace {

constexpr std::string_view kControlPrefix = "control:";

bool IsRelease(const std::string& text) {
  const auto j = nlohmann::json::parse(text, nullptr, false);
  return j.is_object() && j.value("type", "") == "release";
}

// "true" as the start message writes it; a JSON true is taken as well.
bool Flag(const nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  if (it == args.end()) return false;
  return (it->is_string() && it->get<std::string>() == "true") ||
         (it->is_boolean() && it->get<bool>());
}

std::vector<std::string> Strings(const nlohmann::json& args, const char* key) {
  std::vector<std::string> out;
  const auto it = args.find(key);
  if (it == args.end() || !it->is_array()) return out;
  for (const auto& v : *it) {
    if (v.is_string()) out.push_back(v.get<std::string>());
  }
  return out;
}

std::string Text(const nlohmann::json& args, const char* key) {
  const auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The operation a start message asks for, or nullopt when `m` is none.
std::optional<ControlOperation> ParseStart(const WsMessage& m) {
  if (m.kind != WsMessage::Kind::kText) return std::nullopt;
  ControlOperation op;
  op.start = m.data;
  if (std::string_view(m.data).starts_with(kControlPrefix)) {
    const auto j = nlohmann::json::parse(m.data.substr(kControlPrefix.size()), nullptr, false);
    if (!j.is_object() || j.value("type", "") != "op.start" || j.value("op", "") != "exec") {
      return std::nullopt;
    }
    const auto args_it = j.find("args");
    const nlohmann::json args =
        args_it != j.end() && args_it->is_object() ? *args_it : nlohmann::json::object();
    op.kind = ControlOperation::Kind::kExec;
    op.exec.argv = Strings(args, "cmd");
    const std::string path = Text(args, "path");
    if (!path.empty()) {
      if (op.exec.argv.empty()) op.exec.argv.push_back(path);
      op.exec.argv[0] = path;
    }
    op.exec.env = Strings(args, "env");
    op.exec.dir = Text(args, "dir");
    op.exec.session_id = Text(args, "id");
    op.exec.tty = Flag(args, "tty");
    op.exec.stdin_given = Flag(args, "stdin");
    return op;
  }
  const auto j = nlohmann::json::parse(m.data, nullptr, false);
  if (!j.is_object() || j.value("type", "") != "start" || j.value("operation", "") != "proxy") {
    return std::nullopt;
  }
  op.kind = ControlOperation::Kind::kProxy;
  const auto params = j.find("params");
  if (params != j.end()) op.target = ParseProxyTarget(params->dump());
  return op;
}

}  // namespace

int ControlRoute::Accepted() const {
  const std::lock_guard lock(mu_);
  return accepted_;
}

int ControlRoute::Open() const {
  const std::lock_guard lock(mu_);
  return open_;
}

bool ControlRoute::WaitForIdle(int n, Millis timeout) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] {
    int idle = 0;
    for (const auto& c : conns_) {
      if (c->info.open && c->info.idle) ++idle;
    }
    return idle >= n;
  });
}

std::vector<std::string> ControlRoute::Texts() const {
  return texts_->Texts();
}

bool ControlRoute::WaitForTexts(std::size_t n, Millis timeout) const {
  return texts_->WaitFor(n, timeout);
}

bool ControlRoute::WaitForOpen(int n, Millis timeout) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] { return open_ == n; });
}

std::vector<ControlConnInfo> ControlRoute::Connections() const {
  const std::lock_guard lock(mu_);
  std::vector<ControlConnInfo> out;
  out.reserve(conns_.size());
  for (const auto& c : conns_)
    out.push_back(c->info);
  return out;
}

std::vector<ControlOperation> ControlRoute::Operations() const {
  const std::lock_guard lock(mu_);
  return operations_;
}

int ControlRoute::SendToIdle(const std::string& text) {
  // Under the lock, so that no connection leaves idle (or goes away) while it is written to.
  const std::lock_guard lock(mu_);
  int sent = 0;
  for (const auto& c : conns_) {
    if (c->info.open && c->info.idle && !c->ws->WriteText(text)) ++sent;
  }
  return sent;
}

int ControlRoute::DropIdle() {
  const std::lock_guard lock(mu_);
  int dropped = 0;
  for (const auto& c : conns_) {
    if (c->info.open && c->info.idle) {
      c->ws->Drop();
      ++dropped;
    }
  }
  return dropped;
}

void ControlRoute::SetRefuse(std::optional<Response> refuse) {
  const std::lock_guard lock(mu_);
  refuse_ = std::move(refuse);
}

std::optional<Response> ControlRoute::Decide(const Request& request) {
  if (options_.world && !request.wildcards.empty()) {
    auto decoded = base::PathUnescape(request.wildcards[0]);
    const std::string name = decoded.ok() ? *decoded : request.wildcards[0];
    if (!options_.world->Exists(name)) {
      return ErrorResponse(404, "not_found", "plovet not found: " + name);
    }
  }
  return Decide();
}

std::optional<Response> ControlRoute::Decide() {
  const std::lock_guard lock(mu_);
  if (refuse_) return refuse_;
  ++accepted_;
  return std::nullopt;
}

void ControlRoute::SetIdle(Conn& c, bool idle) {
  {
    const std::lock_guard lock(mu_);
    c.info.idle = idle;
  }
  cv_.notify_all();
}

bool ControlRoute::WaitForRelease(WsConnection& ws) {
  while (true) {
    auto m = NextMessage(ws);
    if (!m.ok()) return false;
    if (m->kind != WsMessage::Kind::kText) continue;
    texts_->Add(m->data);
    if (IsRelease(m->data)) return true;
  }
}

bool ControlRoute::RunOperation(WsConnection& ws, const ControlOperation& op) {
  const ControlScript sc = options_.script ? options_.script(op) : ControlScript{};
  if (op.kind == ControlOperation::Kind::kProxy) {
    RelayOptions relay;
    if (options_.world) {
      relay.localhost = options_.world->LocalhostAddress();
      relay.net = options_.world->Network(op.plovet);
    }
    relay.inject_text = sc.inject_text;
    relay.on_text = [this](const std::string& text) {
      texts_->Add(text);
      return IsRelease(text);
    };
    const std::optional<RelayEnd> end = AnswerAndRelay(ws, op.target, sc.answer, relay);
    // Without a relay the client still releases the connection after the failed answer.
    if (!end) return WaitForRelease(ws);
    return *end == RelayEnd::kReleased;
  }

  for (const auto& m : sc.preamble)
    (void)(m.kind == WsMessage::Kind::kText ? ws.WriteText(m.data) : ws.WriteBinary(m.data));
  const bool attach = !op.exec.session_id.empty();
  if (options_.world && !sc.frames) return RunInWorld(ws, op, sc);
  if (attach && !sc.skip_session_info) {
    nlohmann::ordered_json info;
    info["type"] = "session_info";
    info["session_id"] = op.exec.session_id;
    info["tty"] = sc.session_tty.value_or(op.exec.tty);
    (void)ws.WriteText(info.dump());
  }
  if (attach || sc.frames) {
    if (sc.frames) {
      for (const auto& m : *sc.frames)
        (void)(m.kind == WsMessage::Kind::kText ? ws.WriteText(m.data) : ws.WriteBinary(m.data));
    }
    if (sc.drop_at_end) {
      ws.Drop();
      return false;
    }
    if (!sc.frames && !sc.silent_at_end) {
      (void)ws.WriteText(R"({"type":"exit","exit_code":0})");
    }
    return WaitForRelease(ws);
  }
  ExecScript es;
  es.drop_at_end = sc.drop_at_end;
  es.silent_at_end = sc.silent_at_end;
  es.exit_by_stream = sc.exit_by_stream;
  switch (RunCommand(ws, op.exec, es, texts_.get(), InputMode::kControl)) {
    case RunEnd::kReleased:
      return true;
    case RunEnd::kClientGone:
      return false;
    case RunEnd::kExited:
      return WaitForRelease(ws);
  }
  return false;
}

bool ControlRoute::RunInWorld(WsConnection& ws, const ControlOperation& op,
                              const ControlScript& sc) {
  const ExecTarget target{options_.world, op.plovet};
  ExecScript es;
  es.drop_at_end = sc.drop_at_end;
  es.silent_at_end = sc.silent_at_end;
  es.exit_by_stream = sc.exit_by_stream;
  std::shared_ptr<Session> session;
  if (!op.exec.session_id.empty()) {
    session = options_.world->Registry().Find(op.plovet, op.exec.session_id);
    if (!session || session->Ended()) {
      nlohmann::ordered_json err;
      err["type"] = "error";
      err["message"] =
          (session ? "session has ended: " : "session not found: ") + op.exec.session_id;
      (void)ws.WriteText(err.dump());
      (void)ws.WriteText(R"({"type":"exit","exit_code":1})");
      return WaitForRelease(ws);
    }
  } else {
    auto started = StartSession(op.exec, target);
    if (!started.ok()) {
      (void)ws.WriteText(R"({"type":"exit","exit_code":127})");
      return WaitForRelease(ws);
    }
    session = *started;
  }
  if (!sc.skip_session_info) {
    nlohmann::ordered_json info;
    info["type"] = "session_info";
    info["session_id"] = session->Info().id;
    info["tty"] = sc.session_tty.value_or(session->Info().tty);
    (void)ws.WriteText(info.dump());
  }
  switch (DriveSession(ws, session, es, texts_.get(), InputMode::kControl, target)) {
    case RunEnd::kReleased:
      return true;
    case RunEnd::kClientGone:
      return false;
    case RunEnd::kExited:
      return WaitForRelease(ws);
  }
  return false;
}

void ControlRoute::Serve(WsConnection& ws) {
  std::string plovet;
  if (!ws.UpgradeRequest().wildcards.empty()) {
    auto decoded = base::PathUnescape(ws.UpgradeRequest().wildcards[0]);
    plovet = decoded.ok() ? *decoded : ws.UpgradeRequest().wildcards[0];
  }
  auto c = std::make_shared<Conn>();
  c->ws = &ws;
  {
    const std::lock_guard lock(mu_);
    c->info.index = static_cast<int>(conns_.size());
    c->info.idle = true;
    conns_.push_back(c);
    ++open_;
  }
  cv_.notify_all();
  while (true) {
    auto m = NextMessage(ws);
    if (!m.ok()) break;
    if (m->kind == WsMessage::Kind::kText) texts_->Add(m->data);
    std::optional<ControlOperation> op = ParseStart(*m);
    if (!op) {
      const std::lock_guard lock(mu_);
      c->info.idle_messages.push_back(std::move(*m));
      continue;
    }
    {
      const std::lock_guard lock(mu_);
      op->connection = c->info.index;
      op->sequence = c->info.operations++;
      op->plovet = plovet;
      c->info.idle = false;
      operations_.push_back(*op);
    }
    if (!RunOperation(ws, *op)) break;
    for (const auto& late : options_.late_messages) {
      (void)(late.kind == WsMessage::Kind::kText ? ws.WriteText(late.data)
                                                 : ws.WriteBinary(late.data));
    }
    SetIdle(*c, true);
  }
  {
    const std::lock_guard lock(mu_);
    c->info.open = false;
    c->info.idle = false;
    c->ws = nullptr;
    --open_;
  }
  cv_.notify_all();
}

std::shared_ptr<ControlRoute> InstallControlRoute(FakeService& service, ControlOptions options) {
  auto route = std::make_shared<ControlRoute>(std::move(options));
  service.HandleWebSocket(
      "/v1/plovets/*/control", [route](WsConnection& ws) { route->Serve(ws); },
      [route](const Request& r) {
        WsUpgrade up;
        up.refuse = route->Decide(r);
        return up;
      });
  return route;
}

}  // namespace plovet::fakeservice
