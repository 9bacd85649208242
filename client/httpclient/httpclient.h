// The program's general HTTP client for calls that bypass the service client library (platform
// login, the HTTP POST exec mode, session kill, checkpoint delete, the live plovet stream): every
// request carries the client-signal headers.
#pragma once

#include <memory>

#include "lib/base/context.h"
#include "lib/net/http_client.h"

namespace plovet::httpclient {

/// A new client with `timeout` (zero: none) whose transport adds the "Zam" client-signal headers
/// and the User-Agent suffix of this process's detected signals over the shared default
/// transport (proxy from the environment, one connection pool).
std::shared_ptr<net::HttpClient> New(base::Clock::duration timeout);

/// The shared client without time-out, built on first use. Safe to use from several threads.
const std::shared_ptr<net::HttpClient>& DefaultClient();

}  // namespace plovet::httpclient
