// Texts of the HTTP client's typed errors.
#include "lib/net/http_error.h"

#include "lib/base/quote.h"
#include "lib/net/http_url.h"

namespace plovet::net {

std::string UrlError::Message() const {
  return op_ + " " + base::Quote(url_) + ": " + cause_[0].Message();
}

std::string OpError::Message() const {
  std::string out = f_.op;
  if (!f_.net.empty()) out += " " + f_.net;
  if (!f_.source.empty()) out += " " + f_.source + "->";
  if (!f_.addr.empty()) out += (f_.source.empty() ? " " : "") + f_.addr;
  return out + ": " + cause_[0].Message();
}

std::string UrlErrorOp(std::string_view method) {
  if (method.empty()) return "Get";
  std::string out(method);
  for (std::size_t i = 1; i < out.size(); ++i) {
    if (out[i] >= 'A' && out[i] <= 'Z') out[i] = static_cast<char>(out[i] - 'A' + 'a');
  }
  return out;
}

}  // namespace plovet::net
