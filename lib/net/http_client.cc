// The client: redirects, time-outs and the wording of request failures; body helpers.
#include "lib/net/http_client.h"

#include <cstring>

#include "lib/base/quote.h"
#include "lib/net/http_error.h"
#include "lib/net/http_url.h"

namespace plovet::net {
namespace {

using base::Clock;
using base::Context;
using base::Error;
using base::Result;

constexpr int kMaxRedirects = 10;

class StringBody final : public BodyReader {
 public:
  explicit StringBody(std::string data) : data_(std::move(data)) {}
  Result<std::size_t> Read(const Context& ctx, std::span<char> buf) override {
    if (closed_) return base::kClosed;
    if (Error e = ctx.Err()) return e;
    if (pos_ >= data_.size()) return base::kEOF;
    const std::size_t n = std::min(buf.size(), data_.size() - pos_);
    std::memcpy(buf.data(), data_.data() + pos_, n);
    pos_ += n;
    return n;
  }
  void Close() override { closed_ = true; }

 private:
  std::string data_;
  std::size_t pos_ = 0;
  bool closed_ = false;
};

// A text leaf that counts as a deadline passing (it keeps kDeadlineExceeded in its chain).
Error ClientTimeout(const Error& cause, std::string_view suffix) {
  std::string text = cause.Message() + std::string(suffix);
  if (base::Is(cause, base::kDeadlineExceeded)) return base::WithCause(std::move(text), cause);
  return base::WithCause(std::move(text), base::Join({cause, base::kDeadlineExceeded}));
}

constexpr std::string_view kAwaitingHeaders = " (Client.Timeout exceeded while awaiting headers)";
constexpr std::string_view kReadingBody =
    " (Client.Timeout or context cancellation while reading body)";

// Tells whether a failure came from the client's own time-out rather than the caller's context.
struct TimeoutWatch {
  Context caller;
  std::optional<Clock::time_point> deadline;
  [[nodiscard]] bool Fired() const {
    return deadline && !caller.Err() && Clock::now() >= *deadline;
  }
};

// A streamed body under a time-out: owns the time-out's context and words its expiry.
class TimedBody final : public BodyReader {
 public:
  TimedBody(std::unique_ptr<BodyReader> inner, base::Canceler cancel, TimeoutWatch watch)
      : inner_(std::move(inner)), cancel_(std::move(cancel)), watch_(std::move(watch)) {}
  ~TimedBody() override { TimedBody::Close(); }
  TimedBody(const TimedBody&) = delete;
  TimedBody& operator=(const TimedBody&) = delete;
  TimedBody(TimedBody&&) = delete;
  TimedBody& operator=(TimedBody&&) = delete;

  Result<std::size_t> Read(const Context& ctx, std::span<char> buf) override {
    auto r = inner_->Read(ctx, buf);
    if (!r.ok() && !base::Is(r.error(), base::kEOF) && watch_.Fired()) {
      return ClientTimeout(r.error(), kReadingBody);
    }
    return r;
  }
  void Close() override {
    inner_->Close();
    cancel_();
  }

 private:
  std::unique_ptr<BodyReader> inner_;
  base::Canceler cancel_;
  TimeoutWatch watch_;
};

bool IsSensitive(const std::string& name) {
  const std::string c = CanonicalHeaderKey(name);
  return c == "Authorization" || c == "Www-Authenticate" || c == "Cookie" || c == "Cookie2";
}

// The request that follows a redirect with `status` from `hop` to `url`: 301, 302 and 303 turn
// anything but GET and HEAD into a GET without a body; 307 and 308 repeat method and body. The
// headers are the original request's, less credentials once a hop changed scheme, host or port.
// A streamed body is read again from its start; one that cannot be fails the request.
Result<Request> NextHop(const Request& original, const Request& hop, int status,
                        const std::string& url, bool strip_sensitive) {
  Request next;
  next.url = url;
  next.timeout = original.timeout;
  next.stream = original.stream;
  next.max_body = original.max_body;
  next.max_error_body = original.max_error_body;
  next.method = hop.method;
  if (status == 307 || status == 308) {
    next.body = original.body;
    if (original.body_source) {
      if (Error err = original.body_source->Rewind()) {
        return base::Wrapf(err, "redirected with status {}", status);
      }
      next.body_source = original.body_source;
    }
  } else if (hop.method != "GET" && hop.method != "HEAD") {
    next.method = "GET";
  }
  for (const auto& [name, value] : original.headers.entries()) {
    if (strip_sensitive && IsSensitive(name)) continue;
    next.headers.Add(name, value);
  }
  return next;
}

// The final response keeps the time-out running while its stream is read; a whole body is in,
// so the time-out ends here.
void Settle(Response& resp, const base::Canceler& cancel, const TimeoutWatch& watch) {
  if (resp.stream) {
    if (watch.deadline) {
      resp.stream = std::make_unique<TimedBody>(std::move(resp.stream), cancel, watch);
    }
    return;
  }
  if (resp.body_error && watch.Fired()) {
    resp.body_error = ClientTimeout(resp.body_error, kReadingBody);
  }
  cancel();
}

void CloseBody(Response& r) {
  if (r.stream) r.stream->Close();
}

}  // namespace

bool RedirectDropsCredentials(std::string_view from, std::string_view to) {
  auto a = SplitURL(from);
  auto b = SplitURL(to);
  if (!a || !b) return true;
  auto lower = [](std::string s) {
    for (char& c : s) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return s;
  };
  auto port = [&](const UrlParts& u) {
    if (!u.port.empty()) return u.port;
    const std::string scheme = lower(u.scheme);
    if (scheme == "https" || scheme == "wss") return std::string("443");
    return std::string("80");
  };
  const std::string sa = lower(a->scheme);
  const std::string sb = lower(b->scheme);
  if (sa == "https" && sb != "https") return true;
  if (lower(a->host) != lower(b->host)) return true;
  const std::string pa = port(*a);
  const std::string pb = port(*b);
  if (pa == pb) return false;
  // An upgrade to https between the two default ports is the same service.
  return !(sa == "http" && sb == "https" && pa == "80" && pb == "443");
}

std::string Response::Status() const {
  const std::string_view text = reason.empty() ? StatusText(status) : std::string_view{reason};
  std::string out = std::to_string(status);
  if (!text.empty()) out.append(" ").append(text);
  return out;
}

std::unique_ptr<BodyReader> NewStringBodyReader(std::string data) {
  return std::make_unique<StringBody>(std::move(data));
}

Error BodyTooLarge(std::size_t limit) {
  std::string size = std::to_string(limit) + " bytes";
  if (limit > 0 && limit % (std::size_t{1} << 20) == 0) {
    size = std::to_string(limit >> 20) + " MiB";
  } else if (limit > 0 && limit % 1024 == 0) {
    size = std::to_string(limit >> 10) + " KiB";
  }
  return base::WithCause(std::string(kBodyTooLarge.text) + ": more than " + size,
                         base::Error(kBodyTooLarge));
}

Result<std::string> ReadAll(const Context& ctx, BodyReader& body, std::size_t limit) {
  std::string out;
  char buf[16 * 1024];
  while (true) {
    auto n = body.Read(ctx, buf);
    if (!n.ok()) {
      if (base::Is(n.error(), base::kEOF)) return out;
      return n.error();
    }
    if (limit > 0 && *n > limit - out.size()) return BodyTooLarge(limit);
    out.append(buf, *n);
  }
}

Result<std::string> LineReader::ReadLine(const Context& ctx) {
  while (true) {
    const auto nl = buf_.find('\n');
    if (nl != std::string::npos) {
      std::string line = buf_.substr(0, nl);
      buf_.erase(0, nl + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      return line;
    }
    if (eof_) {
      if (buf_.empty()) return base::kEOF;
      std::string line = std::move(buf_);
      buf_.clear();
      return line;
    }
    char chunk[4096];
    auto n = body_.Read(ctx, chunk);
    if (!n.ok()) {
      if (!base::Is(n.error(), base::kEOF)) return n.error();
      eof_ = true;
      continue;
    }
    buf_.append(chunk, *n);
  }
}

HttpClient::HttpClient(std::shared_ptr<Transport> transport, Clock::duration timeout)
    : transport_(std::move(transport)), timeout_(timeout) {}

std::shared_ptr<Transport> HttpClient::GetTransport() const {
  const std::lock_guard lock(mu_);
  return transport_;
}

void HttpClient::SetTransport(std::shared_ptr<Transport> transport) {
  const std::lock_guard lock(mu_);
  transport_ = std::move(transport);
}

Clock::duration HttpClient::Timeout() const {
  const std::lock_guard lock(mu_);
  return timeout_;
}

void HttpClient::SetTimeout(Clock::duration timeout) {
  const std::lock_guard lock(mu_);
  timeout_ = timeout;
}

Result<Response> HttpClient::Do(const Context& ctx, Request req) const {
  std::shared_ptr<Transport> transport = GetTransport();
  if (!transport) transport = DefaultTransport();
  Clock::duration timeout = req.stream ? Clock::duration{} : Timeout();
  if (req.timeout) timeout = *req.timeout;

  Context rctx = ctx;
  base::Canceler cancel;
  TimeoutWatch watch{.caller = ctx, .deadline = std::nullopt};
  if (timeout > Clock::duration{}) {
    watch.deadline = Clock::now() + timeout;
    std::tie(rctx, cancel) = base::WithDeadline(ctx, *watch.deadline);
  }
  if (req.method.empty()) req.method = "GET";
  const std::string op = UrlErrorOp(req.method);
  bool strip_sensitive = false;
  int sent = 0;
  Request hop = req;

  while (true) {
    auto r = transport->RoundTrip(rctx, hop);
    ++sent;
    if (!r.ok()) {
      cancel();
      Error cause = r.error();
      if (watch.Fired()) cause = ClientTimeout(cause, kAwaitingHeaders);
      return base::Make<UrlError>(op, RedactURL(hop.url), cause);
    }
    Response resp = std::move(*r);
    if (resp.url.empty()) resp.url = hop.url;

    const int s = resp.status;
    const bool redirect = s == 301 || s == 302 || s == 303 || s == 307 || s == 308;
    const std::string loc = redirect ? resp.headers.Get("Location") : std::string();
    if (loc.empty()) {
      Settle(resp, cancel, watch);
      return resp;
    }

    CloseBody(resp);
    auto next_url = ResolveReference(hop.url, loc);
    if (!next_url) {
      cancel();
      return base::Make<UrlError>(
          op, RedactURL(hop.url),
          base::New("failed to parse Location header " + base::Quote(loc) + ": invalid URL"));
    }
    if (sent >= kMaxRedirects) {
      cancel();
      return base::Make<UrlError>(op, RedactURL(loc), base::New("stopped after 10 redirects"));
    }
    if (RedirectDropsCredentials(hop.url, *next_url)) strip_sensitive = true;
    auto next = NextHop(req, hop, s, *next_url, strip_sensitive);
    if (!next.ok()) {
      cancel();
      return base::Make<UrlError>(op, RedactURL(hop.url), next.error());
    }
    hop = std::move(*next);
  }
}

}  // namespace plovet::net
