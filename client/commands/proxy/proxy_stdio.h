// `plovet proxy -W [host]:port`: the process's standard streams joined to one address inside
// the plovet.
#pragma once

#include "client/commands/proxy/proxy_options.h"
#include "lib/base/context.h"
#include "lib/base/error.h"

namespace plovet::commands {

/// Joins the standard streams to `opts.ForwardStdio` inside the plovet. Success when the remote
/// side closes the stream (or standard output is gone); the first copy failure otherwise;
/// ctx's error when it ends first.
base::Error HandleProxyStdio(const base::Context& ctx, ProxyOptions& opts);

}  // namespace plovet::commands
