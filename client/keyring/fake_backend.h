// A system keyring in memory for tests, answering as the Secret Service back end does.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "client/keyring/keyring.h"

namespace plovet::keyring {

/// Holds items in memory and answers as NewSecretServiceBackend does: a missing item is
/// kItemNotFound for Get and for Delete, a secret with a NUL byte is refused. FailWith makes
/// every call fail with the given error (a missing bus, a locked collection, kSystemTimedOut for
/// a daemon that does not answer), FailReadsWith only Get; Answer undoes both. Every call is
/// recorded as "set|get|delete <service> <key>", also a failing one. Thread-safe.
class FakeBackend final : public Backend {
 public:
  base::Error Set(std::string_view service, std::string_view key,
                  std::string_view secret) override {
    std::lock_guard lock(mu_);
    Record("set", service, key);
    if (fail_) return fail_;
    if (secret.find('\0') != std::string_view::npos) return base::New("secret holds a NUL byte");
    items_[Id(service, key)] = std::string(secret);
    return {};
  }
  base::Result<std::string> Get(std::string_view service, std::string_view key) override {
    std::lock_guard lock(mu_);
    Record("get", service, key);
    if (fail_) return fail_;
    if (fail_reads_) return fail_reads_;
    auto it = items_.find(Id(service, key));
    if (it == items_.end()) return kItemNotFound;
    return it->second;
  }
  base::Error Delete(std::string_view service, std::string_view key) override {
    std::lock_guard lock(mu_);
    Record("delete", service, key);
    if (fail_) return fail_;
    if (items_.erase(Id(service, key)) == 0) return kItemNotFound;
    return {};
  }

  void FailWith(base::Error err) {
    std::lock_guard lock(mu_);
    fail_ = std::move(err);
  }
  void FailReadsWith(base::Error err) {
    std::lock_guard lock(mu_);
    fail_reads_ = std::move(err);
  }
  void Answer() {
    std::lock_guard lock(mu_);
    fail_ = {};
    fail_reads_ = {};
  }

  /// Stores or reads an item directly, as another program using the keyring would.
  void Put(const std::string& service, const std::string& key, const std::string& secret) {
    std::lock_guard lock(mu_);
    items_[Id(service, key)] = secret;
  }
  std::optional<std::string> Item(const std::string& service, const std::string& key) {
    std::lock_guard lock(mu_);
    auto it = items_.find(Id(service, key));
    if (it == items_.end()) return std::nullopt;
    return it->second;
  }
  void Erase(const std::string& service, const std::string& key) {
    std::lock_guard lock(mu_);
    items_.erase(Id(service, key));
  }
  void Clear() {
    std::lock_guard lock(mu_);
    items_.clear();
  }
  std::size_t Size() {
    std::lock_guard lock(mu_);
    return items_.size();
  }
  std::vector<std::string> Calls() {
    std::lock_guard lock(mu_);
    return calls_;
  }
  /// How many calls of the kind ("set", "get", "delete") were made; "" counts all.
  int CallCount(std::string_view kind = "") {
    std::lock_guard lock(mu_);
    int n = 0;
    for (const std::string& c : calls_) {
      if (kind.empty() || c.compare(0, kind.size() + 1, std::string(kind) + " ") == 0) ++n;
    }
    return n;
  }

 private:
  using ItemId = std::pair<std::string, std::string>;
  static ItemId Id(std::string_view service, std::string_view key) {
    return {std::string(service), std::string(key)};
  }
  void Record(std::string_view kind, std::string_view service, std::string_view key) {
    calls_.push_back(std::string(kind) + " " + std::string(service) + " " + std::string(key));
  }

  std::mutex mu_{};
  base::Error fail_{};
  base::Error fail_reads_{};
  std::map<ItemId, std::string> items_{};
  std::vector<std::string> calls_{};
};

}  // namespace plovet::keyring
