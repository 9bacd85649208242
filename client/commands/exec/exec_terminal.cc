// The browser-open handler and the output writer of terminal sessions.
#include "client/commands/exec/exec_terminal.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "client/terminal/session_io.h"
#include "client/terminal/title.h"
#include "lib/base/child_process.h"
#include "lib/base/log.h"
#include "lib/base/term.h"
#include "lib/base/trim.h"
#include "lib/base/url.h"

namespace plovet::commands {

base::Error OpenBrowser(const std::string& url) {
  return base::StartDetached(base::SpawnOptions{.argv = {"xdg-open", url}});
}

namespace {

base::Error RunXdgOpen(const std::string& url) {
  // The URL is an http(s) URL by now, so it can never be read as an option.
  auto child = base::Spawn(base::SpawnOptions{.argv = {"xdg-open", url}});
  if (!child.ok()) return child.error();
  (void)child->Wait();
  return {};
}

// Whether an opener runs now; one at a time for the whole process.
std::atomic<bool>& OpenerBusy() {
  static std::atomic<bool> busy{false};
  return busy;
}

}  // namespace

terminal::OSCHandler MakeBrowserOSCHandler(BrowserHandlerOptions opts) {
  BrowserRunner run = opts.run ? std::move(opts.run) : BrowserRunner(RunXdgOpen);
  const int err_fd = opts.err_fd;
  return [run, err_fd](const std::string& payload) {
    base::LogDebug("Received OSC sequence", {{"sequence", payload}});
    const std::vector<std::string_view> fields = base::Split(payload, ';');
    const std::string url = fields.size() > 2 ? std::string(fields[2]) : std::string();
    std::string ports;
    if (fields.size() > 3 && !fields[3].empty()) {
      for (std::string_view piece : base::Split(fields[3], ',')) {
        piece = base::TrimSpace(piece);
        if (piece.empty()) continue;
        ports += (ports.empty() ? "" : ",") + std::string(piece);
      }
    }
    base::LogDebug("Opening browser from OSC", {{"url", url}, {"ports", "[" + ports + "]"}});
    if (url.empty()) return;
    if (!base::IsBrowserURL(url)) {
      base::LogDebug("Refusing to open a URL that is not http or https", {{"url", url}});
      return;
    }
    if (OpenerBusy().exchange(true)) {
      base::LogDebug("Browser opener still running, dropping request", {{"url", url}});
      return;
    }
    base::WriteAllOrGiveUp(err_fd, fmt::format("Opening in browser: {}\r\n", url));
    if (base::Error err = run(url)) {
      base::WriteAllOrGiveUp(err_fd, fmt::format("Failed to open browser: {}\n", err.Message()));
    }
    OpenerBusy().store(false);
  };
}

std::shared_ptr<plovets::Writer> NewSessionOutput(int out_fd, std::string title_prefix,
                                                  terminal::OSCHandler handler) {
  return std::make_shared<terminal::TeeWriter>(
      terminal::NewOSCTitleFilterWriter(plovets::FdWriter(out_fd), std::move(title_prefix)),
      std::make_shared<terminal::OSCMonitor>(std::move(handler)));
}

}  // namespace plovet::commands
