// The platform's caveats, its token locations and its role names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "macaroon/caveat.h"
#include "macaroon/resset/resset.h"

namespace plovet::macaroon::zamrix {

/// The platform's token locations, compared byte for byte with a macaroon's location. The
/// defaults are the platform's endpoints; tests give the URLs of their local servers.
struct Locations {
  /// Permission tokens: the platform API host with the path "/v1".
  std::string permission = "https://api.zamrix.com/v1";
  /// Authentication tokens: the platform API host with the path "/aaa/v1".
  std::string auth = "https://api.zamrix.com/aaa/v1";
  /// Discharges issued by the discharge host (no path).
  std::string discharge = "https://auth.zamrix.com";
  /// Secrets tokens.
  std::string secrets = "https://api.zamrix.com/secrets/v1";
};

/// Role bits and their names.
using Role = std::uint32_t;
inline constexpr Role kRoleAdmin = 0xffffffff;
inline constexpr Role kRoleMember = 1;
inline constexpr Role kRoleBillingManager = 2;
/// "admin", "member", "billing_manager", or "" for other bit sets.
std::string RoleName(Role role);

using resset::Action;
using resset::Prefix;
using resset::ResourceSet;

/// A caveat whose body is an array holding one resource set; JSON {Self::kJsonKey: set}.
template <class Self, class K>
class SetCaveat : public CaveatOf<Self> {
 public:
  ResourceSet<K> set{};
  base::Error ReadMsgpack(MsgpackReader& r) override {
    return ReadArrayBody(r, [this](MsgpackReader& in) { return set.ReadMsgpack(in); });
  }
  base::Error WriteMsgpack(MsgpackWriter& w) const override {
    w.WriteArrayLen(1);
    set.WriteMsgpack(w);
    return {};
  }
  base::Error ReadJson(std::string_view raw) override {
    auto v = ParseJsonBody(raw);
    if (!v.ok()) return v.error();
    if (v->is_null()) return {};
    if (!v->is_object())
      return base::Errorf("caveat body: want an object, got {}", base::detail::JsonKind(*v));
    base::JsonReader j(*v);
    return set.FromJson(j.Find(Self::kJsonKey));
  }
  [[nodiscard]] base::Result<std::string> WriteJson() const override {
    base::Json out = base::Json::object();
    out[std::string(Self::kJsonKey)] = set.ToJson();
    return base::JsonDump(out);
  }
};

class Organization final : public CaveatOf<Organization> {
 public:
  static constexpr CaveatType kType = 0;
  static constexpr std::string_view kName = "Organization";
  std::uint64_t id = 0;
  Action mask{};
  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

#define PLOVET_ZAMRIX_SET_CAVEAT(Class, Number, Key, KeyType) \
  class Class final : public SetCaveat<Class, KeyType> {      \
   public:                                                    \
    static constexpr CaveatType kType = Number;               \
    static constexpr std::string_view kName = #Class;         \
    static constexpr std::string_view kJsonKey = Key;         \
  }

PLOVET_ZAMRIX_SET_CAVEAT(Volumes, 2, "volumes", std::string);
PLOVET_ZAMRIX_SET_CAVEAT(Apps, 3, "apps", std::uint64_t);
PLOVET_ZAMRIX_SET_CAVEAT(FeatureSet, 5, "features", std::string);
PLOVET_ZAMRIX_SET_CAVEAT(Machines, 7, "machines", std::string);
PLOVET_ZAMRIX_SET_CAVEAT(MachineFeatureSet, 14, "features", std::string);
PLOVET_ZAMRIX_SET_CAVEAT(Clusters, 16, "clusters", std::string);
PLOVET_ZAMRIX_SET_CAVEAT(AppFeatureSet, 28, "features", std::string);
PLOVET_ZAMRIX_SET_CAVEAT(StorageObjects, 29, "storage_objects", Prefix);
#undef PLOVET_ZAMRIX_SET_CAVEAT

class Mutations final : public CaveatOf<Mutations> {
 public:
  static constexpr CaveatType kType = 6;
  static constexpr std::string_view kName = "Mutations";
  std::vector<std::string> mutations{};
  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

/// The user ID; its JSON key is "uint64".
class IsUser final : public CaveatOf<IsUser> {
 public:
  static constexpr CaveatType kType = 10;
  static constexpr std::string_view kName = "IsUser";
  std::uint64_t id = 0;
  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

/// Registered as "FromMachineSource".
class FromMachine final : public CaveatOf<FromMachine> {
 public:
  static constexpr CaveatType kType = 15;
  static constexpr std::string_view kName = "FromMachineSource";
  std::string id{};
  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

class IsMember final : public CaveatOf<IsMember> {
 public:
  static constexpr CaveatType kType = 22;
  static constexpr std::string_view kName = "IsMember";
  base::Error ReadMsgpack(MsgpackReader& r) override { return ReadArrayBody(r); }
  base::Error WriteMsgpack(MsgpackWriter& w) const override {
    w.WriteArrayLen(0);
    return {};
  }
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override { return std::string("{}"); }
};

struct Command {
  std::vector<std::string> args{};
  bool exact = false;
  bool operator==(const Command&) const = default;
};

class Commands final : public CaveatOf<Commands> {
 public:
  static constexpr CaveatType kType = 27;
  static constexpr std::string_view kName = "Commands";
  std::vector<Command> commands{};
  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

/// A set of Role bits.
class AllowedRoles final : public CaveatOf<AllowedRoles> {
 public:
  static constexpr CaveatType kType = 30;
  static constexpr std::string_view kName = "AllowedRoles";
  Role roles = 0;
  base::Error ReadMsgpack(MsgpackReader& r) override { return UintField(roles)(r); }
  base::Error WriteMsgpack(MsgpackWriter& w) const override {
    w.WriteUint(roles);
    return {};
  }
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override {
    return std::to_string(roles);
  }
};

class ZamSrc final : public CaveatOf<ZamSrc> {
 public:
  static constexpr CaveatType kType = 31;
  static constexpr std::string_view kName = "ZamSrc";
  std::string organization{};
  std::string app{};
  std::string instance{};
  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

/// Registers every caveat type of the token library, in the platform's order (core, resource
/// sets, identities, then these), with the aliases "DeprecatedOrganization", "DeprecatedApps"
/// and "NoAdminFeatures". Once per process; call it before any token is read.
void RegisterCaveats();

}  // namespace plovet::macaroon::zamrix
