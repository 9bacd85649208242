// The system keyring through libsecret (the desktop Secret Service over D-Bus), loaded on the
// first call, each call bounded in time.
#include <condition_variable>
#include <cstring>
#include <functional>
#include <mutex>
#include <thread>

#include <fmt/format.h>

#include "client/keyring/keyring.h"
#include "client/keyring/secret_api.h"
#include "lib/base/duration.h"

namespace plovet::keyring {
namespace {

using secret::GCancellable;
using secret::GError;
using secret::SecretSchema;

// Items carry the attributes "service" and "username" (the key) under the generic schema, the
// convention most keyring clients share, so other tools can find them.
const SecretSchema* Schema() {
  static const SecretSchema* schema = [] {
    auto* s = new SecretSchema{};
    s->name = "org.freedesktop.Secret.Generic";
    s->flags = secret::kSchemaDontMatchName;
    s->attributes[0].name = "service";
    s->attributes[0].type = secret::kAttributeString;
    s->attributes[1].name = "username";
    s->attributes[1].type = secret::kAttributeString;
    return s;
  }();
  return schema;
}

struct Outcome {
  base::Error err{};
  std::string value{};
};

// One call's state, shared by the caller and the worker so that a caller that gave up can
// leave while the worker finishes on its own.
struct Call {
  std::mutex mu{};
  std::condition_variable cv{};
  bool done = false;
  Outcome outcome{};
  const secret::Api& api;
  GCancellable* cancellable = api.cancellable_new();
  explicit Call(const secret::Api& a) : api(a) {}
  Call(const Call&) = delete;
  Call& operator=(const Call&) = delete;
  Call(Call&&) = delete;
  Call& operator=(Call&&) = delete;
  ~Call() { api.object_unref(cancellable); }
};

// The library's error, or `fallback` when it reported none (a lookup or removal that found no
// item does that).
base::Error FromGError(const secret::Api& api, GError* error, const base::Sentinel& fallback) {
  if (error == nullptr) return fallback;
  base::Error err = error->message != nullptr ? base::New(error->message) : base::Error(fallback);
  api.error_free(error);
  return err;
}

// Runs `fn` on a worker thread and waits at most `timeout` for it. On time-out the call is
// cancelled and the worker is left to end by itself.
Outcome RunBounded(const secret::Api& api, std::chrono::milliseconds timeout,
                   std::function<Outcome(GCancellable*)> fn) {
  auto call = std::make_shared<Call>(api);
  std::thread([call, fn = std::move(fn)] {
    Outcome out = fn(call->cancellable);
    std::lock_guard lock(call->mu);
    call->outcome = std::move(out);
    call->done = true;
    call->cv.notify_all();
  }).detach();
  std::unique_lock lock(call->mu);
  if (!call->cv.wait_for(lock, timeout, [&] { return call->done; })) {
    api.cancellable_cancel(call->cancellable);
    return {.err = base::WithCause(fmt::format("system keyring did not answer within {}",
                                               base::DurationString(timeout)),
                                   kSystemTimedOut)};
  }
  return std::move(call->outcome);
}

constexpr base::Sentinel kStoreFailed{"failed to store secret"};

// Ends the (name, value) attribute lists of the variadic calls.
constexpr const char* kEnd = nullptr;

class SecretServiceBackend final : public Backend {
 public:
  explicit SecretServiceBackend(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  base::Error Set(std::string_view service, std::string_view key,
                  std::string_view secret) override {
    if (secret.find('\0') != std::string_view::npos) {
      return base::New("secret holds a NUL byte");
    }
    auto loaded = secret::Load();
    if (!loaded.ok()) return loaded.error();
    const secret::Api& api = **loaded;
    return RunBounded(api, timeout_,
                      [&api, s = std::string(service), k = std::string(key),
                       v = std::string(secret)](GCancellable* c) {
                        std::string label = "Password for '" + k + "' on '" + s + "'";
                        GError* error = nullptr;
                        secret::gboolean ok = api.password_store_sync(
                            Schema(), secret::kCollectionDefault, label.c_str(), v.c_str(), c,
                            &error, "service", s.c_str(), "username", k.c_str(), kEnd);
                        if (!ok) {
                          return Outcome{.err = FromGError(api, error, kStoreFailed)};
                        }
                        return Outcome{};
                      })
        .err;
  }

  base::Result<std::string> Get(std::string_view service, std::string_view key) override {
    auto loaded = secret::Load();
    if (!loaded.ok()) return loaded.error();
    const secret::Api& api = **loaded;
    Outcome out = RunBounded(
        api, timeout_, [&api, s = std::string(service), k = std::string(key)](GCancellable* c) {
          GError* error = nullptr;
          secret::gchar* found = api.password_lookup_sync(Schema(), c, &error, "service", s.c_str(),
                                                          "username", k.c_str(), kEnd);
          if (found == nullptr) {
            return Outcome{.err = FromGError(api, error, kItemNotFound)};
          }
          Outcome result{.value = std::string(found)};
          api.password_free(found);
          return result;
        });
    if (out.err) return out.err;
    return std::move(out.value);
  }

  base::Error Delete(std::string_view service, std::string_view key) override {
    auto loaded = secret::Load();
    if (!loaded.ok()) return loaded.error();
    const secret::Api& api = **loaded;
    return RunBounded(api, timeout_,
                      [&api, s = std::string(service), k = std::string(key)](GCancellable* c) {
                        GError* error = nullptr;
                        secret::gboolean removed = api.password_clear_sync(
                            Schema(), c, &error, "service", s.c_str(), "username", k.c_str(), kEnd);
                        if (!removed) {
                          return Outcome{.err = FromGError(api, error, kItemNotFound)};
                        }
                        return Outcome{};
                      })
        .err;
  }

 private:
  std::chrono::milliseconds timeout_;
};

}  // namespace

std::shared_ptr<Backend> NewSecretServiceBackend(std::chrono::milliseconds timeout) {
  return std::make_shared<SecretServiceBackend>(timeout);
}

}  // namespace plovet::keyring
