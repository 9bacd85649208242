// Names and IDs placed into URL paths as single segments.
#include "sdk/path_segment.h"

#include "lib/base/quote.h"
#include "lib/base/url.h"

namespace plovet::plovets {

base::Result<std::string> PathSegment(std::string_view what, std::string_view value) {
  if (value.empty() || value == "." || value == "..") {
    return base::Errorf("invalid {} {}: must not be empty, \".\" or \"..\"", what,
                        base::Quote(value));
  }
  return base::PathEscape(value);
}

}  // namespace plovet::plovets
