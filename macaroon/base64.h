// Standard base64 with padding (RFC 4648 section 4), decoding by the same rules and error texts as
// the platform's own tools.
#pragma once

#include <string>
#include <string_view>

#include "lib/base/error.h"

namespace plovet::macaroon {

/// The padded standard encoding of `data`.
std::string Base64Encode(std::string_view data);

/// Decodes padded standard base64. CR and LF are ignored anywhere; non-zero trailing bits are
/// accepted. A bad character, missing or misplaced padding, or data after the padding fails with
/// "illegal base64 data at input byte N", N being the offset the error is found at.
base::Result<std::string> Base64Decode(std::string_view text);

}  // namespace plovet::macaroon
