#include "testing/fakeservice/admin_guard.h"

#include <utility>

#include <openssl/crypto.h>

namespace plovet::fakeservice {

bool HasAdminSecret(const Request& req, std::string_view secret) {
  const std::string given = req.Header(kAdminSecretHeader).value_or("");
  return !secret.empty() && given.size() == secret.size() &&
         CRYPTO_memcmp(given.data(), secret.data(), given.size()) == 0;
}

Handler AdminOnly(std::string secret, Handler handler) {
  return [secret = std::move(secret), handler = std::move(handler)](const Request& req) {
    if (!HasAdminSecret(req, secret)) {
      return ErrorResponse(403, "forbidden", "the administration secret is missing or wrong");
    }
    return handler(req);
  };
}

}  // namespace plovet::fakeservice
