// Checkpoint calls and their progress streams.
#include "sdk/checkpoints.h"

#include <algorithm>

#include "lib/base/url.h"
#include "sdk/api_error.h"
#include "sdk/client.h"
#include "sdk/path_segment.h"

namespace plovet::plovets {
namespace {

base::Error TokenTooLong() {
  return base::New("bufio.Scanner: token too long");
}

std::string DropCR(std::string line) {
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

std::string StatusBody(const net::Response& resp) {
  return resp.body_error ? std::string() : resp.body;
}

base::Error CheckURL(const std::string& url) {
  if (auto parsed = base::ParseUrl(url); !parsed.ok()) {
    return base::Wrap(parsed.error(), "failed to create request");
  }
  return {};
}

// Sends a request whose answer is a progress stream: through the client's transport chain (its
// headers and version capture stay) but without its time-out, since the stream lasts as long as
// the operation. Gives the open body on 200.
base::Result<std::unique_ptr<net::BodyReader>> OpenStream(const base::Context& ctx,
                                                          const Client& client, net::Request req) {
  req.stream = true;
  req.headers.Set("Authorization", "Bearer " + client.Token());
  net::HttpClient streaming(client.HTTPClient()->GetTransport(), {});
  auto resp = streaming.Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "failed to make request");
  std::unique_ptr<net::BodyReader> body = std::move(resp->stream);
  if (!body) body = net::NewStringBodyReader(std::move(resp->body));
  if (resp->status == 200) return body;
  auto text = net::ReadAll(ctx, *body, base::GetTuning().api_error_body_limit);
  body->Close();
  if (!text.ok() && base::Is(text.error(), net::kBodyTooLarge)) {
    return base::Wrapf(text.error(), "API returned status {}", resp->status);
  }
  return base::Errorf("API returned status {}: {}", resp->status, text.ok() ? *text : "");
}

// GET `url` with the bearer token through the client; any status but 200 is an error.
base::Result<net::Response> GetOK(const base::Context& ctx, const Client& client, std::string url) {
  net::Request req{.url = std::move(url)};
  if (base::Error err = CheckURL(req.url)) return err;
  req.headers.Set("Authorization", "Bearer " + client.Token());
  auto resp = client.HTTPClient()->Do(ctx, std::move(req));
  if (!resp.ok()) return base::Wrap(resp.error(), "failed to make request");
  if (resp->status != 200) {
    return StatusTextError(*resp);
  }
  return resp;
}

template <class T>
base::Result<T> DecodeBody(const net::Response& resp) {
  if (resp.body_error) return base::Wrap(resp.body_error, "failed to read response");
  T out;
  if (base::Error err = base::DecodeJson(resp.body, out)) {
    return base::Wrap(err, "failed to parse response");
  }
  return out;
}

}  // namespace

void ReadJson(base::JsonReader& r, Checkpoint& out) {
  r.Get("id", out.ID).Get("create_time", out.CreateTime).Get("history", out.History);
  r.Get("comment", out.Comment).Get("is_auto", out.IsAuto);
}

void ReadJson(base::JsonReader& r, StreamMessage& out) {
  r.Get("type", out.Type).Get("data", out.Data).Get("error", out.Error);
}

base::Json ToJson(const Checkpoint& v) {
  base::Json out = base::Json::object();
  out["id"] = v.ID;
  out["create_time"] = base::FormatRFC3339Nano(v.CreateTime);
  if (!v.History.empty()) {
    out["history"] = base::Json::array();
    for (const auto& h : v.History) {
      out["history"].push_back(h);
    }
  }
  if (!v.Comment.empty()) out["comment"] = v.Comment;
  if (v.IsAuto) out["is_auto"] = true;
  return out;
}

base::Json ToJson(const StreamMessage& v) {
  base::Json out = base::Json::object();
  out["type"] = v.Type;
  if (!v.Data.empty()) out["data"] = v.Data;
  if (!v.Error.empty()) out["error"] = v.Error;
  return out;
}

base::Result<std::string> LineScanner::Scan(const base::Context& ctx) {
  while (true) {
    const auto nl = buf_.find('\n');
    // A line end beyond the limit (or none, npos) does not count.
    if (nl < kMaxLine) {
      std::string line = buf_.substr(0, nl);
      buf_.erase(0, nl + 1);
      return DropCR(std::move(line));
    }
    if (finished_) {
      // What is left before the end (or before a failure) is the last line.
      if (!buf_.empty()) return DropCR(std::exchange(buf_, {}));
      if (err_) return std::exchange(err_, {});
      return base::kEOF;
    }
    if (buf_.size() >= kMaxLine) {
      finished_ = true;
      buf_.clear();
      return TokenTooLong();
    }
    // Never hold more than one line's limit, so an over-long line is found without reading on.
    const std::size_t old = buf_.size();
    buf_.resize(std::min(kMaxLine, old + std::size_t{32} * 1024));
    auto n = body_.Read(ctx, std::span<char>(buf_).subspan(old));
    buf_.resize(old + (n.ok() ? *n : 0));
    if (!n.ok()) {
      finished_ = true;
      if (!base::Is(n.error(), base::kEOF)) err_ = n.error();
    }
  }
}

MessageStream::MessageStream(base::Context ctx, std::unique_ptr<net::BodyReader> reader)
    : ctx_(std::move(ctx)),
      reader_(std::move(reader)),
      scanner_(std::make_unique<LineScanner>(*reader_)) {}

MessageStream::MessageStream(MessageStream&&) noexcept = default;
MessageStream& MessageStream::operator=(MessageStream&&) noexcept = default;

MessageStream::~MessageStream() {
  if (reader_) reader_->Close();
}

base::Result<StreamMessage> MessageStream::Next() {
  while (!done_) {
    auto line = scanner_->Scan(ctx_);
    if (!line.ok()) {
      done_ = true;
      if (base::Is(line.error(), base::kEOF)) break;
      return line.error();
    }
    if (line->empty()) continue;
    StreamMessage msg;
    if (base::Error err = base::DecodeJson(*line, msg)) {
      return base::Wrap(err, "failed to parse message");
    }
    return msg;
  }
  return base::kEOF;
}

base::Error MessageStream::Close() {
  if (reader_) reader_->Close();
  return {};
}

base::Error MessageStream::ProcessAll(
    const std::function<base::Error(const StreamMessage&)>& handler) {
  struct Closer {
    MessageStream* s;
    ~Closer() { base::IgnoreError(s->Close(), "closing progress stream"); }
  } closer{this};
  while (true) {
    auto msg = Next();
    if (!msg.ok()) {
      if (base::Is(msg.error(), base::kEOF)) return {};
      return msg.error();
    }
    if (base::Error err = handler(*msg)) return err;
  }
}

base::Result<CheckpointStream> Client::CreateCheckpointWithComment(const base::Context& ctx,
                                                                   std::string_view name,
                                                                   std::string_view comment) {
  auto seg = PathSegment("plovet name", name);
  if (!seg.ok()) return seg.error();
  net::Request req{.method = "POST", .url = base_url_ + "/v1/plovets/" + *seg + "/checkpoint"};
  if (base::Error err = CheckURL(req.url)) return err;
  base::Json body = base::Json::object();
  if (!comment.empty()) body["comment"] = std::string(comment);
  req.body = base::JsonDump(body);
  req.headers.Set("Content-Type", "application/json");
  auto stream = OpenStream(ctx, *this, std::move(req));
  if (!stream.ok()) return stream.error();
  return CheckpointStream(ctx, std::move(*stream));
}

base::Result<RestoreStream> Client::RestoreCheckpoint(const base::Context& ctx,
                                                      std::string_view name, std::string_view id) {
  auto seg = PathSegment("plovet name", name);
  if (!seg.ok()) return seg.error();
  auto id_seg = PathSegment("checkpoint ID", id);
  if (!id_seg.ok()) return id_seg.error();
  net::Request req{
      .method = "POST",
      .url = base_url_ + "/v1/plovets/" + *seg + "/checkpoints/" + *id_seg + "/restore"};
  if (base::Error err = CheckURL(req.url)) return err;
  auto stream = OpenStream(ctx, *this, std::move(req));
  if (!stream.ok()) return stream.error();
  return RestoreStream(ctx, std::move(*stream));
}

base::Result<std::vector<Checkpoint>> Client::ListCheckpointsWithOptions(const base::Context& ctx,
                                                                         std::string_view name,
                                                                         std::string_view history,
                                                                         bool include_auto) {
  auto seg = PathSegment("plovet name", name);
  if (!seg.ok()) return seg.error();
  std::string url = base_url_ + "/v1/plovets/" + *seg + "/checkpoints";
  if (!history.empty()) url += "?history=" + base::QueryEscape(history);
  if (include_auto) url += std::string(history.empty() ? "?" : "&") + "includeAuto=true";
  auto resp = GetOK(ctx, *this, std::move(url));
  if (!resp.ok()) return resp.error();
  if (resp->headers.Get("Content-Type").starts_with("text/plain")) {
    return base::Errorf("text response not supported in SDK: {}", StatusBody(*resp));
  }
  return DecodeBody<std::vector<Checkpoint>>(*resp);
}

base::Result<Checkpoint> Client::GetCheckpoint(const base::Context& ctx, std::string_view name,
                                               std::string_view id) {
  auto seg = PathSegment("plovet name", name);
  if (!seg.ok()) return seg.error();
  auto id_seg = PathSegment("checkpoint ID", id);
  if (!id_seg.ok()) return id_seg.error();
  auto resp = GetOK(ctx, *this, base_url_ + "/v1/plovets/" + *seg + "/checkpoints/" + *id_seg);
  if (!resp.ok()) return resp.error();
  return DecodeBody<Checkpoint>(*resp);
}

}  // namespace plovet::plovets
