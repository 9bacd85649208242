// Actions, resource sets and IfPresent.
#include "macaroon/resset/resset.h"

#include <mutex>

#include "lib/base/json_scan.h"
#include "macaroon/caveats.h"

namespace plovet::macaroon::resset {

using base::Error;
using base::Result;

namespace {
constexpr std::string_view kLetters = "rwcdC";
}

std::string Action::String() const {
  std::string out;
  for (std::size_t i = 0; i < kLetters.size(); ++i) {
    if ((bits & (1u << i)) != 0) out.push_back(kLetters[i]);
  }
  return out;
}

Error Action::FromJson(const base::Json& v) {
  if (!v.is_string()) {
    return base::Errorf("action: want a string, got {}", base::detail::JsonKind(v));
  }
  const auto& s = v.get_ref<const std::string&>();
  if (s == "*") {
    bits = kAll;
    return {};
  }
  bits = 0;
  for (char c : s) {
    if (auto i = kLetters.find(c); i != std::string_view::npos) {
      bits = static_cast<std::uint16_t>(bits | (1u << i));
    }
  }
  return {};
}

Error Action::ReadJson(std::string_view raw) {
  auto v = ParseJsonBody(raw);
  if (!v.ok()) return v.error();
  return FromJson(*v);
}

Result<std::string> Action::WriteJson() const {
  return base::JsonDump(ToJson());
}

Error IfPresent::ReadMsgpack(MsgpackReader& r) {
  return ReadArrayBody(
      r,
      [this](MsgpackReader& in) -> Error {
        if (in.NextIsNil()) {
          ifs.reset();
          return in.ReadRaw().error();
        }
        auto set = std::make_shared<CaveatSet>();
        if (Error err = set->ReadMsgpack(in)) return err;
        ifs = std::move(set);
        return {};
      },
      [this](MsgpackReader& in) { return else_action.ReadMsgpack(in); });
}

Error IfPresent::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(2);
  if (ifs) {
    if (Error err = ifs->WriteMsgpack(w)) return err;
  } else {
    w.WriteNil();
  }
  w.WriteUint(else_action.bits);
  return {};
}

Error IfPresent::ReadJson(std::string_view raw) {
  auto members = base::ScanJsonObject(raw);
  if (!members.ok()) return members.error();
  if (const auto* v = base::FindJsonMember(*members, "ifs"); v != nullptr && *v != "null") {
    auto set = std::make_shared<CaveatSet>();
    if (Error err = set->ReadJson(*v)) return err;
    ifs = std::move(set);
  }
  if (const auto* v = base::FindJsonMember(*members, "else"); v != nullptr && *v != "null") {
    if (Error err = else_action.ReadJson(*v)) return err;
  }
  return {};
}

Result<std::string> IfPresent::WriteJson() const {
  std::string ifs_text = "null";
  if (ifs) {
    auto t = ifs->WriteJson();
    if (!t.ok()) return t.error();
    ifs_text = std::move(*t);
  }
  return "{\"ifs\":" + ifs_text + ",\"else\":" + base::JsonDump(else_action.ToJson()) + "}";
}

void RegisterCaveats() {
  static std::once_flag once;
  std::call_once(once, [] {
    macaroon::RegisterCaveats();
    RegisterCaveatType(std::make_unique<Action>());
    RegisterCaveatType(std::make_unique<IfPresent>());
  });
}

}  // namespace plovet::macaroon::resset
