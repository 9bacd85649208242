// The platform HTTP client.
#include "client/httpclient/httpclient.h"

#include "sdk/clientsignals/clientsignals.h"

namespace plovet::httpclient {

std::shared_ptr<net::HttpClient> New(base::Clock::duration timeout) {
  return std::make_shared<net::HttpClient>(
      clientsignals::DetectOnce().WrapTransportWithPrefix(net::DefaultTransport(),
                                                          clientsignals::kDefaultPrefix),
      timeout);
}

const std::shared_ptr<net::HttpClient>& DefaultClient() {
  static const std::shared_ptr<net::HttpClient> client = New({});
  return client;
}

}  // namespace plovet::httpclient
