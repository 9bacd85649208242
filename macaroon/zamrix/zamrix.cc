// The platform's caveats.
#include "macaroon/zamrix/zamrix.h"

#include <mutex>

#include "macaroon/auth/auth.h"

namespace plovet::macaroon::zamrix {

using base::Error;
using base::Json;
using base::Result;

std::string RoleName(Role role) {
  switch (role) {
    case kRoleAdmin:
      return "admin";
    case kRoleMember:
      return "member";
    case kRoleBillingManager:
      return "billing_manager";
    default:
      return "";
  }
}

Error Organization::ReadMsgpack(MsgpackReader& r) {
  return ReadArrayBody(r, UintField(id),
                       [this](MsgpackReader& in) { return mask.ReadMsgpack(in); });
}
Error Organization::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(2);
  w.WriteUint(id);
  w.WriteUint(mask.bits);
  return {};
}
Error Organization::ReadJson(std::string_view raw) {
  return ReadJsonObject(raw, [&](base::JsonReader& j) -> Error {
    j.Get("id", id);
    if (const Json* m = j.Find("mask"); m != nullptr && !m->is_null()) return mask.FromJson(*m);
    return {};
  });
}
Result<std::string> Organization::WriteJson() const {
  return base::JsonDump(Json{{"id", id}, {"mask", mask.ToJson()}});
}

Error Mutations::ReadMsgpack(MsgpackReader& r) {
  return ReadArrayBody(r, StringListField(mutations));
}
Error Mutations::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(1);
  WriteStringList(w, mutations);
  return {};
}
Error Mutations::ReadJson(std::string_view raw) {
  return ReadJsonObject(raw, [&](base::JsonReader& j) {
    j.Get("mutations", mutations);
    return Error();
  });
}
Result<std::string> Mutations::WriteJson() const {
  return base::JsonDump(Json{{"mutations", mutations.empty() ? Json() : Json(mutations)}});
}

Error IsUser::ReadMsgpack(MsgpackReader& r) {
  return ReadArrayBody(r, UintField(id));
}
Error IsUser::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(1);
  w.WriteUint(id);
  return {};
}
Error IsUser::ReadJson(std::string_view raw) {
  return ReadJsonObject(raw, [&](base::JsonReader& j) {
    j.Get("uint64", id);
    return Error();
  });
}
Result<std::string> IsUser::WriteJson() const {
  return base::JsonDump(Json{{"uint64", id}});
}

Error FromMachine::ReadMsgpack(MsgpackReader& r) {
  return ReadArrayBody(r, BytesField(id));
}
Error FromMachine::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(1);
  w.WriteString(id);
  return {};
}
Error FromMachine::ReadJson(std::string_view raw) {
  return ReadJsonObject(raw, [&](base::JsonReader& j) {
    j.Get("id", id);
    return Error();
  });
}
Result<std::string> FromMachine::WriteJson() const {
  return base::JsonDump(Json{{"id", id}});
}

Error IsMember::ReadJson(std::string_view raw) {
  return ReadJsonObject(raw, [](base::JsonReader&) { return Error(); });
}

Error Commands::ReadMsgpack(MsgpackReader& r) {
  auto n = r.ReadArrayLen();
  if (!n.ok()) return n.error();
  commands.clear();
  for (std::int64_t i = 0; i < *n; ++i) {
    Command c;
    if (Error err = ReadArrayBody(r, StringListField(c.args), BoolField(c.exact))) return err;
    commands.push_back(std::move(c));
  }
  return {};
}
Error Commands::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(commands.size());
  for (const auto& c : commands) {
    w.WriteArrayLen(2);
    WriteStringList(w, c.args);
    w.WriteBool(c.exact);
  }
  return {};
}
Error Commands::ReadJson(std::string_view raw) {
  auto v = ParseJsonBody(raw);
  if (!v.ok()) return v.error();
  commands.clear();
  if (v->is_null()) return {};
  if (!v->is_array())
    return base::Errorf("commands: want a list, got {}", base::detail::JsonKind(*v));
  for (const auto& item : *v) {
    Command c;
    base::JsonReader j(item);
    j.Get("args", c.args).Get("exact", c.exact);
    if (Error err = j.error()) return err;
    commands.push_back(std::move(c));
  }
  return {};
}
Result<std::string> Commands::WriteJson() const {
  Json out = Json::array();
  for (const auto& c : commands) {
    Json item = Json{{"args", c.args.empty() ? Json() : Json(c.args)}};
    if (c.exact) item["exact"] = true;
    out.push_back(std::move(item));
  }
  return base::JsonDump(out);
}

Error AllowedRoles::ReadJson(std::string_view raw) {
  auto v = ParseJsonBody(raw);
  if (!v.ok()) return v.error();
  if (v->is_null()) return {};
  if (!v->is_number_integer() || v->get<std::int64_t>() < 0 ||
      v->get<std::uint64_t>() > 0xffffffffu) {
    return base::New("roles: want a whole number from 0 to 4294967295");
  }
  roles = static_cast<Role>(v->get<std::uint64_t>());
  return {};
}

Error ZamSrc::ReadMsgpack(MsgpackReader& r) {
  return ReadArrayBody(r, BytesField(organization), BytesField(app), BytesField(instance));
}
Error ZamSrc::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(3);
  w.WriteString(organization);
  w.WriteString(app);
  w.WriteString(instance);
  return {};
}
Error ZamSrc::ReadJson(std::string_view raw) {
  return ReadJsonObject(raw, [&](base::JsonReader& j) {
    j.Get("organization", organization).Get("app", app).Get("instance", instance);
    return Error();
  });
}
Result<std::string> ZamSrc::WriteJson() const {
  return base::JsonDump(Json{{"organization", organization}, {"app", app}, {"instance", instance}});
}

void RegisterCaveats() {
  static std::once_flag once;
  std::call_once(once, [] {
    auth::RegisterCaveats();
    RegisterCaveatType(std::make_unique<FromMachine>());
    RegisterCaveatType(std::make_unique<Organization>());
    RegisterCaveatAlias("DeprecatedOrganization", Organization::kType);
    RegisterCaveatType(std::make_unique<Apps>());
    RegisterCaveatAlias("DeprecatedApps", Apps::kType);
    RegisterCaveatType(std::make_unique<Volumes>());
    RegisterCaveatType(std::make_unique<Machines>());
    RegisterCaveatType(std::make_unique<MachineFeatureSet>());
    RegisterCaveatType(std::make_unique<FeatureSet>());
    RegisterCaveatType(std::make_unique<Mutations>());
    RegisterCaveatType(std::make_unique<IsUser>());
    RegisterCaveatType(std::make_unique<Clusters>());
    RegisterCaveatType(std::make_unique<AllowedRoles>());
    RegisterCaveatType(std::make_unique<IsMember>());
    RegisterCaveatAlias("NoAdminFeatures", IsMember::kType);
    RegisterCaveatType(std::make_unique<Commands>());
    RegisterCaveatType(std::make_unique<AppFeatureSet>());
    RegisterCaveatType(std::make_unique<StorageObjects>());
    RegisterCaveatType(std::make_unique<ZamSrc>());
  });
}

}  // namespace plovet::macaroon::zamrix
