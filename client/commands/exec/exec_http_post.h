// The pieces of the HTTP POST exec mode that do not touch the network: the request URL, and the
// reading of the streamed answer, whose frames are the chunks of its chunked transfer coding.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "client/commands/exec/exec_retry.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/http_body_source.h"

namespace plovet::commands {

/// What one POST exec request carries in its query.
struct ExecHTTPPostRequest {
  std::vector<std::string> Args{};
  std::vector<std::string> Env{};  // "NAME=value" entries
  std::string WorkingDir{};        // empty: the plovet's default
  bool HasStdin = false;           // the request body is the local standard input
};

/// The exec URL: the base URL without trailing "/" and with its path replaced by
/// /v1/plovets/<name>/exec, and the query cmd (every argument), dir, env, path (the first
/// argument) and stdin=true, keys sorted, merged with any query of the base URL. Fails with
/// "no command provided" without arguments.
base::Result<std::string> ExecHTTPPostURL(std::string_view base_url, std::string_view plovet_name,
                                          const ExecHTTPPostRequest& req);

/// `url` without its query, for error texts and logs: the query carries environment values.
std::string WithoutQuery(std::string_view url);

/// Splits a raw chunked-coded body into its chunks as the bytes arrive; the service sends one
/// frame per chunk, so chunk boundaries are frame boundaries whatever the reads look like.
class ChunkedFrameReader {
 public:
  /// Feeds `data`; appends each completed chunk to `frames`. Fails on a malformed coding
  /// ("malformed chunked encoding") and on bytes after the last chunk.
  base::Error Feed(std::string_view data, std::vector<std::string>& frames);
  /// The last (empty) chunk and the trailer have been read.
  [[nodiscard]] bool Done() const { return state_ == State::kDone; }

 private:
  enum class State { kSize, kData, kDataEnd, kTrailer, kDone };
  State state_ = State::kSize;
  std::string line_;
  std::uint64_t remaining_ = 0;
  std::string chunk_;
};

/// Applies frames in order: stream 1 to standard output, 3 the exit status (a one-byte frame
/// means 255; a later one replaces an earlier one), any other stream to standard error. An exit
/// frame longer than two bytes means several frames were sent in one chunk, which cannot be
/// told apart: that is a protocol error rather than output.
struct ExecFrameResult {
  std::string Stdout{};
  std::string Stderr{};
  std::optional<int> ExitStatus{};
};
base::Error ApplyExecFrame(std::string_view frame, ExecFrameResult& out);

/// Writes an answer's frames to standard output and error as they come. An output frame that
/// ends like an exit frame ([3, status]) is held back whole until the next frame shows it was
/// output: when the answer instead ends without an exit frame of its own, that chunk held several
/// frames merged, whose boundaries the body does not carry, so none of it is written rather than
/// output in the wrong place. Bytes held back when the stream fails are written. A write that
/// finds the output's reader gone (EPIPE) fails with plovets::kOutputClosed, any other failed
/// write with a plovets::OutputError.
class ExecFrameWriter {
 public:
  ExecFrameWriter(int out_fd, int err_fd) : out_fd_(out_fd), err_fd_(err_fd) {}
  /// Takes the next frame; fails on a protocol error and when the output's reader is gone.
  base::Error Frame(std::string_view frame);
  /// At the end of the answer: the remote status, or the reason there is none.
  base::Result<int> End();
  /// The stream failed before its end: writes what was held back.
  void Fail();

 private:
  base::Error Flush();
  base::Error Put(int fd, std::string_view data);

  int out_fd_;
  int err_fd_;
  std::optional<int> exit_{};
  std::string held_{};
  int held_fd_ = -1;
};

}  // namespace plovet::commands

namespace plovet::commands {

struct ExecOptions;
struct GlobalContext;

/// What one attempt of the POST exec gave: the remote status on success; `streamed` tells
/// whether the 200 answer had begun, after which the command may already have run and the
/// attempt must not be repeated. Any other answer means that nothing ran.
struct ExecHTTPPostOutcome {
  int status = 1;
  base::Error err{};
  bool streamed = false;
};

/// Runs `attempt` up to `attempts` times: a failure is repeated after BackoffDelay while
/// IsRetryableError accepts it and its answer had not begun streaming. Gives the last attempt's
/// outcome, or the context's error when the context ends during a wait. `sleep` defaults to
/// Context::WaitFor.
ExecHTTPPostOutcome RetryExecHTTPPost(const base::Context& ctx, int attempts,
                                      const std::function<ExecHTTPPostOutcome()>& attempt,
                                      const SleepFunc& sleep = {});

/// One POST exec request: the body from `body` (none when null), output frames to `out_fd` and
/// `err_fd` as they arrive. Errors and logs never carry the query (it holds --env values).
ExecHTTPPostOutcome RunExecHTTPPostOnce(const base::Context& ctx, std::string_view base_url,
                                        std::string_view token, std::string_view plovet_name,
                                        const ExecHTTPPostRequest& req,
                                        const std::shared_ptr<net::BodySource>& body, int out_fd,
                                        int err_fd);

/// `exec --http-post`: refuses a terminal, takes the organisation's token, and runs the request
/// with RetryExecHTTPPost. A non-zero remote status comes back as an ExitError, output whose
/// reader went away as NewOutputClosedExit.
base::Error RunExecHTTPPost(const base::Context& ctx, GlobalContext& gctx, const ExecOptions& opts,
                            const std::vector<std::string>& env);

}  // namespace plovet::commands
