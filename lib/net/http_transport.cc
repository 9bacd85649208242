// The pooled transport on libcurl's multi interface. Each request drives its own multi handle on
// the calling thread (a streamed body on the reading thread), so nothing of curl is shared between
// threads except the DNS and TLS-session caches, which are locked. Idle multi handles, and the
// connections they cache, are kept in a small pool for the next request.
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include <curl/curl.h>

#include "lib/base/log.h"
#include "lib/base/quote.h"
#include "lib/net/curl_api.h"
#include "lib/net/http_client.h"
#include "lib/net/http_curl_failure.h"
#include "lib/net/http_error.h"
#include "lib/net/http_url.h"
#include "lib/net/proxy_env.h"

namespace plovet::net {
namespace {

using base::Clock;
using base::Context;
using base::Error;
using base::Result;

// A streamed body holds at most this much that the reader has not taken; curl is paused beyond.
constexpr std::size_t kMaxBuffered = std::size_t{64} * 1024;
// A whole body is stored at once in room taken from its Content-Length, up to this much (a
// larger body grows as it arrives), so an announced length alone cannot take the memory.
constexpr std::size_t kMaxReserved = std::size_t{256} << 20;
// Idle multi handles (each with its cached connections) kept per transport.
constexpr std::size_t kMaxIdleMultis = 8;
// The integer type of curl's options and information.
using CurlLong = long;  // NOLINT(google-runtime-int)
constexpr CurlLong kMaxConnectsPerMulti = 8;

CurlLong Millis(Clock::duration d) {
  return static_cast<CurlLong>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

CurlLong Seconds(Clock::duration d) {
  return std::max<CurlLong>(
      1, static_cast<CurlLong>(std::chrono::duration_cast<std::chrono::seconds>(d).count()));
}

// The share of DNS and TLS-session caches, and the idle multi handles of one transport.
class Pool {
 public:
  explicit Pool(const curl::Api& c) : c_(c) {
    share_ = c_.share_init();
    c_.share_setopt(share_, CURLSHOPT_LOCKFUNC, &Pool::Lock);
    c_.share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &Pool::Unlock);
    c_.share_setopt(share_, CURLSHOPT_USERDATA, this);
    c_.share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_DNS);
    c_.share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_SSL_SESSION);
  }
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;
  Pool(Pool&&) = delete;
  Pool& operator=(Pool&&) = delete;
  ~Pool() {
    for (CURLM* m : idle_) {
      c_.multi_cleanup(m);
    }
    c_.share_cleanup(share_);
  }

  [[nodiscard]] const curl::Api& api() const { return c_; }
  [[nodiscard]] CURLSH* share() const { return share_; }

  CURLM* Acquire() {
    {
      const std::lock_guard lock(mu_);
      if (!idle_.empty()) {
        CURLM* m = idle_.back();
        idle_.pop_back();
        return m;
      }
    }
    CURLM* m = c_.multi_init();
    // One transfer per connection: a connection is never used by two threads.
    c_.multi_setopt(m, CURLMOPT_PIPELINING, CURLPIPE_NOTHING);
    c_.multi_setopt(m, CURLMOPT_MAXCONNECTS, kMaxConnectsPerMulti);
    return m;
  }

  void Release(CURLM* m) {
    {
      const std::lock_guard lock(mu_);
      if (idle_.size() < kMaxIdleMultis) {
        idle_.push_back(m);
        return;
      }
    }
    c_.multi_cleanup(m);
  }

 private:
  static void Lock(CURL* /*handle*/, curl_lock_data data, curl_lock_access /*access*/, void* user) {
    static_cast<Pool*>(user)->locks_.at(static_cast<std::size_t>(data)).lock();
  }
  static void Unlock(CURL* /*handle*/, curl_lock_data data, void* user) {
    static_cast<Pool*>(user)->locks_.at(static_cast<std::size_t>(data)).unlock();
  }

  const curl::Api& c_;
  CURLSH* share_ = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks_{};
  std::mutex mu_;
  std::vector<CURLM*> idle_;
};

// Wakes a multi handle that waits in curl_multi_poll; disarmed before the handle moves on, since
// a context may end on another thread at any time.
class Waker {
 public:
  Waker(const curl::Api& c, CURLM* m) : c_(c), multi_(m) {}
  void Wake() {
    const std::lock_guard lock(mu_);
    if (multi_ != nullptr) c_.multi_wakeup(multi_);
  }
  void Disarm() {
    const std::lock_guard lock(mu_);
    multi_ = nullptr;
  }

 private:
  const curl::Api& c_;
  std::mutex mu_;
  CURLM* multi_;
};

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

bool ValidMethod(std::string_view m) {
  return !m.empty() && ValidHeaderFieldName(m);
}

// The names of the peer's certificate, for the text of a host-name mismatch.
void ReadCertNames(const curl::Api& c, CURL* easy, detail::CurlFailure& f) {
  curl_certinfo* ci = nullptr;
  if (c.easy_getinfo(easy, CURLINFO_CERTINFO, &ci) != CURLE_OK || ci == nullptr ||
      ci->num_of_certs <= 0) {
    return;
  }
  constexpr std::string_view kSan = "X509v3 Subject Alternative Name:";
  for (curl_slist* s = ci->certinfo[0]; s != nullptr; s = s->next) {
    std::string_view line(s->data);
    if (!line.starts_with(kSan)) continue;
    line.remove_prefix(kSan.size());
    while (!line.empty()) {
      const auto comma = line.find(',');
      std::string_view item = line.substr(0, comma);
      line = comma == std::string_view::npos ? std::string_view{} : line.substr(comma + 1);
      while (item.starts_with(' ')) {
        item.remove_prefix(1);
      }
      if (item.starts_with("DNS:")) f.cert_dns_names.emplace_back(item.substr(4));
      if (item.starts_with("IP Address:")) f.cert_ip_names.emplace_back(item.substr(11));
    }
  }
}

// curl does not say why a lookup failed; asking once more tells a missing name from a resolver
// that is out of reach for now.
bool LookupIsTemporary(const std::string& name) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* res = nullptr;
  const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &res);
  if (res != nullptr) freeaddrinfo(res);
  return rc == EAI_AGAIN;
}

// One request on one multi handle.
class Transfer {
 public:
  Transfer(std::shared_ptr<Pool> pool, const PooledTransportOptions& opts, bool stream,
           std::size_t max_body, std::size_t max_error_body)
      : pool_(std::move(pool)),
        c_(pool_->api()),
        opts_(opts),
        stream_(stream),
        max_body_(stream ? 0 : max_body),
        max_error_body_(stream ? 0 : max_error_body) {}
  Transfer(const Transfer&) = delete;
  Transfer& operator=(const Transfer&) = delete;
  Transfer(Transfer&&) = delete;
  Transfer& operator=(Transfer&&) = delete;
  ~Transfer() { Finish(); }

  Error Setup(const Request& req, const UrlParts& url);
  // Drives the transfer until `until()` holds or it ends; gives the first error of `ctxs`.
  Error Pump(std::initializer_list<const Context*> ctxs, const std::function<bool()>& until);

  [[nodiscard]] bool headers_done() const { return headers_done_; }
  [[nodiscard]] bool finished() const { return finished_; }
  // The failure of an ended transfer; success when it completed.
  [[nodiscard]] Error Failure();
  Response TakeResponse();
  std::string& buffered() { return data_; }
  void ResumeIfPaused();
  // Ends the transfer (aborting it when still running) and gives the multi handle back.
  void Finish();

 private:
  static std::size_t OnHeader(char* data, std::size_t size, std::size_t n, void* self);
  static std::size_t OnWrite(char* data, std::size_t size, std::size_t n, void* self);
  static std::size_t OnRead(char* data, std::size_t size, std::size_t n, void* self);
  static int OnSeek(void* self, curl_off_t offset, int origin);
  // A paused upload whose source may have more now: let curl ask it again.
  void ResumeUpload();
  // The pause state curl is told: receiving while the buffer is full, sending while the body
  // source has nothing ready.
  [[nodiscard]] int PauseMask() const {
    return (paused_ ? CURLPAUSE_RECV : 0) | (upload_paused_ ? CURLPAUSE_SEND : 0);
  }
  static curl_socket_t OnOpenSocket(void* self, curlsocktype purpose, curl_sockaddr* addr);
  bool TcpConnected();
  // False when the transfer must end here (an announced body above the limit).
  bool HeaderLine(std::string_view line);
  // Room for the whole body its Content-Length announces (bounded); false when that is more
  // than the limit.
  bool ReserveForBody();
  void CollectDone();
  std::optional<Clock::time_point> HandshakeDeadline();

  std::shared_ptr<Pool> pool_;
  const curl::Api& c_;
  PooledTransportOptions opts_;
  bool stream_ = false;
  // The most a whole body may hold; zero: no bound. An error answer's bound replaces it when
  // smaller, once the status is known.
  std::size_t max_body_ = 0;
  std::size_t max_error_body_ = 0;
  bool too_large_ = false;
  CURLM* multi_ = nullptr;
  CURL* easy_ = nullptr;
  curl_slist* headers_list_ = nullptr;
  std::string body_;
  std::string url_;
  UrlParts parts_{};
  std::string proxy_;
  bool auto_gzip_ = false;
  char errbuf_[CURL_ERROR_SIZE] = {};

  int status_ = 0;
  std::string reason_;
  std::string proto_;
  Headers headers_;
  bool headers_done_ = false;
  bool head_ = false;
  std::string data_;
  bool paused_ = false;
  std::shared_ptr<BodySource> source_;
  std::shared_ptr<Waker> source_waker_;
  bool upload_paused_ = false;
  bool finished_ = false;
  CURLcode result_ = CURLE_OK;
  // Sockets this transfer opened (none for a reused connection), to see when TCP is up.
  std::vector<int> sockets_;
  std::optional<Clock::time_point> tcp_connected_at_;
};

Error Transfer::Setup(const Request& req, const UrlParts& url) {
  parts_ = url;
  url_ = req.url;
  multi_ = pool_->Acquire();
  easy_ = c_.easy_init();
  if (easy_ == nullptr) return base::New("net/http: cannot start a transfer");
  CURL* e = easy_;
  c_.easy_setopt(e, CURLOPT_URL, url_.c_str());
  c_.easy_setopt(e, CURLOPT_SHARE, pool_->share());
  c_.easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
  c_.easy_setopt(e, CURLOPT_ERRORBUFFER, errbuf_);
  c_.easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
  c_.easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
  c_.easy_setopt(e, CURLOPT_PATH_AS_IS, 1L);
  c_.easy_setopt(e, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  c_.easy_setopt(e, CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
  c_.easy_setopt(e, CURLOPT_HEADERDATA, this);
  c_.easy_setopt(e, CURLOPT_WRITEFUNCTION, &Transfer::OnWrite);
  c_.easy_setopt(e, CURLOPT_WRITEDATA, this);
  c_.easy_setopt(e, CURLOPT_CERTINFO, 1L);
  c_.easy_setopt(e, CURLOPT_OPENSOCKETFUNCTION, &Transfer::OnOpenSocket);
  c_.easy_setopt(e, CURLOPT_OPENSOCKETDATA, this);
  // curl's own connect time-out covers TCP and TLS; the TLS part is watched separately in Pump so
  // that its own error comes first.
  c_.easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS,
                 Millis(opts_.connect_timeout + opts_.tls_handshake_timeout));
  c_.easy_setopt(e, CURLOPT_TCP_KEEPALIVE, 1L);
  c_.easy_setopt(e, CURLOPT_TCP_KEEPIDLE, Seconds(opts_.tcp_keepalive));
  c_.easy_setopt(e, CURLOPT_TCP_KEEPINTVL, Seconds(opts_.tcp_keepalive));
  c_.easy_setopt(e, CURLOPT_MAXAGE_CONN, Seconds(opts_.idle_conn_timeout));
  c_.easy_setopt(e, CURLOPT_HTTP_VERSION,
                 opts_.http1_only ? CURL_HTTP_VERSION_1_1 : CURL_HTTP_VERSION_2TLS);
  if (opts_.disable_keep_alives) {
    c_.easy_setopt(e, CURLOPT_FRESH_CONNECT, 1L);
    c_.easy_setopt(e, CURLOPT_FORBID_REUSE, 1L);
  }

  // TLS: peers and host names verified; the CA locations of the environment replace the system's.
  c_.easy_setopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
  c_.easy_setopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
  c_.easy_setopt(e, CURLOPT_PROXY_SSL_VERIFYPEER, 1L);
  c_.easy_setopt(e, CURLOPT_PROXY_SSL_VERIFYHOST, 2L);
  if (auto f = opts_.env("SSL_CERT_FILE"); f && !f->empty()) {
    c_.easy_setopt(e, CURLOPT_CAINFO, f->c_str());
    c_.easy_setopt(e, CURLOPT_PROXY_CAINFO, f->c_str());
  }
  if (auto d = opts_.env("SSL_CERT_DIR"); d && !d->empty()) {
    c_.easy_setopt(e, CURLOPT_CAPATH, d->c_str());
    c_.easy_setopt(e, CURLOPT_PROXY_CAPATH, d->c_str());
  }

  // Proxy: always set, so that curl's own reading of the environment never applies.
  if (!opts_.unix_socket_path.empty()) {
    c_.easy_setopt(e, CURLOPT_UNIX_SOCKET_PATH, opts_.unix_socket_path.c_str());
  } else if (opts_.proxy_from_env) {
    if (auto p = ProxyFromEnvironment(opts_.env, url_)) proxy_ = *p;
  }
  c_.easy_setopt(e, CURLOPT_PROXY, proxy_.c_str());
  c_.easy_setopt(e, CURLOPT_NOPROXY, "");

  // Method and body.
  const std::string method = req.method.empty() ? "GET" : req.method;
  const bool wants_length = method == "POST" || method == "PUT" || method == "PATCH";
  bool sends_body = false;
  // A body of known length goes with its Content-Length on any version; one of unknown length
  // needs HTTP/1.1's chunked coding.
  const std::optional<std::uint64_t> source_size =
      req.body_source ? req.body_source->Size() : std::nullopt;
  if (req.raw_transfer_coding || (req.body_source && !source_size)) {
    c_.easy_setopt(e, CURLOPT_HTTP_VERSION, CURL_HTTP_VERSION_1_1);
  }
  if (req.raw_transfer_coding) c_.easy_setopt(e, CURLOPT_HTTP_TRANSFER_DECODING, 0L);
  if (req.body_source && method != "HEAD") {
    source_ = req.body_source;
    sends_body = true;
    source_waker_ = std::make_shared<Waker>(c_, multi_);
    source_->SetWaker([w = source_waker_] { w->Wake(); });
    c_.easy_setopt(e, CURLOPT_POST, 1L);
    c_.easy_setopt(e, CURLOPT_READFUNCTION, &Transfer::OnRead);
    c_.easy_setopt(e, CURLOPT_READDATA, this);
    c_.easy_setopt(e, CURLOPT_SEEKFUNCTION, &Transfer::OnSeek);
    c_.easy_setopt(e, CURLOPT_SEEKDATA, this);
    if (source_size) {
      c_.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(*source_size));
    }
    if (method != "POST") c_.easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else if (method == "HEAD") {
    head_ = true;
    c_.easy_setopt(e, CURLOPT_NOBODY, 1L);
  } else if (!req.body.empty() || wants_length) {
    body_ = req.body;
    sends_body = true;
    c_.easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body_.size()));
    c_.easy_setopt(e, CURLOPT_POSTFIELDS, body_.c_str());
    c_.easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    c_.easy_setopt(e, CURLOPT_HTTPGET, 1L);
    if (method != "GET") c_.easy_setopt(e, CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  // Headers, with curl's own defaults that the server must not see switched off.
  auto add = [this](const std::string& line) {
    headers_list_ = c_.slist_append(headers_list_, line.c_str());
  };
  for (const auto& [name, value] : req.headers.entries()) {
    const std::string canon = CanonicalHeaderKey(name);
    if (canon == "Host" || canon == "Content-Length" || canon == "Transfer-Encoding" ||
        canon == "Trailer") {
      continue;
    }
    // "Name;" is curl's way to send a header with an empty value.
    std::string line = canon;
    line += value.empty() ? ";" : ": ";
    line += value;
    add(line);
  }
  if (source_ && !source_size) add("Transfer-Encoding: chunked");
  if (!req.headers.Has("Accept")) add("Accept:");
  if (!req.headers.Has("Expect")) add("Expect:");
  // curl would label a body as a form.
  if (sends_body && !req.headers.Has("Content-Type")) add("Content-Type:");
  if (opts_.disable_keep_alives && !req.headers.Has("Connection")) add("Connection: close");
  c_.easy_setopt(e, CURLOPT_HTTPHEADER, headers_list_);
  if (!req.headers.Has("Accept-Encoding") && !req.headers.Has("Range") && method != "HEAD" &&
      !req.raw_transfer_coding) {
    // Ask for gzip and undo it here, as the caller did not ask for an encoding itself.
    auto_gzip_ = true;
    c_.easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "gzip");
  }

  if (c_.multi_add_handle(multi_, easy_) != CURLM_OK) {
    return base::New("net/http: cannot start a transfer");
  }
  return {};
}

std::size_t Transfer::OnHeader(char* data, std::size_t size, std::size_t n, void* self) {
  // Returning less than was given makes curl end the transfer.
  return static_cast<Transfer*>(self)->HeaderLine(std::string_view(data, size * n)) ? size * n : 0;
}

bool Transfer::HeaderLine(std::string_view line) {
  if (headers_done_) return true;  // trailers
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
    line.remove_suffix(1);
  }
  if (line.starts_with("HTTP/")) {
    // A new response (after 1xx answers): start over.
    headers_ = Headers();
    reason_.clear();
    const auto sp = line.find(' ');
    const std::string_view version = line.substr(5, sp == std::string_view::npos ? sp : sp - 5);
    proto_ = version == "2" ? "HTTP/2.0" : "HTTP/" + std::string(version);
    status_ = 0;
    if (sp != std::string_view::npos) {
      std::string_view rest = line.substr(sp + 1);
      const auto sp2 = rest.find(' ');
      for (char c : rest.substr(0, sp2)) {
        if (c >= '0' && c <= '9') status_ = status_ * 10 + (c - '0');
      }
      if (sp2 != std::string_view::npos) reason_ = std::string(rest.substr(sp2 + 1));
    }
    return true;
  }
  if (line.empty()) {
    if (status_ >= 200) {
      headers_done_ = true;
      if (status_ >= 400 && max_error_body_ > 0 &&
          (max_body_ == 0 || max_error_body_ < max_body_)) {
        max_body_ = max_error_body_;
      }
      if (!stream_ && !head_) return ReserveForBody();
    }
    return true;
  }
  auto trim = [](std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) {
      s.remove_prefix(1);
    }
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) {
      s.remove_suffix(1);
    }
    return s;
  };
  // Folded continuation lines are obsolete; servers of this program do not send them.
  if (line.front() == ' ' || line.front() == '\t') return true;
  const auto colon = line.find(':');
  if (colon == std::string_view::npos) return true;
  headers_.Add(CanonicalHeaderKey(trim(line.substr(0, colon))), trim(line.substr(colon + 1)));
  return true;
}

bool Transfer::ReserveForBody() {
  std::size_t length = 0;
  const std::string text = headers_.Get("Content-Length");
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), length);
  if (ec != std::errc() || end != text.data() + text.size()) return true;
  if (max_body_ > 0 && length > max_body_) {
    too_large_ = true;
    return false;
  }
  data_.reserve(std::min(length, kMaxReserved));
  return true;
}

std::size_t Transfer::OnWrite(char* data, std::size_t size, std::size_t n, void* self) {
  auto* t = static_cast<Transfer*>(self);
  if (t->stream_ && t->data_.size() >= kMaxBuffered) {
    t->paused_ = true;
    return CURL_WRITEFUNC_PAUSE;
  }
  if (t->max_body_ > 0 && size * n > t->max_body_ - t->data_.size()) {
    // Ends the transfer: a body past its limit is refused, not stored.
    t->too_large_ = true;
    return 0;
  }
  t->data_.append(data, size * n);
  return size * n;
}

std::size_t Transfer::OnRead(char* data, std::size_t size, std::size_t n, void* self) {
  auto* t = static_cast<Transfer*>(self);
  auto got = t->source_->TryRead(std::span<char>(data, size * n));
  if (got.ok()) {
    if (*got > 0) return *got;
    t->upload_paused_ = true;
    return CURL_READFUNC_PAUSE;
  }
  if (base::Is(got.error(), base::kEOF)) return 0;
  base::LogDebug("request body source failed", {{"error", got.error().Message()}});
  return CURL_READFUNC_ABORT;
}

// curl starts the body again when it sends the request once more on a new connection (a reused
// one closed under it): a source that can be read again starts over; any other cannot go again.
int Transfer::OnSeek(void* self, curl_off_t offset, int origin) {
  auto* t = static_cast<Transfer*>(self);
  if (offset != 0 || origin != SEEK_SET || t->source_->Rewind()) return CURL_SEEKFUNC_CANTSEEK;
  return CURL_SEEKFUNC_OK;
}

void Transfer::ResumeUpload() {
  if (upload_paused_ && easy_ != nullptr) {
    upload_paused_ = false;
    c_.easy_pause(easy_, PauseMask());
  }
}

curl_socket_t Transfer::OnOpenSocket(void* self, curlsocktype /*purpose*/, curl_sockaddr* addr) {
  const int fd = ::socket(addr->family, addr->socktype | SOCK_CLOEXEC, addr->protocol);
  if (fd < 0) return CURL_SOCKET_BAD;
  static_cast<Transfer*>(self)->sockets_.push_back(fd);
  return fd;
}

bool Transfer::TcpConnected() {
  if (tcp_connected_at_) return true;
  for (int fd : sockets_) {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &len) == 0) {
      tcp_connected_at_ = Clock::now();
      return true;
    }
  }
  return false;
}

void Transfer::ResumeIfPaused() {
  if (paused_ && data_.size() < kMaxBuffered && easy_ != nullptr) {
    paused_ = false;
    c_.easy_pause(easy_, PauseMask());
  }
}

void Transfer::CollectDone() {
  int left = 0;
  while (CURLMsg* msg = c_.multi_info_read(multi_, &left)) {
    if (msg->msg == CURLMSG_DONE && msg->easy_handle == easy_) {
      finished_ = true;
      result_ = msg->data.result;
    }
  }
}

std::optional<Clock::time_point> Transfer::HandshakeDeadline() {
  if (parts_.scheme != "https" || headers_done_) return std::nullopt;
  curl_off_t app = 0;
  c_.easy_getinfo(easy_, CURLINFO_APPCONNECT_TIME_T, &app);
  if (app > 0) return std::nullopt;
  if (!TcpConnected()) return std::nullopt;
  return *tcp_connected_at_ + opts_.tls_handshake_timeout;
}

Error Transfer::Pump(std::initializer_list<const Context*> ctxs,
                     const std::function<bool()>& until) {
  if (easy_ == nullptr) return base::kClosed;
  auto waker = std::make_shared<Waker>(c_, multi_);
  std::vector<base::Registration> regs;
  for (const Context* c : ctxs) {
    regs.push_back(c->OnDone([waker] { waker->Wake(); }));
  }
  Error err;
  while (!finished_ && !until()) {
    ResumeUpload();
    for (const Context* c : ctxs) {
      if (Error e = c->Err()) {
        err = e;
        break;
      }
    }
    if (err) break;
    int running = 0;
    const CURLMcode mc = c_.multi_perform(multi_, &running);
    if (mc != CURLM_OK) {
      err = base::Errorf("net/http: {}", c_.multi_strerror(mc));
      break;
    }
    CollectDone();
    if (finished_ || until()) break;
    auto wait = std::chrono::milliseconds(1000);
    auto limit = [&](Clock::time_point t) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(t - Clock::now());
      wait = std::clamp(left + std::chrono::milliseconds(1), std::chrono::milliseconds(0), wait);
    };
    for (const Context* c : ctxs) {
      if (auto d = c->Deadline()) limit(*d);
    }
    if (auto hs = HandshakeDeadline()) {
      if (Clock::now() >= *hs) {
        err = detail::TlsHandshakeTimeout();
        break;
      }
      limit(*hs);
    }
    c_.multi_poll(multi_, nullptr, 0, static_cast<int>(wait.count()), nullptr);
  }
  regs.clear();
  waker->Disarm();
  return err;
}

Error Transfer::Failure() {
  if (!finished_ || result_ == CURLE_OK) return {};
  if (too_large_) return BodyTooLarge(max_body_);
  detail::CurlFailure f;
  f.code = static_cast<int>(result_);
  f.message = errbuf_;
  if (f.message.empty()) f.message = c_.easy_strerror(result_);
  f.host = parts_.host;
  f.https = Lower(parts_.scheme) == "https";
  f.port = !parts_.port.empty() ? parts_.port : f.https ? "443" : "80";
  f.unix_socket = opts_.unix_socket_path;
  f.via_proxy = !proxy_.empty();
  if (f.via_proxy) {
    if (auto p = SplitURL(proxy_)) {
      f.proxy_host = p->host;
      f.proxy_port = !p->port.empty() ? p->port : Lower(p->scheme) == "https" ? "443" : "1080";
      if (Lower(p->scheme) == "http" && p->port.empty()) f.proxy_port = "80";
    }
  }
  CurlLong v = 0;
  c_.easy_getinfo(easy_, CURLINFO_OS_ERRNO, &v);
  f.os_errno = static_cast<int>(v);
  auto info_long = [this](CURLINFO what) {
    CurlLong out = 0;
    c_.easy_getinfo(easy_, what, &out);
    return static_cast<std::int64_t>(out);
  };
  char* ip = nullptr;
  if (c_.easy_getinfo(easy_, CURLINFO_PRIMARY_IP, &ip) == CURLE_OK && ip != nullptr) {
    f.primary_ip = ip;
  }
  f.primary_port = info_long(CURLINFO_PRIMARY_PORT);
  if (c_.easy_getinfo(easy_, CURLINFO_LOCAL_IP, &ip) == CURLE_OK && ip != nullptr) {
    f.local_ip = ip;
  }
  f.local_port = info_long(CURLINFO_LOCAL_PORT);
  curl_off_t tcp = 0;
  c_.easy_getinfo(easy_, CURLINFO_CONNECT_TIME_T, &tcp);
  f.tcp_connected = tcp > 0 || tcp_connected_at_.has_value() ||
                    f.message.find("SSL connection timeout") != std::string::npos;
  f.verify_result = info_long(CURLINFO_SSL_VERIFYRESULT);
  f.connect_code = info_long(CURLINFO_HTTP_CONNECTCODE);
  f.headers_done = headers_done_;
  if (result_ == CURLE_PEER_FAILED_VERIFICATION) ReadCertNames(c_, easy_, f);
  if (result_ == CURLE_COULDNT_RESOLVE_HOST) f.dns_temporary = LookupIsTemporary(f.host);
  if (result_ == CURLE_COULDNT_RESOLVE_PROXY) f.dns_temporary = LookupIsTemporary(f.proxy_host);
  return detail::MapCurlFailure(f);
}

Response Transfer::TakeResponse() {
  Response r;
  r.status = status_;
  r.reason = reason_;
  r.proto = proto_;
  r.headers = std::move(headers_);
  if (auto_gzip_ && Lower(r.headers.Get("Content-Encoding")) == "gzip") {
    // curl already decoded the body: its encoding and length are no longer those of the bytes.
    r.headers.Del("Content-Encoding");
    r.headers.Del("Content-Length");
  }
  r.url = url_;
  return r;
}

void Transfer::Finish() {
  if (source_) {
    source_->SetWaker({});
    source_waker_->Disarm();
    source_.reset();
  }
  if (easy_ != nullptr) {
    c_.multi_remove_handle(multi_, easy_);
    c_.easy_cleanup(easy_);
    easy_ = nullptr;
  }
  if (headers_list_ != nullptr) {
    c_.slist_free_all(headers_list_);
    headers_list_ = nullptr;
  }
  if (multi_ != nullptr) {
    pool_->Release(multi_);
    multi_ = nullptr;
  }
}

// The body of a streamed request, read on the caller's thread.
class StreamBody final : public BodyReader {
 public:
  StreamBody(std::unique_ptr<Transfer> t, Context request_ctx)
      : t_(std::move(t)), request_ctx_(std::move(request_ctx)) {}
  ~StreamBody() override { StreamBody::Close(); }
  StreamBody(const StreamBody&) = delete;
  StreamBody& operator=(const StreamBody&) = delete;
  StreamBody(StreamBody&&) = delete;
  StreamBody& operator=(StreamBody&&) = delete;

  Result<std::size_t> Read(const Context& ctx, std::span<char> buf) override {
    if (!t_) return base::kClosed;
    if (buf.empty()) return std::size_t{0};
    std::string& data = t_->buffered();
    if (data.empty() && !t_->finished()) {
      t_->ResumeIfPaused();
      if (Error e = t_->Pump({&ctx, &request_ctx_}, [&data] { return !data.empty(); })) return e;
    }
    if (!data.empty()) {
      const std::size_t n = std::min(buf.size(), data.size());
      std::memcpy(buf.data(), data.data(), n);
      data.erase(0, n);
      t_->ResumeIfPaused();
      return n;
    }
    if (Error e = t_->Failure()) return e;
    return base::kEOF;
  }

  void Close() override {
    if (t_) {
      t_->Finish();
      t_.reset();
    }
  }

 private:
  std::unique_ptr<Transfer> t_;
  Context request_ctx_;
};

class CurlTransport final : public Transport {
 public:
  explicit CurlTransport(PooledTransportOptions opts) : opts_(std::move(opts)) {}

  Result<Response> RoundTrip(const Context& ctx, Request& req) override {
    const std::string method = req.method.empty() ? "GET" : req.method;
    if (!ValidMethod(method)) {
      return base::New("net/http: invalid method " + base::Quote(method));
    }
    // The library is loaded by the first request, not when a transport is made.
    auto api = curl::Load();
    if (!api.ok()) return api.error();
    std::call_once(pool_once_, [&] { pool_ = std::make_shared<Pool>(**api); });
    auto url = SplitURL(req.url);
    if (!url) return base::New("invalid URL " + base::Quote(RedactURL(req.url)));
    const std::string scheme = Lower(url->scheme);
    if (scheme != "http" && scheme != "https") {
      return base::New("unsupported protocol scheme " + base::Quote(url->scheme));
    }
    if (url->host.empty()) return base::New("http: no Host in request URL");
    for (const auto& [name, value] : req.headers.entries()) {
      const std::string canon = CanonicalHeaderKey(name);
      if (!ValidHeaderFieldName(name)) {
        return base::New("net/http: invalid header field name " + base::Quote(canon));
      }
      if (!ValidHeaderFieldValue(value)) {
        // Never the value itself: it may be a token.
        return base::New("net/http: invalid header field value for " + base::Quote(canon));
      }
    }
    if (Error e = ctx.Err()) return e;

    auto t = std::make_unique<Transfer>(pool_, opts_, req.stream, req.max_body, req.max_error_body);
    if (Error e = t->Setup(req, *url)) return e;
    Transfer* tp = t.get();
    if (req.stream) {
      if (Error e = t->Pump({&ctx}, [tp] { return tp->headers_done(); })) return e;
    } else {
      if (Error e = t->Pump({&ctx}, [] { return false; })) {
        if (!t->headers_done()) return e;
        Response r = t->TakeResponse();
        r.body = std::move(t->buffered());
        r.body_error = e;
        return r;
      }
    }
    if (!t->headers_done()) {
      Error e = t->Failure();
      if (!e) e = base::kEOF;  // ended without a complete response
      return e;
    }
    Response r = t->TakeResponse();
    if (req.stream) {
      r.stream = std::make_unique<StreamBody>(std::move(t), ctx);
      return r;
    }
    r.body = std::move(t->buffered());
    r.body_error = t->Failure();
    return r;
  }

 private:
  PooledTransportOptions opts_;
  std::once_flag pool_once_;
  std::shared_ptr<Pool> pool_;  // set once, by the first request
};

}  // namespace

std::shared_ptr<Transport> NewPooledTransport(PooledTransportOptions options) {
  return std::make_shared<CurlTransport>(std::move(options));
}

std::shared_ptr<Transport> DefaultTransport() {
  // Never destroyed: requests may still run on other threads while the process exits.
  static auto* const transport = new std::shared_ptr<Transport>(NewPooledTransport());
  return *transport;
}

}  // namespace plovet::net
