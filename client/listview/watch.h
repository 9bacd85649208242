// The live list view: the lines of the plovet status stream, the reader that posts them, and the
// full-screen model that shows the organisation's plovets as their states change.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/base/chan.h"
#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/base/timefmt.h"
#include "lib/net/http_client.h"
#include "lib/tui/program.h"
#include "lib/tui/renderer.h"

namespace plovet::listview {

struct WatchOrgInfo {
  std::string name{};  ///< "name"
  std::int64_t running = 0;
  std::int64_t warm = 0;
  std::int64_t cold = 0;
  std::int64_t running_limit = 0;
  std::int64_t warm_limit = 0;
};

/// One line of the stream: a plovet's current state.
struct WatchPlovet {
  std::string name{};
  std::string status{};
  std::optional<WatchOrgInfo> org{};
  std::optional<std::string> last_running{};  ///< "last_running_at", RFC 3339
  std::optional<std::string> last_warming{};  ///< "last_warming_at", RFC 3339
};

/// The plovet of one stream line; none for a line that is not a JSON object, has a "type" key
/// (a stream event), does not decode as a plovet or has no name.
std::optional<WatchPlovet> ParseWatchLine(std::string_view line);

/// Messages from the reader to the view.
struct PlovetUpdateMsg {
  WatchPlovet plovet{};
};
struct StreamErrMsg {
  base::Error err{};
};
/// The reader's queue was closed.
struct StreamDoneMsg {};
/// The view's 150 ms tick.
struct WatchTickMsg {};

/// The reader's queue; full means the view is behind, and the reader then waits.
using MsgQueue = base::Chan<tui::Msg>;

/// The longest stream line, line feed included.
inline constexpr std::size_t kMaxLineBytes = 65536;

struct StreamRequest {
  std::string url{};
  /// Sent as "Bearer <token>" when non-empty.
  std::string token{};
  std::shared_ptr<net::HttpClient> client{};
};

/// Reads the stream until it ends, posting a PlovetUpdateMsg per plovet line and a StreamErrMsg
/// for a failure (a status other than 200: "unexpected status N"; a line longer than
/// kMaxLineBytes: "stream line too long"); posts nothing once `ctx` has ended. Closes `queue` on
/// every way out. Blocks.
void ReadPlovetStream(const base::Context& ctx, const StreamRequest& req, MsgQueue& queue);

/// What the view draws with; tests fix them.
struct WatchViewOptions {
  std::function<std::chrono::system_clock::time_point()> now{};
  /// The table width; the view asks the terminal when unset.
  std::function<int()> table_width{};
  tui::Renderer renderer{};
  bool color = false;
  /// How long a shown status is held before a change replaces it.
  std::chrono::milliseconds hold{1000};
  std::chrono::milliseconds tick{150};
};

/// What the view keeps of one plovet.
struct PlovetState {
  WatchPlovet line{};
  base::Time last_running_at{};
  base::Time last_warming_at{};
  std::chrono::system_clock::time_point status_since{};
};

/// The full-screen model of the live list. Shared state lives behind a pointer so the program
/// loop may copy the model; everything is touched from the loop's thread only.
class WatchModel : public tui::Model {
 public:
  WatchModel(std::string org_display, std::shared_ptr<MsgQueue> queue, std::function<void()> cancel,
             WatchViewOptions options);

  tui::Cmd Init() override;
  tui::Cmd Update(const tui::Msg& msg) override;
  [[nodiscard]] std::string View() const override;

  /// The stream's error when it failed.
  [[nodiscard]] const base::Error& Err() const { return err_; }
  /// The plovets in display order.
  [[nodiscard]] const std::vector<PlovetState>& Sorted() const { return sorted_; }
  /// Parked changes by plovet name.
  [[nodiscard]] const std::map<std::string, WatchPlovet>& Pending() const { return pending_; }
  void ApplyUpdate(const WatchPlovet& line, std::chrono::system_clock::time_point now);

 private:
  tui::Cmd WaitForMsg() const;
  tui::Cmd TickCmd() const;
  void Resort();
  [[nodiscard]] std::chrono::system_clock::time_point Now() const;

  std::map<std::string, PlovetState> plovets_;
  std::map<std::string, WatchPlovet> pending_;
  std::vector<PlovetState> sorted_;
  std::string org_display_;
  std::int64_t agg_running_ = 0, agg_warm_ = 0, agg_cold_ = 0;
  std::int64_t agg_running_limit_ = 0, agg_warm_limit_ = 0;
  int width_ = 0;
  int height_ = 0;
  bool loaded_ = false;
  base::Error err_{};
  std::shared_ptr<MsgQueue> queue_;
  std::function<void()> cancel_;
  WatchViewOptions options_;
};

}  // namespace plovet::listview
