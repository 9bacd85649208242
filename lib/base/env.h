// The process environment behind a seam, so tests can give any set of variables.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace plovet::base {

/// Read access to environment variables. Implementations are safe to read from several threads
/// (MapEnv only while nobody changes it).
class Env {
 public:
  Env() = default;
  Env(const Env&) = default;
  Env& operator=(const Env&) = default;
  Env(Env&&) = default;
  Env& operator=(Env&&) = default;
  virtual ~Env() = default;

  /// The value of `name`; nullopt when unset, "" when set to the empty string.
  [[nodiscard]] virtual std::optional<std::string> Lookup(std::string_view name) const = 0;
  /// The value, or "" when unset.
  [[nodiscard]] std::string Get(std::string_view name) const {
    return Lookup(name).value_or(std::string());
  }
};

/// The real process environment (getenv). The same instance for the whole process.
const Env& RealEnv();

/// A map-backed environment for tests.
class MapEnv final : public Env {
 public:
  MapEnv() = default;
  MapEnv(std::initializer_list<std::pair<const std::string, std::string>> vars) : vars_(vars) {}
  [[nodiscard]] std::optional<std::string> Lookup(std::string_view name) const override;
  void Set(std::string_view name, std::string_view value);
  void Unset(std::string_view name);

 private:
  std::map<std::string, std::string, std::less<>> vars_;
};

}  // namespace plovet::base
