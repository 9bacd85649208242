// Checkpoints of a plovet and the progress streams that checkpoint creation and restore answer
// with: newline-delimited JSON messages handed to the caller one by one as they arrive.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/json.h"
#include "lib/base/timefmt.h"
#include "lib/net/http_client.h"

namespace plovet::plovets {

/// A saved state of a plovet.
struct Checkpoint {
  std::string ID{};                    ///< "id"
  base::Time CreateTime{};             ///< "create_time", with the offset the service wrote
  std::vector<std::string> History{};  ///< "history"
  std::string Comment{};               ///< "comment"
  bool IsAuto = false;                 ///< "is_auto"
};

/// One line of a progress stream. The type is not interpreted here; callers act on "info",
/// "stderr", "warning", "error" and "complete".
struct StreamMessage {
  std::string Type{};   ///< "type"
  std::string Data{};   ///< "data"
  std::string Error{};  ///< "error"
};

void ReadJson(base::JsonReader& r, Checkpoint& out);
void ReadJson(base::JsonReader& r, StreamMessage& out);
base::Json ToJson(const Checkpoint& v);
base::Json ToJson(const StreamMessage& v);

/// Splits a body into lines of at most kMaxLine bytes, line end included; a longer line ends the
/// scan with "bufio.Scanner: token too long". Not thread-safe.
class LineScanner {
 public:
  static constexpr std::size_t kMaxLine = std::size_t{64} * 1024;

  explicit LineScanner(net::BodyReader& body) : body_(body) {}
  /// The next line without "\n" and one "\r" before it; the last line may lack its end. At the
  /// end gives base::kEOF; a read failure (after any partial line it cut) or an over-long line
  /// is given once, then base::kEOF.
  base::Result<std::string> Scan(const base::Context& ctx);

 private:
  net::BodyReader& body_;
  std::string buf_{};
  base::Error err_{};
  bool finished_ = false;
};

/// A progress stream over an answer body that stays open until Close or the end of ProcessAll.
/// Used by one task at a time. Reads block until a line arrives, the body ends, or the context
/// of the call that opened the stream ends (kCanceled / kDeadlineExceeded).
class MessageStream {
 public:
  MessageStream(base::Context ctx, std::unique_ptr<net::BodyReader> reader);
  MessageStream(MessageStream&& other) noexcept;
  MessageStream& operator=(MessageStream&& other) noexcept;
  MessageStream(const MessageStream&) = delete;
  MessageStream& operator=(const MessageStream&) = delete;
  /// Closes the body when still open.
  virtual ~MessageStream();

  /// The next message; empty lines are skipped. A line that is not a message gives
  /// "failed to parse message: ..." and the stream stays usable. base::kEOF at the end; a read
  /// failure or an over-long line is given once, then base::kEOF.
  base::Result<StreamMessage> Next();
  /// Closes the body, ending the transfer when it has not ended. Idempotent.
  base::Error Close();
  /// Calls `handler` with each message in order until the end (success), a failure of Next or
  /// the handler's error, which stops at once. Closes the body on every way out.
  base::Error ProcessAll(const std::function<base::Error(const StreamMessage&)>& handler);

 private:
  base::Context ctx_;
  std::unique_ptr<net::BodyReader> reader_;
  std::unique_ptr<LineScanner> scanner_;
  bool done_ = false;
};

/// The stream of a checkpoint creation.
class CheckpointStream final : public MessageStream {
 public:
  using MessageStream::MessageStream;
};

/// The stream of a checkpoint restore.
class RestoreStream final : public MessageStream {
 public:
  using MessageStream::MessageStream;
};

}  // namespace plovet::plovets
