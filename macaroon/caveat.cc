// The caveat registry, caveat sets and unregistered caveats.
#include "macaroon/caveat.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <shared_mutex>

#include "lib/base/intparse.h"
#include "lib/base/json_scan.h"
#include "macaroon/base64.h"

namespace plovet::macaroon {

using base::Error;
using base::Result;

namespace {

struct Registry {
  // Written only while the packages register at start-up; the lock makes a late registration on
  // another thread harmless rather than a data race.
  std::shared_mutex mu;
  std::map<CaveatType, std::unique_ptr<Caveat>> prototypes;
  std::map<std::string, CaveatType, std::less<>> name_to_type;
  std::map<CaveatType, std::string> type_to_name;
};

Registry& GetRegistry() {
  static Registry* r = new Registry();  // never destroyed: read until the process ends
  return *r;
}

[[noreturn]] void Stop(const char* what) {
  std::fputs(what, stderr);
  std::fputc('\n', stderr);
  std::abort();
}

constexpr CaveatType kNameLimit = CaveatType{1} << 48;

}  // namespace

Error Caveat::Prohibits(const Access& /*access*/) const {
  return base::Errorf("caveat {} cannot be checked: this client does not verify tokens", Name());
}

void RegisterCaveatType(std::unique_ptr<Caveat> prototype) {
  auto& r = GetRegistry();
  std::unique_lock lock(r.mu);
  const CaveatType t = prototype->Type();
  std::string name = prototype->Name();
  if (r.prototypes.contains(t) || r.type_to_name.contains(t) || r.name_to_type.contains(name)) {
    Stop("duplicate caveat type");
  }
  r.prototypes.emplace(t, std::move(prototype));
  r.name_to_type.emplace(name, t);
  r.type_to_name.emplace(t, std::move(name));
}

void RegisterCaveatAlias(std::string_view name, CaveatType type) {
  auto& r = GetRegistry();
  std::unique_lock lock(r.mu);
  if (r.name_to_type.contains(name)) Stop("duplicate caveat type");
  if (!r.type_to_name.contains(type)) Stop("unregistered caveat type");
  r.name_to_type.emplace(std::string(name), type);
}

std::unique_ptr<Caveat> TypeToCaveat(CaveatType type) {
  auto& r = GetRegistry();
  std::shared_lock lock(r.mu);
  if (auto it = r.prototypes.find(type); it != r.prototypes.end()) return it->second->NewZero();
  auto c = std::make_unique<UnregisteredCaveat>();
  c->type = type;
  return c;
}

CaveatType CaveatTypeFromString(std::string_view text) {
  {
    auto& r = GetRegistry();
    std::shared_lock lock(r.mu);
    if (auto it = r.name_to_type.find(text); it != r.name_to_type.end()) return it->second;
  }
  if (auto n = base::ParseUint64(text); n.ok()) return *n;
  return ~CaveatType{0};
}

std::string CaveatTypeToString(CaveatType type) {
  if (type < kNameLimit) {
    auto& r = GetRegistry();
    std::shared_lock lock(r.mu);
    if (auto it = r.type_to_name.find(type); it != r.type_to_name.end()) return it->second;
  }
  return std::to_string(type);
}

Error CaveatSet::ReadMsgpack(MsgpackReader& r) {
  auto n = r.ReadArrayLen();
  if (!n.ok()) return n.error();
  if (*n < 0 || *n % 2 != 0) return base::New("bad caveat container");
  if (Error err = r.Enter()) return err;
  // The list grows with the caveats actually read, never from the header alone: nested sets
  // could each claim the whole input.
  Error err;
  for (std::int64_t i = 0; i < *n / 2 && !err; ++i) {
    auto type = r.ReadUint();
    if (!type.ok()) {
      err = type.error();
      break;
    }
    auto c = TypeToCaveat(*type);
    err = c->ReadMsgpack(r);
    if (!err) caveats.push_back(std::move(c));
  }
  r.Leave();
  return err;
}

Error CaveatSet::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(2 * caveats.size());
  for (const auto& c : caveats) {
    w.WriteUint(c->Type());
    if (Error err = c->WriteMsgpack(w)) return err;
  }
  return {};
}

Error CaveatSet::ReadJson(std::string_view raw) {
  auto value = base::ScanJsonValue(raw);
  if (!value.ok()) return value.error();
  if (*value == "null") {
    caveats.clear();
    return {};
  }
  auto entries = base::ScanJsonArray(*value);
  if (!entries.ok()) return entries.error();
  std::vector<std::unique_ptr<Caveat>> list;
  list.reserve(entries->size());
  for (std::string_view entry : *entries) {
    if (entry == "null") {
      return base::New("caveat: want an object, got null");
    }
    auto members = base::ScanJsonObject(entry);
    if (!members.ok()) return members.error();
    std::string type_name;
    if (const auto* t = base::FindJsonMember(*members, "type"); t != nullptr && *t != "null") {
      auto parsed = base::JsonParse(*t);
      if (!parsed.ok()) return parsed.error();
      if (!parsed->is_string()) {
        return base::Errorf("caveat: field type: want a string, got {}",
                            base::detail::JsonKind(*parsed));
      }
      type_name = parsed->get<std::string>();
    }
    const auto* body = base::FindJsonMember(*members, "body");
    auto c = TypeToCaveat(CaveatTypeFromString(type_name));
    if (Error err = c->ReadJson(body != nullptr ? *body : std::string_view())) return err;
    list.push_back(std::move(c));
  }
  caveats = std::move(list);
  return {};
}

Result<std::string> CaveatSet::WriteJson() const {
  std::string out = "[";
  for (const auto& c : caveats) {
    const std::string type = CaveatTypeToString(c->Type());
    if (type.empty()) return base::Errorf("unregistered caveat type: {}", c->Type());
    auto body = c->WriteJson();
    if (!body.ok()) return body.error();
    if (out.size() > 1) out += ',';
    out += "{\"type\":" + base::JsonDump(base::Json(type)) + ",\"body\":" + *body + "}";
  }
  out += ']';
  return out;
}

Error UnregisteredCaveat::ReadMsgpack(MsgpackReader& r) {
  auto raw = r.ReadRaw();
  if (!raw.ok()) return raw.error();
  MsgpackReader inner(*raw);
  auto v = inner.ReadValue();
  if (!v.ok()) return v.error();
  raw_msgpack = std::string(*raw);
  raw_json.clear();
  body = std::move(*v);
  return {};
}

Error UnregisteredCaveat::WriteMsgpack(MsgpackWriter& w) const {
  if (raw_msgpack.empty()) {
    return base::New("cannot convert unregistered caveats from JSON to msgpack");
  }
  w.WriteRaw(raw_msgpack);
  return {};
}

Error UnregisteredCaveat::ReadJson(std::string_view raw) {
  auto span = base::ScanJsonValue(raw);
  if (!span.ok()) return span.error();
  auto v = base::JsonParse(*span);
  if (!v.ok()) return v.error();
  raw_json = std::string(raw);
  raw_msgpack.clear();
  body = std::move(*v);
  return {};
}

Result<std::string> UnregisteredCaveat::WriteJson() const {
  if (raw_json.empty()) {
    return base::New("cannot convert unregistered caveats from msgpack to JSON");
  }
  return raw_json;
}

Error ReadStringList(MsgpackReader& r, std::vector<std::string>& out) {
  auto n = r.ReadArrayLen();
  if (!n.ok()) return n.error();
  out.clear();
  if (*n < 0) return {};
  for (std::int64_t i = 0; i < *n; ++i) {
    auto s = r.ReadString();
    if (!s.ok()) return s.error();
    out.push_back(std::move(*s));
  }
  return {};
}

void WriteStringList(MsgpackWriter& w, const std::vector<std::string>& list) {
  w.WriteArrayLen(list.size());
  for (const auto& s : list)
    w.WriteString(s);
}

Result<base::Json> ParseJsonBody(std::string_view raw) {
  return base::JsonParse(raw);
}

base::Json BytesJson(std::string_view bytes) {
  return base::Json(Base64Encode(bytes));
}

Error ReadBytesJson(const base::Json* v, std::string& out) {
  if (v == nullptr || v->is_null()) return {};
  if (!v->is_string()) {
    return base::Errorf("want base64 text in a string, got {}", base::detail::JsonKind(*v));
  }
  auto b = Base64Decode(v->get_ref<const std::string&>());
  if (!b.ok()) return b.error();
  out = std::move(*b);
  return {};
}

}  // namespace plovet::macaroon
