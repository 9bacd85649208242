// `plovet proxy -W [host]:port`: the process's standard streams joined to one address inside
// the plovet.
#pragma once

#include "client/commands/proxy/proxy_options.h"
#include "lib/base/context.h"
#include "lib/base/error.h"

namespace plovet::commands {

/// Joins the standard streams to `opts.ForwardStdio` inside the plovet. Success when the remote
/// side closes the stream, when the reader of standard output is gone, or when the connection
/// was quiet for the linger after the end of standard input; the first failure otherwise; once
/// ctx has ended (an interrupt), its error, whatever the closing made the copies report.
base::Error HandleProxyStdio(const base::Context& ctx, ProxyOptions& opts);

}  // namespace plovet::commands
