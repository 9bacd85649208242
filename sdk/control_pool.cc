// Control connection pools: check-out, dial, check-in with draining, and the io-thread dispatch
// of each connection's messages.
#include "sdk/control_pool.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "lib/base/tuning.h"
#include "lib/base/url.h"
#include "lib/net/http_header.h"
#include "sdk/client.h"
#include "sdk/debug.h"
#include "sdk/path_segment.h"

namespace plovet::plovets {
namespace {

constexpr std::size_t kDialBuffer = std::size_t{1} << 20;
constexpr std::size_t kInitialRoom = 32;

std::int64_t Count(std::size_t n) {
  return static_cast<std::int64_t>(n);
}

}  // namespace

base::Result<std::string> PlovetWebSocketURL(const Client& client, std::string_view name,
                                             std::string_view endpoint) {
  std::string base = client.BaseURL();
  if (base.size() > 3 && base.starts_with("http")) base = "ws" + base.substr(4);
  auto parsed = base::ParseUrl(base);
  if (!parsed.ok()) return base::Wrap(parsed.error(), "invalid base URL");
  base::Url u = *parsed;
  auto seg = PathSegment("plovet name", name);
  if (!seg.ok()) return seg.error();
  u.path = "/v1/plovets/" + *seg + "/" + std::string(endpoint);
  // Re-encoded, not copied: the raw form may hold bytes that cannot go into a request line.
  u.raw_query = u.Query().Encode();
  u.force_query = false;
  u.fragment.clear();
  return u.String();
}

net::WsHeaders ControlHeaders(const Client& client) {
  net::WsHeaders headers;
  headers.push_back({"Authorization", "Bearer " + client.Token()});
  headers.push_back({"User-Agent", std::string(kSDKUserAgent)});
  net::Headers signals;
  ApplyClientSignalHeaders(signals, client);
  for (const auto& [k, v] : signals.entries())
    headers.push_back({k, v});
  return headers;
}

// --- ControlConnection

void ControlConnection::Close() {
  std::call_once(close_once_, [this] {
    std::shared_ptr<net::WsConn> ws;
    {
      const std::lock_guard lock(mu_);
      ws = ws_;
    }
    if (ws) ws->Close();
    closed_.Fire();
  });
}

base::Error ControlConnection::SendRelease() {
  const std::lock_guard lock(write_mu_);
  const base::CancelScope bounded(base::Context::Background(),
                                  base::GetTuning().close_write_deadline);
  return ws_->WriteText(bounded.ctx(), R"({"type":"release"})");
}

bool ControlConnection::Busy() const {
  const std::lock_guard lock(mu_);
  return busy_;
}

base::WallClock::TimePoint ControlConnection::LastUsed() const {
  const std::lock_guard lock(mu_);
  return last_used_;
}

bool ControlConnection::Deliver(net::Message& m) {
  const std::lock_guard lock(mu_);
  if (holding_ && held_lending_ != lending_) {
    // Held back while the queue was full, and the operation it was meant for has ended.
    holding_ = false;
    return true;
  }
  if (!busy_) {
    // Nothing runs on an idle connection: the service's "keepalive" and "dial" notices, like
    // anything else that comes now, need no answer and are not kept.
    holding_ = false;
    return true;
  }
  paused_.store(true);
  if (read_ch_.Size() >= read_ch_.Capacity()) {
    holding_ = true;
    held_lending_ = lending_;
    return false;
  }
  paused_.store(false);
  holding_ = false;
  (void)read_ch_.TrySend(std::move(m));
  return true;
}

void ControlConnection::ResumeIfPaused() {
  if (!paused_.exchange(false)) return;
  // Runs under the queue's lock: only posts to the io thread.
  if (ws_) ws_->ResumeDelivery();
}

void ControlConnection::MarkBusy() {
  const std::lock_guard lock(mu_);
  busy_ = true;
  ++lending_;
  read_ch_.Drain();
}

void ControlConnection::MarkIdle(base::WallClock::TimePoint now) {
  const std::lock_guard lock(mu_);
  busy_ = false;
  last_used_ = now;
  ++lending_;
  read_ch_.Drain();
}

// --- ControlPool

ControlPool::ControlPool(std::weak_ptr<const Client> client, std::string plovet_name)
    : client_(std::move(client)), plovet_name_(std::move(plovet_name)) {
  conns_.reserve(kInitialRoom);
}

void ControlPool::SetWallClock(const base::WallClock* clock) {
  const std::lock_guard lock(mu_);
  clock_ = clock;
}

base::WallClock::TimePoint ControlPool::Now() const {
  const std::lock_guard lock(mu_);
  return clock_->Now();
}

std::size_t ControlPool::Size() const {
  const std::lock_guard lock(mu_);
  return conns_.size();
}

base::Result<std::string> ControlPool::BuildControlURL() const {
  auto client = client_.lock();
  if (!client) return base::New("client is gone");
  return PlovetWebSocketURL(*client, plovet_name_, "control");
}

base::Result<std::shared_ptr<ControlConnection>> ControlPool::Dial(const base::Context& ctx) {
  auto url = BuildControlURL();
  if (!url.ok()) return url.error();
  auto client = client_.lock();
  if (!client) return base::New("client is gone");

  auto conn = std::make_shared<ControlConnection>();
  std::weak_ptr<ControlConnection> weak = conn;
  conn->read_ch_.SetOnSpace([weak] {
    if (auto c = weak.lock()) c->ResumeIfPaused();
  });
  net::DialOptions opts;
  opts.headers = ControlHeaders(*client);
  opts.handshake_timeout = base::GetTuning().handshake_timeout;
  opts.read_buffer_size = kDialBuffer;
  opts.write_buffer_size = kDialBuffer;
  opts.deliver = [weak](net::Message& m) {
    auto c = weak.lock();
    return c ? c->Deliver(m) : true;
  };
  opts.on_read_end = [weak](const base::Error&) {
    // A connection whose service went away is closed at once; check-out drops it later.
    if (auto c = weak.lock()) c->Close();
  };
  auto ws = net::WsConn::Dial(ctx, *url, opts);
  if (!ws.ok()) {
    if (const auto* hs = base::As<net::HandshakeError>(ws.error())) {
      return base::Errorf("failed to dial control connection: {} (HTTP {}: {})",
                          ws.error().Message(), hs->response.status, hs->response.body);
    }
    return base::Errorf("failed to dial control connection: {}", ws.error().Message());
  }
  const auto dialed_at = Now();
  {
    const std::lock_guard lock(conn->mu_);
    conn->ws_ = *ws;
    conn->last_used_ = dialed_at;
  }
  // Reading may have ended before the connection was stored: close it now.
  if (conn->closed_.IsSet()) (*ws)->Close();
  Dbg("plovets: created control conn",
      {{"plovet", plovet_name_}, {"pool_size", Count(Size() + 1)}});
  return conn;
}

base::Result<std::shared_ptr<ControlConnection>> ControlPool::Checkout(const base::Context& ctx) {
  std::unique_lock lock(mu_);
  if (closed_) return base::New("pool is closed");
  for (std::size_t i = 0; i < conns_.size();) {
    const auto& c = conns_[i];
    {
      const std::lock_guard conn_lock(c->mu_);
      if (c->busy_) {
        ++i;
        continue;
      }
    }
    if (!c->closed_.IsSet()) {
      c->MarkBusy();
      Dbg("plovets: checkout control conn",
          {{"plovet", plovet_name_}, {"pool", Count(conns_.size())}});
      return c;
    }
    conns_.erase(conns_.begin() + static_cast<std::ptrdiff_t>(i));
    Dbg("plovets: removed closed control conn",
        {{"plovet", plovet_name_}, {"pool", Count(conns_.size())}});
  }
  if (conns_.size() + static_cast<std::size_t>(pending_dials_) >= kMaxControlConns) {
    return base::Errorf("no available connections in pool (at cap {})", kMaxControlConns);
  }
  ++pending_dials_;
  lock.unlock();
  auto dialed = Dial(ctx);
  lock.lock();
  --pending_dials_;
  if (!dialed.ok()) return dialed.error();
  if (closed_) {
    lock.unlock();
    (*dialed)->Close();
    return base::New("pool closed during dial");
  }
  (*dialed)->MarkBusy();
  conns_.push_back(*dialed);
  Dbg("plovets: dialed new control conn",
      {{"plovet", plovet_name_}, {"pool", Count(conns_.size())}});
  return *dialed;
}

void ControlPool::Checkin(const std::shared_ptr<ControlConnection>& conn) {
  if (!conn) return;
  const auto now = Now();
  conn->MarkIdle(now);
  const auto idle_at =
      std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
  Dbg("plovets: checkin control conn",
      {{"plovet", plovet_name_}, {"idle_at", static_cast<std::int64_t>(idle_at)}});
  const std::lock_guard lock(mu_);
  TryDrainLocked();
}

void ControlPool::Release(const std::shared_ptr<ControlConnection>& conn) {
  if (!conn) return;
  if (base::Error err = conn->SendRelease()) {
    Dbg("plovets: release failed, closing control conn",
        {{"plovet", plovet_name_}, {"err", err.Message()}});
    conn->Close();
  }
  Checkin(conn);
}

void ControlPool::AddIdle(const std::shared_ptr<ControlConnection>& conn) {
  {
    const std::lock_guard conn_lock(conn->mu_);
    conn->busy_ = false;
  }
  const std::lock_guard lock(mu_);
  conns_.push_back(conn);
}

void ControlPool::TryDrainLocked() {
  if (closed_ || conns_.size() <= kDrainAbove) return;
  struct IdleConn {
    ControlConnection* conn = nullptr;
    base::WallClock::TimePoint last_used{};
  };
  std::vector<IdleConn> candidates;
  for (const auto& c : conns_) {
    const std::lock_guard conn_lock(c->mu_);
    if (!c->busy_ && !c->closed_.IsSet()) candidates.push_back({c.get(), c->last_used_});
  }
  const std::size_t excess = conns_.size() - kDrainTo;
  if (candidates.empty()) return;
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const IdleConn& a, const IdleConn& b) { return a.last_used < b.last_used; });
  candidates.resize(std::min(candidates.size(), excess));
  std::vector<std::shared_ptr<ControlConnection>> keep;
  keep.reserve(conns_.size());
  for (auto& c : conns_) {
    const bool drop = std::any_of(candidates.begin(), candidates.end(),
                                  [&](const IdleConn& d) { return d.conn == c.get(); });
    if (drop) {
      c->Close();
    } else {
      keep.push_back(std::move(c));
    }
  }
  conns_ = std::move(keep);
  Dbg("plovets: drained control pool",
      {{"plovet", plovet_name_}, {"pool_size", Count(conns_.size())}});
}

void ControlPool::Close() {
  const std::lock_guard lock(mu_);
  closed_ = true;
  for (const auto& c : conns_)
    c->Close();
  conns_.clear();
}

}  // namespace plovet::plovets
