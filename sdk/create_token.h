// Exchanging a user's platform token for a service token of one organisation.
#pragma once

#include <string>
#include <string_view>

#include "lib/base/context.h"
#include "lib/base/error.h"

namespace plovet::plovets {

/// POSTs to {base}/v1/organizations/{slug}/tokens with "Authorization: ZamV1 <platform token>"
/// and gives the new service token. `base_url` empty means DefaultBaseURL(); trailing slashes are
/// removed. Uses an HTTP client of its own (one connection, closed after the answer, HTTP/1.1,
/// token time-out) and sends no client signals. Errors: an APIError for answers of 400 and
/// above, "API returned status N: body" for other unexpected ones, "no token returned in
/// response", and "failed to create request/create token/read response/parse response: ...".
/// Neither token appears in any error text or log. Blocks.
base::Result<std::string> CreateToken(const base::Context& ctx, std::string_view platform_token,
                                      std::string_view org_slug, std::string_view invite_code,
                                      std::string_view base_url = {});

namespace detail {
/// The token route of `org_slug` under `base_url` (DefaultBaseURL() when empty).
std::string TokenURL(std::string_view base_url, std::string_view org_slug);
}  // namespace detail

}  // namespace plovet::plovets
