// The SSH server of `plovet proxy --ssh`: libssh's callbacks, the owner thread's event loop, the
// pumping of every channel and the direct-tcpip streams.
#include "client/commands/proxy/ssh_server.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <list>
#include <mutex>
#include <optional>
#include <thread>

#include "client/commands/proxy/ssh_channel.h"
#include "client/commands/proxy/ssh_channel_pump.h"
#include "client/commands/proxy/ssh_direct_tcpip.h"
#include "client/commands/proxy/ssh_session.h"
#include "client/commands/shared/ssh_api.h"
#include "lib/base/hostport.h"
#include "lib/base/log.h"
#include "sdk/cmd.h"
#include "sdk/exec_io.h"
#include "sdk/plovet.h"
#include "sdk/proxy_conn.h"

namespace plovet::commands::proxyssh {
namespace {

// Passes over the channels between two polls at most; when work is left after them, the poll
// only looks for new events instead of waiting for one.
constexpr int kMaxPasses = 16;

void LogRefused(const char* type, const base::Error& err) {
  // The payload stays out of the log: environment values may be secrets.
  if (base::Is(err, ErrUnsupportedRequest)) return;
  base::Log(base::LogLevel::kDebug, "Failed to handle session request",
            {{"type", type}, {"error", err.Message()}});
}

}  // namespace

class Server {
 public:
  Server(const base::Context& ctx, std::shared_ptr<plovets::Plovet> plovet)
      : plovet_(std::move(plovet)) {
    auto [c, cancel] = base::WithCancel(ctx);
    ctx_ = c;
    cancel_ = cancel;
  }
  ~Server() {
    cancel_();
    for (auto& rec : channels_) {
      rec->io->MarkClosed();
      if (rec->session) rec->session->Cancel();
    }
    tasks_.JoinAll();
    channels_.clear();
    if (event_ != nullptr) ssh::Fn().ssh_event_free(event_);
    if (session_ != nullptr) {
      ssh::Fn().ssh_disconnect(session_);
      ssh::Fn().ssh_free(session_);
    }
    if (bind_ != nullptr) ssh::Fn().ssh_bind_free(bind_);
  }
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  base::Error Handshake(const std::vector<ProxyHostKey>& keys, int fd);

  void Serve();

 private:
  // Joins the tasks that ended and frees the channels that are closed and no task serves any
  // more, so a long connection keeps only its live channels.
  void Release();

  static int OnWake(socket_t, int, void* user) {
    static_cast<Server*>(user)->waker_.Drain();
    return 0;
  }

  static int OnAuthPubkey(ssh_session, const char*, ssh_key, char state, void*) {
    // Any key the client proves it holds: libssh checks the signature before a VALID state.
    if (state == SSH_PUBLICKEY_STATE_NONE || state == SSH_PUBLICKEY_STATE_VALID) {
      return SSH_AUTH_SUCCESS;
    }
    return SSH_AUTH_DENIED;
  }

  static ssh_channel OnOpenSession(ssh_session session, void* user);

  static Session& SessionOf(void* user) { return *static_cast<ChannelRec*>(user)->session; }
  static int Answer(const char* type, const base::Error& err) {
    if (err) {
      LogRefused(type, err);
      return -1;
    }
    return 0;
  }
  static int OnPty(ssh_session, ssh_channel, const char* term, int cols, int rows, int px_w,
                   int px_h, void* user) {
    const WindowSize size{.cols = static_cast<std::uint32_t>(cols),
                          .rows = static_cast<std::uint32_t>(rows),
                          .width = static_cast<std::uint32_t>(px_w),
                          .height = static_cast<std::uint32_t>(px_h)};
    return Answer("pty-req", SessionOf(user).Pty(term != nullptr ? term : "", size));
  }
  static int OnWindowChange(ssh_session, ssh_channel, int cols, int rows, int px_w, int px_h,
                            void* user) {
    SessionOf(user).SetWindow({.cols = static_cast<std::uint32_t>(cols),
                               .rows = static_cast<std::uint32_t>(rows),
                               .width = static_cast<std::uint32_t>(px_w),
                               .height = static_cast<std::uint32_t>(px_h)});
    return 0;
  }
  static int OnEnv(ssh_session, ssh_channel, const char* name, const char* value, void* user) {
    return Answer("env",
                  SessionOf(user).Env(name != nullptr ? name : "", value != nullptr ? value : ""));
  }
  static int OnExec(ssh_session, ssh_channel, const char* command, void* user) {
    return Answer("exec", SessionOf(user).Exec(command != nullptr ? command : ""));
  }
  static int OnShell(ssh_session, ssh_channel, void* user) {
    return Answer("shell", SessionOf(user).Exec(""));
  }
  static int OnSubsystem(ssh_session, ssh_channel, const char*, void*) {
    return Answer("subsystem", ErrUnsupportedRequest);
  }
  static void OnSignal(ssh_session, ssh_channel, const char* signal, void* user) {
    (void)Answer("signal", SessionOf(user).Signal(signal != nullptr ? signal : ""));
  }
  static void OnClose(ssh_session, ssh_channel, void* user) {
    auto* rec = static_cast<ChannelRec*>(user);
    rec->server->again_ = true;
    rec->io->MarkClosed();
    if (rec->session) rec->session->Cancel();
  }

  // Data is taken into the channel's buffer as far as it has room; libssh keeps the rest (and
  // counts it against the client's window), and the pump reads that once a reader made room.
  // The end of input and new window space are handled by the next pass.
  static void SetChannelCallbacks(ssh_channel_callbacks_struct& cb) {
    cb.channel_data_function = &Server::OnData;
    cb.channel_eof_function = &Server::OnEof;
    cb.channel_write_wontblock_function = &Server::OnWindow;
  }
  static int OnData(ssh_session, ssh_channel, void* data, uint32_t len, int is_stderr, void* user) {
    auto* rec = static_cast<ChannelRec*>(user);
    // Extended data from a client carries nothing for the channel's tasks.
    if (is_stderr != 0) return static_cast<int>(len);
    ChannelIO& io = *rec->io;
    std::size_t taken = 0;
    {
      const std::lock_guard lock(io.mu);
      if (io.closed) return static_cast<int>(len);
      if (io.in_eof || io.in.size() >= kChannelBuffer) return 0;
      taken = std::min<std::size_t>(len, kChannelBuffer - io.in.size());
      io.in.append(static_cast<const char*>(data), taken);
    }
    io.cv.notify_all();
    return static_cast<int>(taken);
  }
  static void OnEof(ssh_session, ssh_channel, void* user) {
    static_cast<ChannelRec*>(user)->server->again_ = true;
  }
  static int OnWindow(ssh_session, ssh_channel, uint32_t, void* user) {
    static_cast<ChannelRec*>(user)->server->again_ = true;
    return 0;
  }

  // Channel opens other than sessions, and global requests. Handled ones answer here (libssh
  // frees the message when this returns); others get libssh's default refusal.
  static int OnMessage(ssh_session, ssh_message msg, void* user);

  // Accepts at once and dials on a task: dialling inside the callback would stall every other
  // channel for the WebSocket handshake, and the SSH library frees the open request when the
  // callback returns, so its answer cannot wait for a dial elsewhere (the help page says what
  // that means for a closed port). A failed dial closes the channel; the client's early bytes
  // wait in the channel's bounded buffer meanwhile.
  void OpenDirectTCPIP(ssh_message msg);

  std::shared_ptr<plovets::Plovet> plovet_;
  base::Context ctx_;
  base::Canceler cancel_;
  Waker waker_;
  Tasks tasks_;
  ssh_bind bind_ = nullptr;
  ssh_session session_ = nullptr;
  ssh_event event_ = nullptr;
  ssh_server_callbacks_struct server_cb_{};
  std::vector<std::unique_ptr<ChannelRec>> channels_;
  // Set by libssh's callbacks (owner thread): a packet for some channel arrived.
  bool again_ = false;
};

base::Error Server::Handshake(const std::vector<ProxyHostKey>& keys, int fd) {
  bind_ = ssh::Fn().ssh_bind_new();
  session_ = ssh::Fn().ssh_new();
  if (bind_ == nullptr || session_ == nullptr) return base::New("out of memory");
  bool no_config = false;
  ssh::Fn().ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_PROCESS_CONFIG, &no_config);
  for (const auto& k : keys) {
    ssh_key key = nullptr;
    if (ssh::Fn().ssh_pki_import_privkey_base64(k.private_key.c_str(), nullptr, nullptr, nullptr,
                                                &key) != SSH_OK) {
      return base::Errorf("cannot load the {} host key", k.type);
    }
    // The bind takes the key over.
    if (ssh::Fn().ssh_bind_options_set(bind_, SSH_BIND_OPTIONS_IMPORT_KEY, key) != SSH_OK) {
      ssh::Fn().ssh_key_free(key);
      return base::New(ssh::Fn().ssh_get_error(bind_));
    }
  }
  if (ssh::Fn().ssh_bind_accept_fd(bind_, session_, fd) != SSH_OK)
    return base::New(ssh::Fn().ssh_get_error(bind_));
  server_cb_.userdata = this;
  server_cb_.auth_pubkey_function = &Server::OnAuthPubkey;
  server_cb_.channel_open_request_session_function = &Server::OnOpenSession;
  ssh_callbacks_init(&server_cb_);
  ssh::Fn().ssh_set_server_callbacks(session_, &server_cb_);
  ssh::Fn().ssh_set_auth_methods(session_, SSH_AUTH_METHOD_PUBLICKEY);
  ssh::Fn().ssh_set_message_callback(session_, &Server::OnMessage, this);
  if (ssh::Fn().ssh_handle_key_exchange(session_) != SSH_OK)
    return base::New(ssh::Fn().ssh_get_error(session_));
  return {};
}

void Server::Serve() {
  ssh::Fn().ssh_set_blocking(session_, 0);
  event_ = ssh::Fn().ssh_event_new();
  ssh::Fn().ssh_event_add_session(event_, session_);
  ssh::Fn().ssh_event_add_fd(event_, waker_.fd(), POLLIN, &Server::OnWake, this);
  auto hook = ctx_.OnDone([this] { waker_.Wake(); });
  while (!ctx_.Done()) {
    // A libssh call for one channel also takes in packets for the others (data, window
    // space, an end), which the poll would then not report again: pump until a pass
    // brought none.
    // (Bounded, so that a peer that never stops sending cannot keep the poll from running.)
    for (int pass = 0; pass < kMaxPasses && !ctx_.Done(); ++pass) {
      again_ = false;
      // By index: libssh may open a channel (and grow the list) inside a Pump.
      for (std::size_t i = 0; i < channels_.size(); ++i)
        PumpChannel(*channels_[i]);
      if (!again_) break;
    }
    Release();
    if ((ssh::Fn().ssh_get_status(session_) & (SSH_CLOSED | SSH_CLOSED_ERROR)) != 0) break;
    // Every event that brings work wakes the poll: packets from the client, the waker (a task
    // queued bytes, made room or asked for the end, or the context ended), or room in the
    // socket for what libssh holds back.
    if (ssh::Fn().ssh_event_dopoll(event_, again_ ? 0 : -1) == SSH_ERROR) break;
  }
}

void Server::Release() {
  tasks_.Reap();
  for (auto it = channels_.begin(); it != channels_.end();) {
    ChannelRec& rec = **it;
    if (!rec.done || rec.running->load() != 0) {
      ++it;
      continue;
    }
    // The library keeps a channel freed before the client's close until that arrives; it must
    // not call back into the record then.
    ssh::Fn().ssh_remove_channel_callbacks(rec.ch, &rec.callbacks);
    ssh::Fn().ssh_channel_free(rec.ch);
    it = channels_.erase(it);
  }
}

ssh_channel Server::OnOpenSession(ssh_session session, void* user) {
  auto* self = static_cast<Server*>(user);
  ssh_channel ch = ssh::Fn().ssh_channel_new(session);
  if (ch == nullptr) return nullptr;
  auto rec = std::make_unique<ChannelRec>();
  rec->server = self;
  rec->ch = ch;
  rec->io = std::make_shared<ChannelIO>(&self->waker_);
  rec->session =
      std::make_unique<Session>(rec->io, self->plovet_, self->ctx_, &self->tasks_, rec->running);
  auto& cb = rec->callbacks;
  cb.userdata = rec.get();
  SetChannelCallbacks(cb);
  cb.channel_pty_request_function = &Server::OnPty;
  cb.channel_pty_window_change_function = &Server::OnWindowChange;
  cb.channel_env_request_function = &Server::OnEnv;
  cb.channel_exec_request_function = &Server::OnExec;
  cb.channel_shell_request_function = &Server::OnShell;
  cb.channel_subsystem_request_function = &Server::OnSubsystem;
  cb.channel_signal_function = &Server::OnSignal;
  cb.channel_close_function = &Server::OnClose;
  ssh_callbacks_init(&cb);
  ssh::Fn().ssh_set_channel_callbacks(ch, &cb);
  self->channels_.push_back(std::move(rec));
  return ch;
}

int Server::OnMessage(ssh_session, ssh_message msg, void* user) {
  auto* self = static_cast<Server*>(user);
  const int type = ssh::Fn().ssh_message_type(msg);
  if (type == SSH_REQUEST_CHANNEL_OPEN &&
      ssh::Fn().ssh_message_subtype(msg) == SSH_CHANNEL_DIRECT_TCPIP) {
    self->OpenDirectTCPIP(msg);
    return 0;
  }
  if (type == SSH_REQUEST_GLOBAL) {
    base::Log(base::LogLevel::kDebug, "Failed to handle connection request",
              {{"type", ssh::Fn().ssh_message_subtype(msg)}, {"error", ErrUnexpectedRequest.text}});
  }
  return 1;
}

void Server::OpenDirectTCPIP(ssh_message msg) {
  const char* host = ssh::Fn().ssh_message_channel_request_open_destination(msg);
  const int port = ssh::Fn().ssh_message_channel_request_open_destination_port(msg);
  const std::string addr =
      base::JoinHostPort(host != nullptr ? host : "", std::to_string(std::max(port, 0)));
  ssh_channel ch = ssh::Fn().ssh_message_channel_request_open_reply_accept(msg);
  if (ch == nullptr) {
    base::Log(base::LogLevel::kError, "Failed to accept direct-tcpip channel",
              {{"error", ssh::Fn().ssh_get_error(session_)}});
    return;
  }
  auto rec = std::make_unique<ChannelRec>();
  rec->server = this;
  rec->ch = ch;
  rec->io = std::make_shared<ChannelIO>(&waker_);
  auto& cb = rec->callbacks;
  cb.userdata = rec.get();
  SetChannelCallbacks(cb);
  cb.channel_close_function = &Server::OnClose;
  ssh_callbacks_init(&cb);
  ssh::Fn().ssh_set_channel_callbacks(ch, &cb);
  std::shared_ptr<ChannelIO> io = rec->io;
  std::shared_ptr<std::atomic<int>> running = rec->running;
  channels_.push_back(std::move(rec));
  tasks_.Go([this, io, addr] { ServeDirectTCPIP(ctx_, *plovet_, io, addr); }, running);
}

base::Error ServeSSH(const base::Context& ctx, std::shared_ptr<plovets::Plovet> plovet,
                     const std::vector<ProxyHostKey>& keys, int fd) {
  Server server(ctx, std::move(plovet));
  if (base::Error err = server.Handshake(keys, fd)) return err;
  server.Serve();
  return {};
}

}  // namespace plovet::commands::proxyssh
