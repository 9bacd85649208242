// The core caveat types: validity windows, third-party caveats and binding to a parent token.
#pragma once

#include <cstdint>
#include <string>

#include "macaroon/caveat.h"

namespace plovet::macaroon {

/// The Unix seconds between which a macaroon is valid.
class ValidityWindow final : public CaveatOf<ValidityWindow> {
 public:
  static constexpr CaveatType kType = 4;
  static constexpr std::string_view kName = "ValidityWindow";
  std::int64_t not_before = 0;
  std::int64_t not_after = 0;

  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

/// A third-party caveat: only the service at `location` can answer `ticket` with a discharge
/// macaroon whose nonce KID equals the ticket.
class Caveat3P final : public CaveatOf<Caveat3P> {
 public:
  static constexpr CaveatType kType = 11;
  static constexpr std::string_view kName = "3P";
  std::string location{};
  std::string verifier_key{};
  std::string ticket{};

  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

/// Binds a discharge to its parent token (opaque bytes).
class BindToParentToken final : public CaveatOf<BindToParentToken> {
 public:
  static constexpr CaveatType kType = 12;
  static constexpr std::string_view kName = "BindToParentToken";
  std::string value{};

  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

/// Registers the core caveat types (once per process). Call zamrix::RegisterCaveats() to have
/// every type of the library registered.
void RegisterCaveats();

}  // namespace plovet::macaroon
