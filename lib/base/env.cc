// Real and map-backed environments.
#include "lib/base/env.h"

#include <cstdlib>

namespace plovet::base {
namespace {

class ProcessEnv final : public Env {
 public:
  [[nodiscard]] std::optional<std::string> Lookup(std::string_view name) const override {
    // getenv needs a terminated name; a name with NUL cannot be set anyway.
    const std::string n(name);
    if (n.find('\0') != std::string::npos) return std::nullopt;
    // The environment is only changed before other threads start (in main and in tests).
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    const char* v = std::getenv(n.c_str());
    if (v == nullptr) return std::nullopt;
    return std::string(v);
  }
};

}  // namespace

const Env& RealEnv() {
  static const ProcessEnv env;
  return env;
}

std::optional<std::string> MapEnv::Lookup(std::string_view name) const {
  const auto it = vars_.find(name);
  if (it == vars_.end()) return std::nullopt;
  return it->second;
}

void MapEnv::Set(std::string_view name, std::string_view value) {
  vars_.insert_or_assign(std::string(name), std::string(value));
}

void MapEnv::Unset(std::string_view name) {
  const auto it = vars_.find(name);
  if (it != vars_.end()) vars_.erase(it);
}

}  // namespace plovet::base
