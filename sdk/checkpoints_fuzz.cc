// Fuzz target for the progress streams of checkpoint creation and restore: an answer body of
// arbitrary bytes, arriving in arbitrary pieces and possibly cut by a read failure, must never
// crash; the stream ends with kEOF after at most one message or error per line.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string_view>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/net/http_client.h"
#include "sdk/checkpoints.h"

namespace {

// Hands out the body in pieces whose sizes follow `plan`; ends with kEOF, or with a cut body
// when `cut` is set.
class PieceReader final : public plovet::net::BodyReader {
 public:
  PieceReader(std::string_view body, std::uint8_t plan, bool cut)
      : body_(body), plan_(plan), cut_(cut) {}
  plovet::base::Result<std::size_t> Read(const plovet::base::Context& /*ctx*/,
                                         std::span<char> buf) override {
    if (closed_) return plovet::base::Error(plovet::base::kClosed);
    if (body_.empty()) {
      if (cut_) return plovet::base::Error(plovet::base::kUnexpectedEOF);
      return plovet::base::Error(plovet::base::kEOF);
    }
    // Pieces of 1 to 8 bytes, or everything that fits.
    const unsigned shift = step_++ % 5;
    const std::size_t want =
        ((plan_ >> shift) & 0x8) != 0 ? buf.size() : 1 + ((plan_ >> shift) & 0x7);
    const std::size_t n = std::min({want, buf.size(), body_.size()});
    std::copy_n(body_.data(), n, buf.data());
    body_.remove_prefix(n);
    return n;
  }
  void Close() override { closed_ = true; }

 private:
  std::string_view body_;
  std::uint8_t plan_;
  bool cut_;
  unsigned step_ = 0;
  bool closed_ = false;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using plovet::plovets::CheckpointStream;
  using plovet::plovets::RestoreStream;
  using plovet::plovets::StreamMessage;
  if (size == 0) return 0;
  const std::uint8_t plan = data[0];
  const std::string_view body(reinterpret_cast<const char*>(data + 1), size - 1);
  const bool cut = (plan & 0x80) != 0;

  // One result per line at most, plus the failure of the read and the end.
  const std::size_t limit =
      static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 3;
  CheckpointStream stream({}, std::make_unique<PieceReader>(body, plan, cut));
  std::size_t results = 0;
  for (;;) {
    auto m = stream.Next();
    if (++results > limit) std::abort();
    if (!m.ok() && plovet::base::Is(m.error(), plovet::base::kEOF)) break;
  }
  if (stream.Next().ok()) std::abort();
  (void)stream.Close();

  RestoreStream restore({}, std::make_unique<PieceReader>(body, plan, cut));
  std::size_t handled = 0;
  (void)restore.ProcessAll([&](const StreamMessage& msg) {
    ++handled;
    if (msg.Type == "error") return plovet::base::New(msg.Error);
    return plovet::base::Error{};
  });
  if (handled > limit) std::abort();
  return 0;
}
