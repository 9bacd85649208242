// Fuzz target for the live list's status stream: an answer body of arbitrary bytes, arriving in
// arbitrary pieces and possibly cut, read line by line and shown by the view. Nothing may crash
// or overflow; at most one message reaches the view per line (plus one failure), and the view
// shows no control character of the service's text.
//
// Input: byte 0 chooses the piece sizes (bit 7: the body is cut); byte 1 the view's height and
// whether changes are held; the rest is the body.
#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "client/listview/watch.h"
#include "lib/base/context.h"
#include "lib/net/http_client.h"
#include "lib/tui/style_controls_check.h"

namespace {

using plovet::listview::MsgQueue;

// Hands out the body in pieces whose sizes follow `plan`; ends with kEOF, or with a cut body
// when `cut` is set.
class PieceReader final : public plovet::net::BodyReader {
 public:
  PieceReader(std::string_view body, std::uint8_t plan, bool cut)
      : body_(body), plan_(plan), cut_(cut) {}
  plovet::base::Result<std::size_t> Read(const plovet::base::Context& /*ctx*/,
                                         std::span<char> buf) override {
    if (body_.empty()) {
      return plovet::base::Error(cut_ ? plovet::base::kUnexpectedEOF : plovet::base::kEOF);
    }
    const unsigned shift = step_++ % 5;
    const std::size_t want =
        ((plan_ >> shift) & 0x8) != 0 ? buf.size() : 1 + ((plan_ >> shift) & 0x7);
    const std::size_t n = std::min({want, buf.size(), body_.size()});
    std::copy_n(body_.data(), n, buf.data());
    body_.remove_prefix(n);
    return n;
  }
  void Close() override {}

 private:
  std::string_view body_;
  std::uint8_t plan_;
  bool cut_;
  unsigned step_ = 0;
};

// Answers the stream request with the body, as the service's status 200.
class BodyTransport final : public plovet::net::Transport {
 public:
  BodyTransport(std::string_view body, std::uint8_t plan, bool cut)
      : body_(body), plan_(plan), cut_(cut) {}
  plovet::base::Result<plovet::net::Response> RoundTrip(const plovet::base::Context& /*ctx*/,
                                                        plovet::net::Request& /*req*/) override {
    plovet::net::Response resp;
    resp.status = 200;
    resp.stream = std::make_unique<PieceReader>(body_, plan_, cut_);
    return resp;
  }

 private:
  std::string_view body_;
  std::uint8_t plan_;
  bool cut_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace plovet::listview;  // NOLINT(google-build-using-namespace)
  using plovet::tui::testing::OnlyStyleControls;
  if (size < 2) return 0;
  const std::uint8_t plan = data[0];
  const std::uint8_t view = data[1];
  const std::string_view body(reinterpret_cast<const char*>(data + 2), size - 2);

  // Room for every line, so the reader never waits for the view.
  const std::size_t lines =
      static_cast<std::size_t>(std::count(body.begin(), body.end(), '\n')) + 1;
  MsgQueue queue(lines + 1);
  const StreamRequest req{.url = "http://plovets.invalid/v1/plovets",
                          .token = "t",
                          .client = std::make_shared<plovet::net::HttpClient>(
                              std::make_shared<BodyTransport>(body, plan, (plan & 0x80) != 0))};
  ReadPlovetStream(plovet::base::Context::Background(), req, queue);

  auto now = std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000));
  WatchViewOptions options;
  options.now = [&now] {
    return now;
  };
  options.table_width = [view] {
    return 20 + (view & 0x3f);
  };
  options.renderer.profile = plovet::tui::ColorProfile::kTrueColor;
  options.color = (view & 0x40) != 0;
  options.hold =
      (view & 0x80) != 0 ? std::chrono::milliseconds(1000) : std::chrono::milliseconds(0);
  auto q = std::make_shared<MsgQueue>(1);
  WatchModel model("", q, {}, options);
  (void)model.Update(plovet::tui::WindowSizeMsg{.width = 80, .height = view & 0x1f});
  std::size_t messages = 0;
  while (auto m = queue.TryRecv()) {
    if (++messages > lines + 1) std::abort();
    if (const auto* u = m->As<PlovetUpdateMsg>(); u != nullptr && u->plovet.name.empty()) {
      std::abort();
    }
    (void)model.Update(*m);
    now += std::chrono::milliseconds(400);
    (void)model.Update(WatchTickMsg{});
  }
  if (!OnlyStyleControls(model.View())) std::abort();
  return 0;
}
