// The library's debug switch, read from the environment once at start.
#include "sdk/debug.h"

#include <atomic>
#include <cstdlib>

namespace plovet::plovets {
namespace {

std::optional<std::string_view> DebugVariable() {
  // NOLINTNEXTLINE(concurrency-mt-unsafe): read once, before any thread starts.
  const char* v = std::getenv("PLOVETS_SDK_DEBUG");
  if (v == nullptr) return std::nullopt;
  return std::string_view(v);
}

std::atomic<bool>& Switch() {
  static std::atomic<bool> enabled{DebugEnabledByEnv(DebugVariable())};
  return enabled;
}

}  // namespace

bool DebugEnabledByEnv(std::optional<std::string_view> value) {
  return value && !value->empty() && *value != "0" && *value != "false";
}

void SetDebug(bool enabled) {
  Switch().store(enabled);
}

bool DebugEnabled() {
  return Switch().load();
}

void Dbg(std::string_view message, std::initializer_list<base::LogField> fields) {
  if (!DebugEnabled()) return;
  base::LogDebug(message, fields);
}

}  // namespace plovet::plovets
