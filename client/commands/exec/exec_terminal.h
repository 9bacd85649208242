// The output side of every terminal session (exec --tty, console, a re-attached session,
// attach): the title filter in front of the local standard output, the browser-open monitor
// after it, and the handler that opens the URLs the remote program asks for.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "client/terminal/osc_monitor.h"
#include "lib/base/error.h"
#include "sdk/exec_io.h"

namespace plovet::commands {

/// Opens `url` in the desktop's browser with xdg-open, without waiting for it (the child is
/// reaped in the background); fails when it cannot be started.
base::Error OpenBrowser(const std::string& url);

/// Runs the opener for one URL and returns when it has ended (its failure to start, if any).
using BrowserRunner = std::function<base::Error(const std::string& url)>;

struct BrowserHandlerOptions {
  /// Where the URL and failures are shown.
  int err_fd = 2;
  /// Null: xdg-open with the URL, waited for.
  BrowserRunner run{};
};

/// The handler of browser-open sequences (payload "9999;browser-open;URL[;ports]"). It shows an
/// acceptable URL on standard error, then runs the opener; a URL that base::IsBrowserURL refuses is
/// logged and dropped. At most one opener runs at a time in the process: a request that arrives
/// while one runs is logged and dropped, so a remote loop cannot start openers without bound.
/// Safe to call from several tasks at once.
terminal::OSCHandler MakeBrowserOSCHandler(BrowserHandlerOptions opts = {});

/// The standard output of a terminal session: every write goes to the title filter (which writes
/// to `out_fd` with `title_prefix` in front of remote titles), then to a browser-open monitor
/// with `handler`.
std::shared_ptr<plovets::Writer> NewSessionOutput(int out_fd, std::string title_prefix,
                                                  terminal::OSCHandler handler);

}  // namespace plovet::commands
