// The network side of the HTTP POST exec mode: one streamed request per attempt, its answer
// framed by HTTP chunk, and the retries that may repeat a request only before a 200 answer began.
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <optional>
#include <span>
#include <vector>

#include <fmt/format.h>

#include "client/commands/exec/exec.h"
#include "client/commands/exec/exec_http_post.h"
#include "client/commands/exec/exec_retry.h"
#include "client/commands/shared/errors.h"
#include "client/commands/shared/global_context.h"
#include "client/config/config.h"
#include "client/format/api_messages.h"
#include "client/httpclient/httpclient.h"
#include "lib/base/log.h"
#include "lib/base/term.h"
#include "lib/net/http_client.h"
#include "lib/net/http_error.h"
#include "sdk/api_error.h"
#include "sdk/cmd.h"
#include "sdk/plovet.h"

namespace plovet::commands {
namespace {

constexpr std::size_t kReadBuffer = 32768;

bool IsChunked(const net::Response& res) {
  std::string te = res.headers.Get("Transfer-Encoding");
  for (char& c : te)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return te.find("chunked") != std::string::npos;
}

}  // namespace

ExecHTTPPostOutcome RunExecHTTPPostOnce(const base::Context& ctx, std::string_view base_url,
                                        std::string_view token, std::string_view plovet_name,
                                        const ExecHTTPPostRequest& req,
                                        const std::shared_ptr<net::BodySource>& body, int out_fd,
                                        int err_fd) {
  ExecHTTPPostOutcome out;
  auto url = ExecHTTPPostURL(base_url, plovet_name, req);
  if (!url.ok()) {
    out.err = url.error();
    return out;
  }
  net::Request r{.method = "POST", .url = *url, .stream = true};
  r.headers.Set("Authorization", "Bearer " + std::string(token));
  r.headers.Set("Content-Type", "application/octet-stream");
  r.body_source = body;
  r.raw_transfer_coding = true;
  auto res = httpclient::DefaultClient()->Do(ctx, std::move(r));
  if (!res.ok()) {
    out.err = res.error();
    if (const auto* u = base::As<net::UrlError>(res.error())) {
      // The client's text names the whole URL; the query holds the --env values.
      out.err = base::Make<net::UrlError>(u->op(), WithoutQuery(u->url()), u->cause());
    }
    return out;
  }
  out.streamed = res->status == 200;
  net::BodyReader& stream = *res->stream;
  if (res->status != 200) {
    auto text = net::ReadAll(ctx, stream, base::GetTuning().api_error_body_limit);
    if (!text.ok() && base::Is(text.error(), net::kBodyTooLarge)) {
      out.err = base::Wrapf(text.error(), "http exec failed: status {}", res->status);
      return out;
    }
    std::string body_text = text.ok() ? *text : std::string();
    if (IsChunked(*res)) {
      // The body came with its chunk framing; the error is in the chunks' data.
      ChunkedFrameReader reader;
      std::vector<std::string> pieces;
      (void)reader.Feed(body_text, pieces);
      body_text.clear();
      for (const auto& p : pieces)
        body_text += p;
    }
    auto api = plovets::ParseAPIError(*res, body_text);
    if (api && api->StatusCode == 429) {
      base::WriteAllOrGiveUp(err_fd, format::FormatRateLimitError(*api) + "\n");
      out.err = base::Error(api);
      return out;
    }
    out.err = base::Errorf("http exec failed: status {}: {}", res->status, body_text);
    return out;
  }

  const bool chunked = IsChunked(*res);
  ChunkedFrameReader chunks;
  ExecFrameWriter sink(out_fd, err_fd);
  std::vector<std::string> frames;
  std::string buf(kReadBuffer, '\0');
  // The stream broke off: what it brought stays written.
  const auto failed = [&](base::Error err) {
    for (const auto& f : frames)
      if (sink.Frame(f)) break;
    sink.Fail();
    out.err = std::move(err);
    return out;
  };
  for (;;) {
    frames.clear();
    auto n = stream.Read(ctx, std::span<char>(buf.data(), buf.size()));
    if (!n.ok()) {
      if (base::Is(n.error(), base::kEOF)) break;
      return failed(n.error());
    }
    const std::string_view data(buf.data(), *n);
    if (chunked) {
      if (base::Error err = chunks.Feed(data, frames)) return failed(err);
    } else {
      // Without chunks the reads are all there is to frame by.
      frames.emplace_back(data);
    }
    for (const auto& f : frames) {
      if (base::Error err = sink.Frame(f)) {
        out.err = err;
        return out;
      }
    }
  }
  if (chunked && !chunks.Done()) return failed(base::kUnexpectedEOF);
  auto status = sink.End();
  if (!status.ok()) {
    out.err = status.error();
    return out;
  }
  out.status = *status;
  return out;
}

ExecHTTPPostOutcome RetryExecHTTPPost(const base::Context& ctx, int attempts,
                                      const std::function<ExecHTTPPostOutcome()>& attempt,
                                      const SleepFunc& sleep) {
  for (int j = 1;; ++j) {
    ExecHTTPPostOutcome got = attempt();
    // Once the answer began the command ran: a second request would repeat its effects and
    // feed it only the rest of the input. An answer of another status ran nothing.
    if (!got.err || got.streamed || !IsRetryableError(got.err) || j >= attempts) return got;
    const auto delay = BackoffDelay(j);
    base::LogDebug("Retrying HTTP POST exec", {{"attempt", j}, {"error", got.err.Message()}});
    if (sleep ? sleep(ctx, delay) : ctx.WaitFor(delay)) {
      got.err = ctx.Err() ? ctx.Err() : base::Error(base::kCanceled);
      return got;
    }
  }
}

base::Error RunExecHTTPPost(const base::Context& ctx, GlobalContext& gctx, const ExecOptions& opts,
                            const std::vector<std::string>& env) {
  if (opts.TTY) return base::New("-http-post is not supported with -tty");
  auto token = opts.Org->GetToken(gctx.io.Env());
  if (!token.ok()) return base::Wrap(token.error(), "failed to get auth token");
  const bool has_stdin = !base::IsTerminal(gctx.io.in_fd);
  // The arguments and the environment may carry secrets: only their counts are logged.
  base::LogDebug("Executing via HTTP POST /exec",
                 {{"plovet", opts.Plovet->Name()},
                  {"arg_count", static_cast<long long>(opts.Args.size())},
                  {"dir", opts.WorkingDir},
                  {"stdin", has_stdin},
                  {"env_count", static_cast<long long>(env.size())}});
  std::shared_ptr<net::BodySource> body;
  if (has_stdin) body = net::NewFdBodySource(gctx.io.in_fd);
  const std::string base_url = format::GetPlovetsAPIURL(opts.Org.get(), gctx.io.Env());
  const ExecHTTPPostRequest req{
      .Args = opts.Args, .Env = env, .WorkingDir = opts.WorkingDir, .HasStdin = has_stdin};
  const ExecHTTPPostOutcome got = RetryExecHTTPPost(ctx, MaxRetriesFromEnv(gctx.io.Env()), [&] {
    return RunExecHTTPPostOnce(ctx, base_url, *token, opts.Plovet->Name(), req, body,
                               gctx.io.out_fd, gctx.io.err_fd);
  });
  if (base::Is(got.err, plovets::kOutputClosed)) return NewOutputClosedExit();
  if (got.err) return got.err;
  if (got.status != 0) return NewExitError(got.status);
  return {};
}

}  // namespace plovet::commands
