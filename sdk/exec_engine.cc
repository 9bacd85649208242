#include "sdk/exec_engine.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <future>
#include <thread>
#include <utility>

#include <boost/asio/posix/stream_descriptor.hpp>
#include <boost/asio/post.hpp>
#include <nlohmann/json.hpp>

#include "lib/base/log.h"
#include "lib/base/quote.h"
#include "lib/base/tasks.h"
#include "lib/base/term.h"
#include "lib/base/tuning.h"
#include "lib/base/utf8.h"
#include "lib/net/http_client.h"
#include "lib/net/io_runtime.h"
#include "lib/net/proxy_env.h"
#include "sdk/api_error.h"
#include "sdk/debug.h"

namespace plovet::plovets {
namespace {

// Input is read and sent in pieces of up to this size, each one message: the service bounds the
// messages it takes, and a larger piece would be refused.
constexpr std::size_t kStdinChunk = 32 * 1024;
constexpr std::size_t kTtyQueue = 32;
constexpr std::size_t kExecDialBuffer = std::size_t{1} << 20;
// Messages of a dialled session read ahead of the reading loop: the connection goes on reading
// while the loop writes out what came before, and stops reading (so the service slows down)
// when the loop falls behind. The service sends output in messages of up to 256 KiB, so a
// session holds at most four of them: the one being written out, these two, and the one being
// read. More read-ahead does not make output faster (the socket's own buffers keep the service
// sending while the loop writes), it only holds more memory when the caller's output is slow.
constexpr std::size_t kReadAhead = 2;
constexpr std::string_view kControlPrefix = "control:";

// The fields of a service text message. Each is taken on its own: a field of an unexpected type
// is left empty instead of making the whole message unreadable.
struct TextFields {
  bool json = false;
  std::string type{};
  std::string session_id{};
  std::optional<bool> tty{};
  std::int64_t exit_code = 0;
  // False when "exit_code" is there but no whole number that fits 64 bits (a text, a bool, 3.7,
  // 1e300): the reading loop then takes the message as non-JSON text, never as an exit report.
  bool exit_code_ok = true;
};

std::string IDText(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  if (v.is_number_float()) return v.dump();
  return {};
}

TextFields DecodeText(std::string_view data) {
  TextFields f;
  auto j = nlohmann::json::parse(data, nullptr, false);
  if (!j.is_object()) return f;
  f.json = true;
  if (auto it = j.find("type"); it != j.end() && it->is_string()) f.type = it->get<std::string>();
  if (auto it = j.find("session_id"); it != j.end()) f.session_id = IDText(*it);
  if (auto it = j.find("tty"); it != j.end() && it->is_boolean()) f.tty = it->get<bool>();
  if (auto it = j.find("exit_code"); it != j.end() && !it->is_null()) {
    if (it->is_number_unsigned()) {
      const auto u = it->get<std::uint64_t>();
      f.exit_code_ok = u <= static_cast<std::uint64_t>(INT64_MAX);
      if (f.exit_code_ok) f.exit_code = static_cast<std::int64_t>(u);
    } else if (it->is_number_integer()) {
      f.exit_code = it->get<std::int64_t>();
    } else {
      f.exit_code_ok = false;
    }
  }
  return f;
}

// Why `s` cannot go into the start message: JSON text must be UTF-8, and a byte changed to make
// it so would run another command than the one asked for.
base::Error CheckUtf8(std::string_view what, std::string_view s) {
  if (base::ValidUtf8(s)) return {};
  return base::Errorf("{} {} is not valid UTF-8", what, base::Quote(s));
}

base::Result<std::string> StartMessage(const ExecSessionConfig& c) {
  for (const auto& a : c.Args) {
    if (base::Error err = CheckUtf8("argument", a)) return err;
  }
  if (base::Error err = CheckUtf8("program", c.Path)) return err;
  for (const auto& e : c.Env) {
    if (base::Error err = CheckUtf8("environment entry", e)) return err;
  }
  if (base::Error err = CheckUtf8("directory", c.Dir)) return err;
  if (base::Error err = CheckUtf8("session ID", c.AttachSessionID)) return err;
  nlohmann::json args = nlohmann::json::object();
  args["cmd"] = c.IsAttach ? std::vector<std::string>{""} : c.Args;
  if (!c.Dir.empty()) args["dir"] = c.Dir;
  if (!c.Env.empty()) args["env"] = c.Env;
  if (c.IsAttach) args["id"] = c.AttachSessionID;
  args["path"] = c.IsAttach ? std::string() : c.Path;
  if (c.Stdin) args["stdin"] = "true";
  if (c.Tty) args["tty"] = "true";
  const nlohmann::json msg = {{"args", args}, {"op", "exec"}, {"type", "op.start"}};
  try {
    return std::string(kControlPrefix) + msg.dump();
  } catch (const nlohmann::json::exception& e) {
    return base::New(e.what());
  }
}

base::Error DialError(const base::Error& err) {
  if (const auto* hs = base::As<net::HandshakeError>(err)) {
    const net::HandshakeResponse& r = hs->response;
    if (!r.body.empty() && r.status >= 400) {
      net::Response resp;
      resp.status = r.status;
      for (const auto& h : r.headers)
        resp.headers.Add(h.name, h.value);
      resp.body = r.body;
      if (auto api = ParseAPIError(resp, r.body)) return base::Error(api);
    }
    return base::Errorf("failed to connect: {} (HTTP {})", err.Message(), r.status);
  }
  return base::Errorf("failed to connect: {}", err.Message());
}

// Input from a pipe, socket or terminal, waited on by the io thread itself: whenever the
// descriptor is readable the io thread takes what is there and hands it to the connection, with
// no task of ours in between. One message is on its way at a time, so a slow connection slows
// the reading down, as the input task's waiting write does. The end of the input sends the end
// of input; Stop ends the pump without reading anything more.
class IoInputPump : public std::enable_shared_from_this<IoInputPump> {
 public:
  // Null when the descriptor cannot be waited on; the caller then keeps its task.
  static std::shared_ptr<IoInputPump> Start(std::shared_ptr<Reader> in,
                                            std::shared_ptr<WsAdapter> adapter) {
    const int fd = in->WaitableFd();
    if (fd < 0) return nullptr;
    // A descriptor of its own, as the loop closes what it waits on; the original stays open.
    const int own = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (own < 0) return nullptr;
    auto pump = std::shared_ptr<IoInputPump>(new IoInputPump(std::move(in), std::move(adapter)));
    boost::system::error_code ec;
    (void)pump->sd_.assign(own, ec);
    if (ec) {
      ::close(own);
      return nullptr;
    }
    boost::asio::post(pump->sd_.get_executor(), [pump] { pump->Wait(); });
    return pump;
  }

  // From any thread.
  void Stop() {
    boost::asio::post(sd_.get_executor(), [self = shared_from_this()] { self->End(); });
  }

 private:
  IoInputPump(std::shared_ptr<Reader> in, std::shared_ptr<WsAdapter> adapter)
      : sd_(net::IoRuntime::Get().Context()),
        in_(std::move(in)),
        adapter_(std::move(adapter)),
        buf_(kStdinChunk, '\0') {}

  void Wait() {
    if (ended_) return;
    sd_.async_wait(
        boost::asio::posix::descriptor_base::wait_read,
        [self = shared_from_this()](const boost::system::error_code& ec) { self->Readable(ec); });
  }

  void Readable(const boost::system::error_code& ec) {
    if (ended_) return;
    if (ec) return Finish();
    auto n = in_->ReadNow(buf_.data(), buf_.size());
    if (!n.ok()) return Finish();
    if (*n == 0) return Wait();
    total_ += *n;
    adapter_->PostStream(StreamID::kStdin, std::string_view(buf_.data(), *n),
                         [self = shared_from_this()](const base::Error& err) {
                           if (err) return self->End();
                           self->Wait();
                         });
  }

  // The end of the input: the command is told, as the input task tells it.
  void Finish() {
    if (ended_) return;
    End();
    Dbg("plovets: sent stdin bytes (legacy)", {{"bytes", total_}});
    adapter_->PostStream(StreamID::kStdinEOF, {}, [](const base::Error&) {});
  }

  void End() {
    ended_ = true;
    boost::system::error_code ec;
    (void)sd_.close(ec);
  }

  boost::asio::posix::stream_descriptor sd_;
  std::shared_ptr<Reader> in_;
  std::shared_ptr<WsAdapter> adapter_;
  std::string buf_;
  std::size_t total_ = 0;
  bool ended_ = false;  // io thread only
};

std::mutex g_hook_mu;
std::function<void(const Reader*)> g_input_stopped_hook;

}  // namespace

void SetInputStoppedHookForTest(std::function<void(const Reader* input)> hook) {
  const std::lock_guard lock(g_hook_mu);
  g_input_stopped_hook = std::move(hook);
}

void WsCmd::RunInputStoppedHook() const {
  std::function<void(const Reader*)> hook;
  {
    const std::lock_guard lock(g_hook_mu);
    hook = g_input_stopped_hook;
  }
  if (hook) hook(cfg_.Stdin.get());
}

std::string SessionIDFromJSON(std::string_view text) {
  return DecodeText(text).session_id;
}

std::shared_ptr<WsCmd> WsCmd::Create(const base::Context& ctx, ExecSessionConfig config) {
  return std::make_shared<WsCmd>(ctx, std::move(config));
}

WsCmd::WsCmd(const base::Context& ctx, ExecSessionConfig config)
    : ctx_(ctx), tuning_(base::GetTuning()), cfg_(std::move(config)) {
  stdout_ = cfg_.Stdout ? cfg_.Stdout : FdWriter(STDOUT_FILENO);
  stderr_ = cfg_.Stderr ? cfg_.Stderr : FdWriter(STDERR_FILENO);
  tty_ = cfg_.Tty;
}

base::Error WsCmd::Start() {
  {
    const std::lock_guard lock(mu_);
    if (started_) return base::New("plovets: engine already started");
    started_ = true;
  }
  auto self = shared_from_this();
  std::thread([self] {
    const base::ScopedTask task("exec output");
    self->Run();
  }).detach();
  auto r = start_chan_.Recv(ctx_);
  if (!r.ok()) return r.error();
  return r->err;
}

base::Error WsCmd::Wait() {
  return done_.Wait(ctx_);
}

std::shared_ptr<WsAdapter> WsCmd::Adapter() const {
  const std::lock_guard lock(mu_);
  return adapter_;
}

base::Error WsCmd::Resize(std::uint16_t cols, std::uint16_t rows) {
  auto adapter = Adapter();
  if (!adapter || !Tty()) return {};
  return adapter->WriteControl(ControlMessage{"resize", cols, rows, {}});
}

base::Error WsCmd::Signal(const std::string& name) {
  auto adapter = Adapter();
  if (!adapter) return base::New("websocket not connected");
  return adapter->WriteControl(ControlMessage{"signal", 0, 0, name});
}

base::Error WsCmd::Close() {
  if (cfg_.Control || !conn_) return {};
  (void)conn_->WriteClose(net::kCloseNormalClosure, {}, tuning_.close_write_deadline);
  conn_->Close();
  return {};
}

bool WsCmd::HasCapability(std::string_view name) const {
  const std::lock_guard lock(mu_);
  auto it = capabilities_.find(name);
  return it != capabilities_.end() && it->second;
}

std::string WsCmd::SessionID() const {
  const std::lock_guard lock(mu_);
  return session_id_;
}

std::int64_t WsCmd::ExitCode() const {
  const std::lock_guard lock(mu_);
  return received_exit_ ? exit_code_ : -1;
}

bool WsCmd::Tty() const {
  const std::lock_guard lock(mu_);
  return tty_;
}

bool WsCmd::OutputClosed() const {
  const std::lock_guard lock(mu_);
  return output_closed_;
}

base::Error WsCmd::OutputFailure() const {
  const std::lock_guard lock(mu_);
  return output_err_;
}

bool WsCmd::ClosedByService() const {
  const std::lock_guard lock(mu_);
  return closed_by_service_;
}

std::string WsCmd::ServiceCloseReason() const {
  const std::lock_guard lock(mu_);
  return service_close_reason_;
}

bool WsCmd::Output(Writer& w, std::string_view stream, std::string_view data) {
  // Output that cannot be written ends the session, so that the remote command does not run on
  // while what it writes is lost (a dialled session's close ends it, as does the release of a
  // pooled one). A reader that went away is told apart: that end is an ordinary one.
  const base::Error err = w.Write(data);
  if (!err) return true;
  const std::lock_guard lock(mu_);
  if (base::IsErrno(err, EPIPE)) {
    Dbg("plovets: output closed by its reader");
    output_closed_ = true;
  } else {
    Dbg("plovets: output write failed",
        {{"stream", std::string(stream)}, {"error", err.Message()}});
    output_err_ = base::Make<OutputError>(std::string(stream), err);
  }
  return false;
}

void WsCmd::RecordExit(std::int64_t code) {
  const std::lock_guard lock(mu_);
  if (received_exit_) return;
  received_exit_ = true;
  exit_code_ = code;
}

void WsCmd::RenewDeadline() {
  conn_->SetReadDeadline(base::Clock::now() + tuning_.read_deadline);
}

base::Error WsCmd::Connect() {
  if (cfg_.Control) {
    conn_ = cfg_.Control->Conn();
    auto msg = StartMessage(cfg_);
    if (!msg.ok()) return base::Wrap(msg.error(), "failed to marshal operation start message");
    Dbg("plovets: sending control op.start", {{"len", msg->size()}});
    if (base::Error err = conn_->WriteText(ctx_, *msg)) {
      return base::Wrap(err, "failed to send operation start message");
    }
    return {};
  }
  net::DialOptions opts;
  opts.headers = cfg_.Headers;
  opts.handshake_timeout = tuning_.handshake_timeout;
  opts.read_buffer_size = kExecDialBuffer;
  opts.write_buffer_size = kExecDialBuffer;
  opts.inbound_queue = kReadAhead;
  opts.dial = cfg_.Dial;
  opts.proxy = net::ProxyFromEnvironment(net::ProcessEnv(), cfg_.URL).value_or("");
  auto conn = net::WsConn::Dial(ctx_, cfg_.URL, opts);
  if (!conn.ok()) {
    if (ctx_.Err()) return conn.error();
    return DialError(conn.error());
  }
  conn_ = *conn;
  std::string caps = conn_->Response().Get("X-Plovet-Capabilities");
  const std::lock_guard lock(mu_);
  std::size_t pos = 0;
  while (pos <= caps.size()) {
    std::size_t comma = caps.find(',', pos);
    if (comma == std::string::npos) comma = caps.size();
    std::string item = caps.substr(pos, comma - pos);
    const auto b = item.find_first_not_of(" \t");
    const auto e = item.find_last_not_of(" \t");
    if (b != std::string::npos) capabilities_[item.substr(b, e - b + 1)] = true;
    pos = comma + 1;
  }
  return {};
}

base::Error WsCmd::WaitForSessionInfo() {
  Dbg("plovets: waitForSessionInfo starting");
  const auto limit = base::Clock::now() + tuning_.session_info_timeout;
  auto& queue = cfg_.Control->ReadQueue();
  auto& closed = cfg_.Control->Closed();
  for (;;) {
    // Output before the session information waits here for the reading loop, at most as many
    // messages as the read queue holds. Past that the queue is left alone: it fills, the
    // connection stops reading, and the service is held back; nothing is dropped.
    if (pending_.size() >= queue.Capacity()) {
      const auto now = base::Clock::now();
      if (now >= limit) break;
      auto ready = base::Select(ctx_, {&closed}, limit - now);
      if (!ready.ok()) return ready.error();
      if (*ready >= 0) return base::Wrap(base::kNetClosed, "connection closed");
      continue;
    }
    auto got = queue.TryRecv();
    if (!got) {
      // The read loop queues all it read before the connection counts as closed.
      if (closed.IsSet()) {
        got = queue.TryRecv();
        if (!got) return base::Wrap(base::kNetClosed, "connection closed");
      } else {
        const auto now = base::Clock::now();
        if (now >= limit) break;
        auto ready = base::Select(ctx_, {&queue, &closed}, limit - now);
        if (!ready.ok()) return ready.error();
        continue;
      }
    }
    net::Message& m = *got;
    if (m.type == net::MessageType::kBinary) {
      Dbg("plovets: waitForSessionInfo received binary", {{"len", m.data.size()}});
      pending_.push_back(std::move(m));
      continue;
    }
    Dbg("plovets: waitForSessionInfo received text");
    const TextFields f = m.data.starts_with(kControlPrefix) ? TextFields{} : DecodeText(m.data);
    if (f.json && f.type == "session_info") {
      {
        const std::lock_guard lock(mu_);
        if (f.tty) tty_ = *f.tty;
        if (!f.session_id.empty()) session_id_ = f.session_id;
      }
      Dbg("plovets: waitForSessionInfo got session_info");
      if (cfg_.TextMessageHandler) cfg_.TextMessageHandler(m.data);
      return {};
    }
    if (cfg_.TextMessageHandler) cfg_.TextMessageHandler(m.data);
  }
  Dbg("plovets: waitForSessionInfo timeout (no session_info received)");
  return base::New("timeout waiting for session_info");
}

void WsCmd::Run() {
  auto finish = [this](base::Error err) {
    (void)start_chan_.TrySend(StartOutcome{std::move(err)});
    done_.Fire();
  };
  if (base::Error err = Connect()) return finish(err);
  if (cfg_.Control && cfg_.IsAttach) {
    if (base::Error err = WaitForSessionInfo()) {
      conn_->Close();
      return finish(base::Wrap(err, "failed to get session info"));
    }
  }
  const bool tty = Tty();
  auto adapter =
      std::make_shared<WsAdapter>(conn_, tty, tuning_.ping_period, tuning_.ping_write_deadline);
  {
    const std::lock_guard lock(mu_);
    adapter_ = adapter;
  }
  if (tty) {
    std::weak_ptr<WsCmd> weak = weak_from_this();
    std::thread([weak, delay = tuning_.resize_delay] {
      std::this_thread::sleep_for(delay);
      auto self = weak.lock();
      if (!self || !base::IsTerminal(STDIN_FILENO)) return;
      struct winsize ws {};
      if (::ioctl(STDIN_FILENO, TIOCGWINSZ, &ws) == 0) (void)self->Resize(ws.ws_col, ws.ws_row);
    }).detach();
  }
  (void)start_chan_.TrySend(StartOutcome{});
  ReadLoop();
  // The writer stops first, so that whatever the input still gives finds it stopped and is
  // kept for UnsentInput: a key read from here on never goes out.
  adapter->Stop();
  // The input task reads nothing more: what follows on the input belongs to whoever reads it
  // next.
  if (cfg_.Stdin) cfg_.Stdin->Stop();
  {
    const std::lock_guard lock(mu_);
    if (stop_input_) stop_input_();
  }
  RunInputStoppedHook();
  if (!cfg_.Control) {
    // The session is over once its last message was read; our close frame and the peer's
    // answer need not hold up Wait.
    done_.Fire();
    // A message already going out finishes before the connection closes, so that its submitter
    // learns it went out: the terminal input keeps for the next connection only what did not.
    (void)adapter->StopAndJoin(tuning_.close_write_deadline);
    (void)Close();
    return;
  }
  // No input frame may follow the release that comes after Wait: the writer ends first (a
  // write that cannot finish in the close time closes the connection, which the pool drops).
  if (!adapter->StopAndJoin(tuning_.close_write_deadline)) cfg_.Control->Conn()->Close();
  // The pooled connection outlives the session: its keep-alive belongs to the session alone.
  conn_->SetPingHandler({});
  conn_->SetPongHandler({});
  conn_->SetReadDeadline(std::nullopt);
  // One late message of the session is taken off the pooled connection, so that its next user
  // does not read it. A connection that has closed brings nothing more, which settles the wait
  // at once.
  auto& queue = cfg_.Control->ReadQueue();
  auto ready = base::Select(ctx_, {&queue, &cfg_.Control->Closed()}, tuning_.control_tail_wait);
  if (ready.ok() && *ready >= 0) (void)queue.TryRecv();
  done_.Fire();
}

base::Result<net::Message> WsCmd::NextMessage() {
  if (!pending_.empty()) {
    net::Message m = std::move(pending_.front());
    pending_.pop_front();
    return m;
  }
  if (!cfg_.Control) return conn_->ReadMessage(ctx_);
  auto& queue = cfg_.Control->ReadQueue();
  auto& closed = cfg_.Control->Closed();
  for (;;) {
    if (auto m = queue.TryRecv()) return std::move(*m);
    if (closed.IsSet()) return base::Error(base::kNetClosed);
    auto r = base::Select(ctx_, {&queue, &closed});
    if (!r.ok()) return r.error();
  }
}

void WsCmd::ReadLoop() {
  const base::Clock::duration deadline = tuning_.read_deadline;
  RenewDeadline();
  std::weak_ptr<net::WsConn> weak = conn_;
  conn_->SetPongHandler([weak, deadline](std::string_view) {
    if (auto c = weak.lock()) {
      c->SetReadDeadline(base::Clock::now() + deadline);
      base::LogDebug("ws pong received, resetting deadline");
    }
  });
  conn_->SetPingHandler([weak, deadline](std::string_view) {
    if (auto c = weak.lock()) {
      c->SetReadDeadline(base::Clock::now() + deadline);
      base::LogDebug("ws ping received, resetting deadline");
    }
  });
  StartStdinPumps(Adapter());
  const bool tty = Tty();
  for (;;) {
    auto m = NextMessage();
    if (!m.ok()) {
      if (tty) base::LogDebug("ws read error", {{"err", m.error().Message()}});
      // A normal close frame: the service ended the session's connection on purpose (another
      // client attached to the session, say), which attaching again would not mend. Going away,
      // a failure code or an abrupt end (reported as 1006) is a connection lost.
      if (const auto* close = base::As<net::CloseError>(m.error());
          close != nullptr && close->code == net::kCloseNormalClosure) {
        const std::lock_guard lock(mu_);
        closed_by_service_ = true;
        service_close_reason_ = close->text;
      }
      return;
    }
    RenewDeadline();
    const bool ended =
        m->type == net::MessageType::kText ? HandleText(m->data) : HandleBinary(m->data);
    if (ended) return;
  }
}

bool WsCmd::HandleText(const std::string& data) {
  const bool tty = Tty();
  if (data.size() >= kControlPrefix.size() && data.starts_with(kControlPrefix)) {
    Dbg(tty ? "plovets: pty received control message"
            : "plovets: non-pty received control message");
    return false;
  }
  const TextFields f = DecodeText(data);
  if (!f.json || !f.exit_code_ok) {
    Dbg(tty ? "plovets: pty received non-json text message"
            : "plovets: non-pty received non-json text message");
    if (cfg_.TextMessageHandler) cfg_.TextMessageHandler(data);
    return false;
  }
  Dbg(tty ? "plovets: pty received text message" : "plovets: non-pty received text message",
      {{"type", f.type}});
  if (f.type == "exit") {
    Dbg(tty ? "plovets: pty exit" : "plovets: non-pty exit", {{"code", f.exit_code}});
    if (cfg_.TextMessageHandler) cfg_.TextMessageHandler(data);
    RecordExit(f.exit_code);
    return true;
  }
  if (f.type == "session_info" && !f.session_id.empty()) {
    const std::lock_guard lock(mu_);
    session_id_ = f.session_id;
  }
  if (cfg_.TextMessageHandler) cfg_.TextMessageHandler(data);
  return false;
}

bool WsCmd::HandleBinary(const std::string& data) {
  if (Tty()) return !Output(*stdout_, "stdout", data);
  if (data.empty()) return false;
  const std::string_view rest = std::string_view(data).substr(1);
  switch (static_cast<StreamID>(data[0])) {
    case StreamID::kStdout:
      return !Output(*stdout_, "stdout", rest);
    case StreamID::kStderr:
      return !Output(*stderr_, "stderr", rest);
    case StreamID::kExit:
      Dbg("plovets: observed exit");
      RecordExit(rest.empty() ? 0 : static_cast<unsigned char>(rest[0]));
      return true;
    default:
      return false;
  }
}

std::string WsCmd::UnsentInput() {
  std::shared_ptr<Unsent> u;
  {
    const std::lock_guard lock(mu_);
    u = unsent_;
  }
  if (!u) return {};
  std::unique_lock lock(u->mu);
  // The session's end stops the input and its writer, which ends both tasks at once. Keys with
  // the connection are waited for to the end: their outcome always comes (the session closes
  // the connection at the latest), and only it tells whether they went out.
  const auto until = base::Clock::now() + tuning_.close_write_deadline;
  while (u->tasks != 0) {
    if (u->sending) {
      u->cv.wait(lock);
    } else if (u->cv.wait_until(lock, until) == std::cv_status::timeout && !u->sending) {
      break;
    }
  }
  return std::exchange(u->bytes, {});
}

void WsCmd::StartStdinPumps(const std::shared_ptr<WsAdapter>& adapter) {
  auto in = cfg_.Stdin;
  const bool control = static_cast<bool>(cfg_.Control);
  if (Tty()) {
    if (!in) return;
    // Keys the user typed are never dropped here: what was taken from the input and did not go
    // out (the chunk whose write failed, those queued behind it, the one read meanwhile) is
    // kept in order for UnsentInput, so that a re-attached session still gets them.
    auto unsent = std::make_shared<Unsent>();
    unsent->tasks = 2;
    {
      const std::lock_guard lock(mu_);
      unsent_ = unsent;
    }
    const auto task_ended = [unsent] {
      {
        const std::lock_guard lock(unsent->mu);
        --unsent->tasks;
      }
      unsent->cv.notify_all();
    };
    auto queue = std::make_shared<base::Chan<std::string>>(kTtyQueue);
    std::thread([in, queue, adapter, unsent, task_ended] {
      const base::ScopedTask task("exec stdin");
      std::string buf(kStdinChunk, '\0');
      while (!adapter->Stopped()) {
        auto n = in->Read(buf.data(), buf.size());
        if (!n.ok()) break;
        if (queue->Send(base::Context::Background(), buf.substr(0, *n))) {
          // The sender closed the queue after a failed write, and kept what it held first.
          const std::lock_guard lock(unsent->mu);
          unsent->bytes.append(buf.data(), *n);
          break;
        }
      }
      queue->Close();
      task_ended();
    }).detach();
    std::thread([queue, adapter, unsent, task_ended] {
      const base::ScopedTask task("exec stdin sender");
      for (;;) {
        auto chunk = queue->Recv(base::Context::Background());
        if (!chunk.ok()) break;
        {
          const std::lock_guard lock(unsent->mu);
          unsent->sending = true;
        }
        // The connection's own outcome decides: sent when the chunk was written whole, kept
        // otherwise. It always comes, so a chunk is never both sent and kept.
        auto outcome = std::make_shared<std::promise<base::Error>>();
        auto sent = outcome->get_future();
        adapter->PostStream(StreamID::kStdin, *chunk,
                            [outcome](base::Error err) { outcome->set_value(std::move(err)); });
        const bool failed = static_cast<bool>(sent.get());
        {
          const std::lock_guard lock(unsent->mu);
          unsent->sending = false;
          if (failed) {
            // Closed and emptied under the lock, so the reader's chunk that no longer fits
            // comes after these.
            queue->Close();
            unsent->bytes += *chunk;
            while (auto rest = queue->TryRecv())
              unsent->bytes += *rest;
          }
        }
        unsent->cv.notify_all();
        if (failed) break;
      }
      task_ended();
    }).detach();
    return;
  }
  if (!in) {
    if (!control) {
      std::thread([adapter] { (void)adapter->WriteStream(StreamID::kStdinEOF, {}); }).detach();
    }
    return;
  }
  if (!control) {
    if (auto pump = IoInputPump::Start(in, adapter)) {
      const std::lock_guard lock(mu_);
      stop_input_ = [pump] {
        pump->Stop();
      };
      return;
    }
  }
  std::thread([in, adapter, control] {
    const base::ScopedTask task("exec stdin");
    std::string buf(kStdinChunk, '\0');
    std::size_t total = 0;
    // Over a control connection input goes unprefixed, where a lone byte 4 would read as the
    // end of input: such a chunk waits to go out together with the next one.
    std::string held;
    for (;;) {
      auto n = in->Read(buf.data(), buf.size());
      if (!n.ok()) break;
      std::string_view chunk(buf.data(), *n);
      base::Error err;
      if (control) {
        std::string data = held + std::string(chunk);
        held.clear();
        if (data == "\x04") {
          held = data;
          continue;
        }
        err = adapter->WriteRaw(data);
      } else {
        err = adapter->WriteStream(StreamID::kStdin, chunk);
      }
      if (err) break;
      total += *n;
    }
    if (control) {
      Dbg("plovets: sent stdin bytes", {{"bytes", total}});
      (void)adapter->WriteRaw("\x04");
      Dbg("plovets: sent stdin EOF");
    } else {
      Dbg("plovets: sent stdin bytes (legacy)", {{"bytes", total}});
      (void)adapter->WriteStream(StreamID::kStdinEOF, {});
    }
  }).detach();
}

}  // namespace plovet::plovets
