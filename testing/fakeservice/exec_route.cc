#include "testing/fakeservice/exec_route.h"

#include <signal.h>

#include <atomic>
#include <string_view>

#include <nlohmann/json.hpp>

#include "lib/base/url.h"
#include "testing/fakeservice/plovet_routes.h"
#include "testing/fakeservice/session.h"
#include "testing/fakeservice/tcp_relay.h"

extern char** environ;

namespace plovet::fakeservice {
namespace {

constexpr std::string_view kNotRunNote =
    "plovet-fake-service: commands are not run without --run-commands";

std::string ExitText(int code) {
  return nlohmann::json{{"type", "exit"}, {"exit_code", code}}.dump();
}

void SendExit(WsConnection& ws, int code, bool by_stream) {
  if (by_stream) {
    std::string m(1, '\x03');
    m.push_back(static_cast<char>(code));
    (void)ws.WriteBinary(m);
  } else {
    (void)ws.WriteText(ExitText(code));
  }
}

std::string PlovetName(const Request& req) {
  if (req.wildcards.empty()) return {};
  auto decoded = base::PathUnescape(req.wildcards[0]);
  return decoded.ok() ? *decoded : req.wildcards[0];
}

// A session's output and exit report, written to one connection. The session calls it from
// its runner thread, one call at a time.
class WsSink final : public SessionSink {
 public:
  WsSink(WsConnection& ws, const ExecScript& script, InputMode mode, bool tty)
      : ws_(ws), script_(script), mode_(mode), tty_(tty) {}

  void Output(int stream, std::string_view data) override {
    // Output of a released run is not sent: the client has moved on.
    if (released.load()) return;
    if (tty_ || stream == 0) {
      (void)ws_.WriteBinary(data);
      return;
    }
    std::string m(1, static_cast<char>(stream));
    m.append(data);
    (void)ws_.WriteBinary(m);
  }

  void Exit(int code) override {
    if (released.load()) return;
    if (script_.drop_at_end) {
      ws_.Drop();
      return;
    }
    if (script_.silent_at_end) return;
    SendExit(ws_, code, script_.exit_by_stream && !tty_);
    // The direct route's session is over; the client's own close may cross this one.
    if (mode_ == InputMode::kDirect) (void)ws_.Close(1000, {}, Millis{1000});
  }

  void Text(std::string_view text) override {
    if (!released.load()) (void)ws_.WriteText(text);
  }

  void Drop() override { ws_.Drop(); }

  // The session went to another client before its end: this connection is closed as over, not
  // cut, and gets nothing more of the session.
  void Replaced() override {
    if (!released.load()) (void)ws_.Close(1000, "session attached by another client", Millis{1000});
  }

  std::atomic<bool> released{false};

 private:
  WsConnection& ws_;
  const ExecScript& script_;
  const InputMode mode_;
  const bool tty_;
};

// Reads the client's messages until the connection ends (or, in control mode, the client's
// release): input goes to the session, resize and signal requests act on it. Each read blocks
// until a message or the end arrives.
RunEnd PumpInput(WsConnection& ws, Session& session, ExecLog* log, InputMode mode, WsSink& sink) {
  const bool control = mode == InputMode::kControl;
  const bool tty = session.Info().tty;
  while (true) {
    auto m = NextMessage(ws);
    if (!m.ok()) return RunEnd::kClientGone;
    if (m->kind == WsMessage::Kind::kBinary) {
      const std::string_view data = m->data;
      if (data.empty()) continue;
      if (tty) {
        session.Input(data);
      } else if (data == std::string_view("\x04", 1) || (!control && data[0] == '\x04')) {
        // Without a terminal the single byte 4 ends the input in both modes; direct mode
        // prefixes data with stream 0, control mode sends it as it stands.
        session.CloseInput();
      } else if (control) {
        session.Input(data);
      } else if (data[0] == '\x00') {
        session.Input(data.substr(1));
      }
      continue;
    }
    if (log != nullptr) log->Add(m->data);
    auto j = nlohmann::json::parse(m->data, nullptr, false);
    if (!j.is_object()) continue;
    const std::string type = j.value("type", "");
    if (type == "resize") {
      session.Resize(j.value("rows", 0U), j.value("cols", 0U));
    } else if (type == "signal") {
      if (int sig = SignalNumber(j.value("signal", "")); sig != 0) session.Signal(sig);
    } else if (control && type == "release") {
      sink.released = true;
      return RunEnd::kReleased;
    }
  }
}

std::string SessionInfoText(const base::Json& id, bool tty) {
  nlohmann::ordered_json info;
  info["type"] = "session_info";
  info["session_id"] = id;
  info["tty"] = tty;
  return info.dump();
}

void Send(WsConnection& ws, const WsMessage& m) {
  (void)(m.kind == WsMessage::Kind::kText ? ws.WriteText(m.data) : ws.WriteBinary(m.data));
}

// The end of a direct connection after its run or its scripted frames.
void EndDirect(WsConnection& ws, const ExecScript& sc) {
  if (sc.drop_at_end) {
    ws.Drop();
    return;
  }
  if (sc.silent_at_end) {
    // Holds the connection open without a word until the client gives up.
    DrainUntilGone(ws);
    return;
  }
  (void)ws.Close(sc.close_code, sc.close_reason, Millis{1000});
}

void Serve(WsConnection& ws, const ExecScript& sc, ExecLog* log, const ExecRouteOptions& opts) {
  const ExecRequest req = ParseExecRequest(ws.UpgradeRequest());
  const ExecTarget target{opts.world, PlovetName(ws.UpgradeRequest())};
  const bool attach = !req.session_id.empty();
  if (opts.world && !sc.frames) {
    std::shared_ptr<Session> session;
    if (attach) {
      session = opts.world->Registry().Find(target.plovet, req.session_id);
    } else if (!opts.run_commands) {
      for (const auto& m : NotRunFrames(req.tty))
        Send(ws, m);
      EndDirect(ws, sc);
      return;
    } else {
      auto started = StartSession(req, target);
      if (!started.ok()) {
        if (!sc.skip_session_info)
          (void)ws.WriteText(SessionInfoText(opts.world->Registry().NextID(), req.tty));
        SendExit(ws, 127, sc.exit_by_stream && !req.tty);
        EndDirect(ws, sc);
        return;
      }
      session = *started;
    }
    if (!session) {
      (void)ws.Close(1000, {}, Millis{1000});
      return;
    }
    if (!sc.skip_session_info) {
      (void)ws.WriteText(SessionInfoText(session->Info().id, session->Info().tty));
    }
    for (const auto& m : sc.preamble)
      Send(ws, m);
    (void)DriveSession(ws, session, sc, log, InputMode::kDirect, target);
    EndDirect(ws, sc);
    return;
  }

  if (!sc.skip_session_info) {
    nlohmann::ordered_json info;
    info["type"] = "session_info";
    if (sc.session_id_as_number) {
      info["session_id"] = std::stoll(sc.session_id);
    } else {
      info["session_id"] = req.session_id.empty() ? sc.session_id : req.session_id;
    }
    info["tty"] = req.tty;
    (void)ws.WriteText(info.dump());
  }
  for (const auto& m : sc.preamble)
    Send(ws, m);
  if (sc.frames) {
    for (const auto& m : *sc.frames)
      Send(ws, m);
  } else if (!req.argv.empty()) {
    if (opts.run_commands) {
      (void)RunCommand(ws, req, sc, log, InputMode::kDirect, target);
    } else {
      for (const auto& m : NotRunFrames(req.tty))
        Send(ws, m);
    }
  }
  EndDirect(ws, sc);
}

}  // namespace

std::vector<WsMessage> NotRunFrames(bool tty) {
  const std::string note(kNotRunNote);
  return {{WsMessage::Kind::kBinary, tty ? note + "\r\n" : "\x02" + note + "\n"},
          {WsMessage::Kind::kText, R"({"exit_code":126,"type":"exit"})"}};
}

base::Result<std::shared_ptr<Session>> StartSession(const ExecRequest& req,
                                                    const ExecTarget& target) {
  if (req.argv.empty() || req.argv[0].empty()) return base::New("nothing to run");
  SessionInfo info;
  info.plovet = target.plovet;
  info.tty = req.tty;
  for (const auto& a : req.argv)
    info.command += (info.command.empty() ? "" : " ") + a;
  SpawnPlan plan;
  if (target.world) {
    auto planned = target.world->PlanCommand(target.plovet, req);
    if (!planned.ok()) return planned.error();
    plan = std::move(*planned);
    info.workdir = target.world->CommandWorkdir(req);
    info.id = target.world->Registry().NextID();
  } else {
    plan.argv = req.argv;
    for (char** e = environ; *e != nullptr; ++e)
      plan.env.emplace_back(*e);
    for (const auto& e : req.env)
      plan.env.push_back(e);
    plan.dir = req.dir;
    plan.tty = req.tty;
    plan.rows = req.rows;
    plan.cols = req.cols;
    info.workdir = req.dir;
    info.id = "";
  }
  auto session = Session::Start(plan, std::move(info));
  if (!session.ok()) return session.error();
  if (target.world) target.world->Registry().Add(*session);
  return session;
}

RunEnd DriveSession(WsConnection& ws, const std::shared_ptr<Session>& session,
                    const ExecScript& script, ExecLog* log, InputMode mode,
                    const ExecTarget& target) {
  WsSink sink(ws, script, mode, session->Info().tty);
  session->Attach(&sink);
  const RunEnd end = PumpInput(ws, *session, log, mode, sink);
  // A session outlives its connection, as the service's do, with or without a terminal, so
  // that a detached client can attach again; a release ends it.
  const bool keep = end == RunEnd::kClientGone && target.world;
  session->Detach(&sink, keep, target.world ? target.world->Registry().DetachGrace() : Millis{0});
  return mode == InputMode::kDirect ? RunEnd::kExited : end;
}

RunEnd RunCommand(WsConnection& ws, const ExecRequest& req, const ExecScript& script, ExecLog* log,
                  InputMode mode, const ExecTarget& target) {
  auto session = StartSession(req, target);
  if (!session.ok()) {
    // Nothing to run: reported as the shell does for a missing program.
    SendExit(ws, 127, script.exit_by_stream && !req.tty);
    return RunEnd::kExited;
  }
  return DriveSession(ws, *session, script, log, mode, target);
}

ExecRequest ParseExecRequest(const Request& request) {
  ExecRequest r;
  const base::Values q = base::ParseQuery(request.RawQuery()).values;
  r.argv = q.All("cmd");
  r.env = q.All("env");
  r.dir = q.Get("dir");
  r.session_id = q.Get("id");
  if (request.wildcards.size() >= 2) r.session_id = request.wildcards[1];
  r.tty = q.Get("tty") == "true";
  r.stdin_given = q.Get("stdin") == "true";
  r.rows = static_cast<unsigned>(std::strtoul(q.Get("rows").c_str(), nullptr, 10));
  r.cols = static_cast<unsigned>(std::strtoul(q.Get("cols").c_str(), nullptr, 10));
  return r;
}

void ExecLog::Add(std::string text) {
  {
    const std::lock_guard lock(mu_);
    texts_.push_back(std::move(text));
  }
  cv_.notify_all();
}

bool ExecLog::WaitFor(std::size_t n, Millis timeout) const {
  std::unique_lock lock(mu_);
  return cv_.wait_for(lock, timeout, [&] { return texts_.size() >= n; });
}

std::vector<std::string> ExecLog::Texts() const {
  const std::lock_guard lock(mu_);
  return texts_;
}

void InstallExecRoute(FakeService& service, std::function<ExecScript(const Request&)> script,
                      std::shared_ptr<ExecLog> log) {
  InstallExecRoute(service, ExecRouteOptions{.script = std::move(script), .log = std::move(log)});
}

void InstallExecRoute(FakeService& service, ExecRouteOptions options) {
  auto opts = std::make_shared<const ExecRouteOptions>(std::move(options));
  auto pick = [opts](const Request& r) {
    return opts->script ? opts->script(r) : ExecScript{};
  };
  auto decide = [pick, opts](const Request& r) {
    WsUpgrade up;
    const ExecScript sc = pick(r);
    if (sc.refuse) {
      up.refuse = sc.refuse;
      return up;
    }
    if (opts->world) {
      const std::string name = PlovetName(r);
      if (!opts->world->Exists(name)) {
        up.refuse = ErrorResponse(404, "not_found", "plovet not found: " + name);
        return up;
      }
      const ExecRequest req = ParseExecRequest(r);
      if (!req.session_id.empty() && !sc.frames) {
        auto session = opts->world->Registry().Find(name, req.session_id);
        if (!session) {
          up.refuse = ErrorResponse(404, "not_found", "session not found: " + req.session_id);
          return up;
        }
        if (session->Ended()) {
          up.refuse = ErrorResponse(410, "session_ended", "session has ended: " + req.session_id);
          return up;
        }
      }
    }
    if (!sc.capabilities.empty()) {
      up.accept_headers.push_back({"X-Plovet-Capabilities", sc.capabilities});
    }
    return up;
  };
  auto handle = [pick, opts](WsConnection& ws) {
    Serve(ws, pick(ws.UpgradeRequest()), opts->log.get(), *opts);
  };
  service.HandleWebSocket("/v1/plovets/*/exec", handle, decide);
  service.HandleWebSocket("/v1/plovets/*/exec/*", handle, decide);
}

}  // namespace plovet::fakeservice
