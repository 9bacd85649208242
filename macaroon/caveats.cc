// The core caveat types.
#include "macaroon/caveats.h"

#include <mutex>

namespace plovet::macaroon {

using base::Error;
using base::Json;
using base::Result;

Error ValidityWindow::ReadMsgpack(MsgpackReader& r) {
  return ReadArrayBody(r, IntField(not_before), IntField(not_after));
}

Error ValidityWindow::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(2);
  w.WriteInt(not_before);
  w.WriteInt(not_after);
  return {};
}

Error ValidityWindow::ReadJson(std::string_view raw) {
  return ReadJsonObject(raw, [&](base::JsonReader& j) {
    j.Get("not_before", not_before).Get("not_after", not_after);
    return Error();
  });
}

Result<std::string> ValidityWindow::WriteJson() const {
  return base::JsonDump(Json{{"not_before", not_before}, {"not_after", not_after}});
}

Error Caveat3P::ReadMsgpack(MsgpackReader& r) {
  return ReadArrayBody(r, BytesField(location), BytesField(verifier_key), BytesField(ticket));
}

Error Caveat3P::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteArrayLen(3);
  w.WriteString(location);
  w.WriteBytes(verifier_key);
  w.WriteBytes(ticket);
  return {};
}

Error Caveat3P::ReadJson(std::string_view raw) {
  return ReadJsonObject(raw, [&](base::JsonReader& j) {
    j.Get("Location", location);
    if (Error err = ReadBytesJson(j.Find("VerifierKey"), verifier_key)) return err;
    return ReadBytesJson(j.Find("Ticket"), ticket);
  });
}

Result<std::string> Caveat3P::WriteJson() const {
  return base::JsonDump(Json{{"Location", location},
                             {"VerifierKey", BytesJson(verifier_key)},
                             {"Ticket", BytesJson(ticket)}});
}

Error BindToParentToken::ReadMsgpack(MsgpackReader& r) {
  auto v = r.ReadBytes();
  if (!v.ok()) return v.error();
  value = std::move(*v);
  return {};
}

Error BindToParentToken::WriteMsgpack(MsgpackWriter& w) const {
  w.WriteBytes(value);
  return {};
}

Error BindToParentToken::ReadJson(std::string_view raw) {
  auto v = ParseJsonBody(raw);
  if (!v.ok()) return v.error();
  return ReadBytesJson(&*v, value);
}

Result<std::string> BindToParentToken::WriteJson() const {
  return base::JsonDump(BytesJson(value));
}

void RegisterCaveats() {
  static std::once_flag once;
  std::call_once(once, [] {
    RegisterCaveatType(std::make_unique<Caveat3P>());
    RegisterCaveatType(std::make_unique<ValidityWindow>());
    RegisterCaveatType(std::make_unique<BindToParentToken>());
  });
}

}  // namespace plovet::macaroon
