/*
 * Runs a command, or attaches to an existing session, over a WebSocket. The caller sets the public
 * fields, then calls Start, which borrows a control connection from the client's pool or else
 * opens a direct connection, and builds a WsCmd engine for it. Wait blocks on the engine, gives
 * the borrowed connection back and turns the outcome into one error that later calls repeat. The
 * state these methods share is guarded by mu_, and network waits that may last as long as the
 * session are made without it.
 */
#include "sdk/cmd.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "lib/base/url.h"
#include "lib/net/http_header.h"
#include "sdk/client.h"
#include "sdk/debug.h"
#include "sdk/path_segment.h"

namespace plovet::plovets {
namespace {

// For misuse by the caller where the method has no error to return.
[[noreturn]] void Fatal(const char* text) {
  std::fprintf(stderr, "%s\n", text);
  std::abort();
}

std::mutex g_hooks_mu;
SessionSignaller g_signaller;

// Returns a copy, so the signaller is called after this lock is released and may itself call
// SetSessionSignaller.
SessionSignaller Signaller() {
  const std::lock_guard lock(g_hooks_mu);
  return g_signaller;
}

}  // namespace

void SetSessionSignaller(SessionSignaller signaller) {
  const std::lock_guard lock(g_hooks_mu);
  g_signaller = std::move(signaller);
}

std::string ExitError::Message() const {
  return "exit status " + std::to_string(Code);
}

Cmd::Cmd(std::shared_ptr<plovets::Plovet> plovet, const base::Context& ctx)
    : plovet_(std::move(plovet)), ctx_(ctx) {}

std::shared_ptr<Cmd> CommandContext(const std::shared_ptr<Plovet>& plovet, const base::Context& ctx,
                                    std::string name, std::vector<std::string> args) {
  auto cmd = std::make_shared<Cmd>(plovet, ctx);
  // The name is copied here before the next line moves it into Args, so these two lines cannot be
  // swapped.
  cmd->Path = name;
  cmd->Args.push_back(std::move(name));
  for (auto& a : args)
    cmd->Args.push_back(std::move(a));
  return cmd;
}

std::shared_ptr<Cmd> AttachSessionContext(const std::shared_ptr<Client>& client,
                                          const base::Context& ctx, const std::string& name,
                                          const std::string& id,
                                          std::shared_ptr<const OrganizationInfo> org) {
  auto handle = std::make_shared<Plovet>(name, client, std::move(org));
  auto cmd = std::make_shared<Cmd>(handle, ctx);
  // A non-empty session ID is what makes a command an attach; Start, BuildWebSocketURL and
  // MakeEngine all test for it.
  cmd->session_id_ = id;
  return cmd;
}

std::shared_ptr<Cmd> AttachSessionContext(const std::shared_ptr<Plovet>& plovet,
                                          const base::Context& ctx, const std::string& id) {
  return AttachSessionContext(plovet->Client(), ctx, plovet->Name(), id, plovet->Org());
}

void Cmd::SetTTY(bool on) {
  const std::lock_guard lock(mu_);
  // The flag is read when Start builds the engine, so a later change would not reach the session.
  if (started_) Fatal("plovet: SetTTY after process started");
  tty_ = on;
}

base::Error Cmd::SetTTYSize(std::uint16_t rows, std::uint16_t cols) {
  const std::lock_guard lock(mu_);
  if (!tty_) return base::New("plovet: SetTTYSize called but TTY mode not enabled");
  // Outside a running session the size is only stored; BuildWebSocketURL sends it as rows and
  // cols.
  if (!started_ || finished_) {
    tty_size_ = {rows, cols};
    return {};
  }
  if (!engine_) return base::New("plovet: command not fully initialized");
  // The engine takes columns first, the reverse of this method's parameters.
  return engine_->Resize(cols, rows);
}

base::Result<std::string> Cmd::BuildWebSocketURL() const {
  const Client& client = *plovet_->Client();
  std::string base = client.BaseURL();
  if (base.starts_with("http")) base = "ws" + base.substr(4);
  auto parsed = base::ParseUrl(base);
  if (!parsed.ok()) return base::Wrap(parsed.error(), "invalid base URL");
  base::Url u = *parsed;
  auto name = PathSegment("plovet name", plovet_->Name());
  if (!name.ok()) return name.error();
  const std::string exec_path = "/v1/plovets/" + *name + "/exec";
  // Starts from the base URL's own query, so parameters given there are kept.
  base::Values q = u.Query();
  const bool attach = !session_id_.empty();
  // As a path segment, a dot ID would be resolved away and the URL would name another endpoint.
  if (attach && (session_id_ == "." || session_id_ == "..")) {
    return PathSegment("session ID", session_id_).error();
  }
  if (!attach) {
    u.path = exec_path;
    // Each argument is a "cmd" entry of its own: "ls" and "-l" give cmd=ls, cmd=-l and path=ls.
    for (const auto& a : Args)
      q.Add("cmd", a);
    if (!Args.empty()) q.Add("path", Args.front());
  } else if (plovet_->UseLegacyExecEndpoint() || !client.SupportsPathAttach()) {
    u.path = exec_path;
    q.Add("id", session_id_);
  } else {
    u.path = exec_path + "/" + base::PathEscape(session_id_);
  }
  for (const auto& e : Env)
    q.Add("env", e);
  if (!Dir.empty()) q.Add("dir", Dir);
  if (tty_) {
    q.Add("tty", "true");
    if (tty_size_) {
      q.Add("rows", std::to_string(tty_size_->first));
      q.Add("cols", std::to_string(tty_size_->second));
    }
  }
  q.Add("stdin", Stdin ? "true" : "false");
  u.raw_query = q.Encode();
  u.force_query = false;
  return u.String();
}

// Builds an engine from the current fields without starting it. A control connection needs neither
// URL nor headers; with_control false forces the direct form, as the fallback in Start needs.
base::Result<std::shared_ptr<WsCmd>> Cmd::MakeEngine(bool with_control) {
  ExecSessionConfig cfg;
  if (!with_control || !control_conn_) {
    auto url = BuildWebSocketURL();
    if (!url.ok()) return url.error();
    cfg.URL = *url;
    const Client& client = *plovet_->Client();
    cfg.Headers.push_back({"Authorization", "Bearer " + client.Token()});
    net::Headers signals;
    ApplyClientSignalHeaders(signals, client);
    for (const auto& [k, v] : signals.entries())
      cfg.Headers.push_back({k, v});
    // Checked before any connection is made. The message names the header but not its value, which
    // for Authorization would contain the token.
    for (const auto& h : cfg.Headers) {
      if (!net::ValidHeaderFieldValue(h.value)) {
        return base::Errorf("net/http: invalid header field value for \"{}\"", h.name);
      }
    }
  } else {
    cfg.Control = control_conn_;
  }
  cfg.Path = Path;
  // Path takes the place of Args[0], so the loop starts at 1.
  cfg.Args.push_back(Path);
  for (std::size_t i = 1; i < Args.size(); ++i)
    cfg.Args.push_back(Args[i]);
  cfg.Stdin = Stdin;
  cfg.Stdout = Stdout;
  cfg.Stderr = Stderr;
  cfg.Env = Env;
  cfg.Dir = Dir;
  cfg.Tty = tty_;
  cfg.IsAttach = !session_id_.empty();
  cfg.AttachSessionID = session_id_;
  cfg.TextMessageHandler = TextMessageHandler;
  return WsCmd::Create(ctx_, std::move(cfg));
}

void Cmd::CloseBorrowed(bool checkin) {
  // The exchange clears the member, so a second call finds null and the connection is not given
  // back twice.
  ReturnBorrowed(std::exchange(control_conn_, nullptr), pool_, checkin, plovet_->Name());
}

// Works on its arguments instead of the members, which lets Wait call it without holding the lock.
void Cmd::ReturnBorrowed(const std::shared_ptr<ControlConnection>& conn,
                         const std::shared_ptr<ControlPool>& pool, bool checkin,
                         const std::string& plovet_name) {
  if (!conn) return;
  if (checkin) {
    pool->Release(conn);
    Dbg("plovets: returned control conn after exec", {{"plovet", plovet_name}});
  } else {
    // The session task may still be using the connection: it is closed rather than lent out
    // again, and the pool drops it at a later check-out.
    conn->Close();
    pool->Checkin(conn);
  }
}

base::Error Cmd::Start() {
  // Held until the start has succeeded or failed, network calls included, so the other locking
  // methods wait for the outcome.
  const std::lock_guard lock(mu_);
  if (started_) return base::New("plovet: already started");
  // Set before anything can fail, so a command whose start failed cannot be started again.
  started_ = true;
  const bool attach = !session_id_.empty();
  if (attach) {
    if (auto seg = PathSegment("session ID", session_id_); !seg.ok()) return seg.error();
  }
  const auto& client = plovet_->Client();
  if (attach && client->PlovetVersion().empty()) {
    if (base::Error err = client->FetchVersion(ctx_, plovet_->Name())) {
      return base::Wrap(err, "failed to fetch plovet version");
    }
  }
  plovet_->EnsureControlSupport(ctx_);
  if (plovet_->ControlAvailable()) {
    pool_ = client->GetOrCreatePool(plovet_->Name());
    auto conn = pool_->Checkout(ctx_);
    // A failed check-out is not an error: control_mode_ stays as it was and the command uses a
    // direct connection.
    if (conn.ok()) {
      control_conn_ = *conn;
      control_mode_ = true;
      Dbg("plovets: using control conn for exec", {{"plovet", plovet_->Name()}});
    }
  }
  mode_known_ = true;
  auto engine = MakeEngine(control_mode_);
  if (!engine.ok()) {
    CloseBorrowed(false);
    return engine.error();
  }
  engine_ = *engine;
  base::Error err = engine_->Start();
  if (!err) return {};
  // Only an attach that has not yet used the older form gets a second try. The decision rests on
  // the text "HTTP 404" in the engine's error, so that wording must stay.
  if (!(attach && !plovet_->UseLegacyExecEndpoint() &&
        err.Message().find("HTTP 404") != std::string::npos)) {
    CloseBorrowed(false);
    return base::Wrap(err, "failed to start plovet command");
  }
  // The service has no path form of the attach endpoint: once, the older query form, which
  // always runs with a terminal.
  plovet_->SetUseLegacyExecEndpoint();
  tty_ = true;
  CloseBorrowed(false);
  // Makes ConnectionMode report "direct", which is what the second try uses.
  control_mode_ = false;
  engine = MakeEngine(false);
  if (!engine.ok()) return engine.error();
  engine_ = *engine;
  if (base::Error again = engine_->Start()) {
    return base::Wrap(again, "failed to start plovet command");
  }
  return {};
}

base::Error Cmd::Wait() {
  std::shared_ptr<WsCmd> engine;
  {
    const std::lock_guard lock(mu_);
    if (!started_) return base::New("plovet: command not started");
    if (finished_) return wait_err_;
    // The engine is copied out so that the long wait runs without the lock and Signal or
    // SetTTYSize can act meanwhile.
    engine = engine_;
  }
  if (!engine) return base::New("plovet: command not fully initialized");
  base::Error ctx_err = engine->Wait();
  // A session that the context's end cut short reports the context's error, whichever of the
  // two the wait noticed first.
  if (!ctx_err && engine->ExitCode() == -1) ctx_err = ctx_.Err();
  const std::int64_t code = ctx_err ? -1 : engine->ExitCode();
  // The release is a network write: it goes out without the lock, which Signal, SetTTYSize and
  // ConnectionMode take from other tasks.
  std::shared_ptr<ControlConnection> conn;
  std::shared_ptr<ControlPool> pool;
  {
    const std::lock_guard lock(mu_);
    // Another Wait may have finished since the first check. The exchange below runs under the
    // lock, so only one of several waiters gets the connection.
    if (finished_) return wait_err_;
    conn = std::exchange(control_conn_, nullptr);
    pool = pool_;
  }
  // The connection is lent out again only if the wait ended without a context error; otherwise it
  // is closed.
  ReturnBorrowed(conn, pool, !ctx_err, plovet_->Name());
  const std::lock_guard lock(mu_);
  if (finished_) return wait_err_;
  finished_ = true;
  exit_code_ = code;
  // The context's error comes first. A code of -1 means no exit status, and the tests go from the
  // specific causes to plain "connection closed". Code 3 gives "exit status 3"; code 0 leaves the
  // error empty.
  if (ctx_err) {
    wait_err_ = ctx_err;
  } else if (code == -1 && engine->OutputClosed()) {
    wait_err_ = kOutputClosed;
  } else if (code == -1 && engine->OutputFailure()) {
    wait_err_ = engine->OutputFailure();
  } else if (code == -1 && engine->ClosedByService()) {
    const std::string reason = engine->ServiceCloseReason();
    // The service's reason is added to the text, while kClosedByService stays attached as the
    // cause.
    wait_err_ = reason.empty()
                    ? base::Error(kClosedByService)
                    : base::WithCause(fmt::format("{}: {}", kClosedByService.text, reason),
                                      kClosedByService);
  } else if (code == -1) {
    wait_err_ = base::New("connection closed");
  } else if (code != 0) {
    wait_err_ = base::Make<ExitError>(code);
  }
  return wait_err_;
}

base::Error Cmd::Run() {
  if (base::Error err = Start()) return err;
  return Wait();
}

base::Error Cmd::Signal(const std::string& name) {
  const std::lock_guard lock(mu_);
  if (!started_) return base::New("plovet: Signal before process started");
  if (finished_) return base::New("plovet: Signal after process finished");
  if (!engine_) return base::New("plovet: command not fully initialized");
  if (engine_->HasCapability("signal")) return engine_->Signal(name);
  // An attached command already knows its ID; a new one has to ask the engine, and without an ID
  // the fallback has no session to name.
  std::string id = session_id_.empty() ? engine_->SessionID() : session_id_;
  if (id.empty()) return base::New("plovet: no session ID for HTTP signal fallback");
  // Without the "signal" capability the session is signalled through the REST kill call; tests
  // may install their own signaller in its place.
  if (SessionSignaller signaller = Signaller()) {
    return signaller(ctx_, *plovet_->Client(), plovet_->Name(), id, name);
  }
  return plovet_->Client()->SignalSession(ctx_, plovet_->Name(), id, name);
}

std::string Cmd::UnsentInput() {
  std::shared_ptr<WsCmd> engine;
  {
    const std::lock_guard lock(mu_);
    engine = engine_;
  }
  // With no engine, before Start or after a failed one, nothing is reported as unsent.
  return engine ? engine->UnsentInput() : std::string();
}

std::string Cmd::ConnectionMode() {
  const std::lock_guard lock(mu_);
  // Empty until Start has chosen a connection.
  if (!mode_known_) return "";
  return control_mode_ ? "control" : "direct";
}

}  // namespace plovet::plovets
