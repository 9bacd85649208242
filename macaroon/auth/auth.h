// Identity caveats: which login a token is confined to, and the identities it carries.
#pragma once

#include <cstdint>
#include <string>

#include "macaroon/caveat.h"

namespace plovet::macaroon::auth {

/// A caveat whose body is one unsigned integer; `Self` names the number and name.
template <class Self>
class UintCaveat : public CaveatOf<Self> {
 public:
  std::uint64_t value = 0;
  base::Error ReadMsgpack(MsgpackReader& r) override { return UintField(value)(r); }
  base::Error WriteMsgpack(MsgpackWriter& w) const override {
    w.WriteUint(value);
    return {};
  }
  base::Error ReadJson(std::string_view raw) override {
    auto v = ParseJsonBody(raw);
    if (!v.ok()) return v.error();
    if (v->is_null()) return {};
    if (!v->is_number_unsigned() &&
        !(v->is_number_integer() && v->template get<std::int64_t>() >= 0)) {
      return base::New("want a whole number from 0");
    }
    value = v->template get<std::uint64_t>();
    return {};
  }
  [[nodiscard]] base::Result<std::string> WriteJson() const override {
    return std::to_string(value);
  }
};

/// A caveat whose body is an array of one unsigned ID; JSON {"id"}.
template <class Self>
class IDCaveat : public CaveatOf<Self> {
 public:
  std::uint64_t id = 0;
  base::Error ReadMsgpack(MsgpackReader& r) override { return ReadArrayBody(r, UintField(id)); }
  base::Error WriteMsgpack(MsgpackWriter& w) const override {
    w.WriteArrayLen(1);
    w.WriteUint(id);
    return {};
  }
  base::Error ReadJson(std::string_view raw) override {
    return ReadJsonObject(raw, [&](base::JsonReader& j) {
      j.Get("id", id);
      return base::Error();
    });
  }
  [[nodiscard]] base::Result<std::string> WriteJson() const override {
    return base::JsonDump(base::Json{{"id", id}});
  }
};

class ConfineOrganization final : public IDCaveat<ConfineOrganization> {
 public:
  static constexpr CaveatType kType = 9;
  static constexpr std::string_view kName = "ConfineOrganization";
  [[nodiscard]] std::string Error() const;
};

class ConfineUser final : public IDCaveat<ConfineUser> {
 public:
  static constexpr CaveatType kType = 8;
  static constexpr std::string_view kName = "ConfineUser";
  [[nodiscard]] std::string Error() const;
};

/// Confined to accounts of one hosted domain; the body is the domain text.
class ConfineGoogleHD final : public CaveatOf<ConfineGoogleHD> {
 public:
  static constexpr CaveatType kType = 19;
  static constexpr std::string_view kName = "ConfineGoogleHD";
  std::string domain{};
  [[nodiscard]] std::string Error() const;
  base::Error ReadMsgpack(MsgpackReader& r) override { return BytesField(domain)(r); }
  base::Error WriteMsgpack(MsgpackWriter& w) const override {
    w.WriteString(domain);
    return {};
  }
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override {
    return base::JsonDump(base::Json(domain));
  }
};

class ConfineGitHubOrg final : public UintCaveat<ConfineGitHubOrg> {
 public:
  static constexpr CaveatType kType = 20;
  static constexpr std::string_view kName = "ConfineGitHubOrg";
  [[nodiscard]] std::string Error() const;
};

class MaxValidity final : public UintCaveat<MaxValidity> {
 public:
  static constexpr CaveatType kType = 21;
  static constexpr std::string_view kName = "MaxValidity";
};

class ZamrixUserID final : public UintCaveat<ZamrixUserID> {
 public:
  static constexpr CaveatType kType = 23;
  static constexpr std::string_view kName = "ZamrixUserID";
};

class GitHubUserID final : public UintCaveat<GitHubUserID> {
 public:
  static constexpr CaveatType kType = 24;
  static constexpr std::string_view kName = "GitHubUserID";
};

/// An arbitrary-precision user ID: big-endian magnitude bytes in MessagePack, a bare decimal
/// number in JSON ("bad bigint" for anything else).
class GoogleUserID final : public CaveatOf<GoogleUserID> {
 public:
  static constexpr CaveatType kType = 25;
  static constexpr std::string_view kName = "GoogleUserID";
  /// The magnitude, shortest big-endian form (empty for zero).
  std::string magnitude{};
  bool negative = false;

  /// The decimal text, with "-" when negative.
  [[nodiscard]] std::string Decimal() const;
  /// Sets the value from an optionally signed decimal text; false when it is not one.
  bool SetDecimal(std::string_view text);

  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override { return Decimal(); }
};

/// Registers the identity caveats after the core and resource-set types (once per process).
void RegisterCaveats();

}  // namespace plovet::macaroon::auth
