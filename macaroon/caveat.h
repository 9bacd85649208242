// Caveats: the interface every caveat type implements, the process-wide registry of caveat
// numbers and names, caveat sets with their MessagePack and JSON forms, caveats of unregistered
// numbers kept byte for byte, and the typed lookup through wrapper caveats.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "lib/base/error.h"
#include "lib/base/json.h"
#include "macaroon/msgpack.h"

namespace plovet::macaroon {

/// A caveat's number on the wire.
using CaveatType = std::uint64_t;

/// What a verifier would check caveats against. This client never verifies tokens.
class Access {
 public:
  Access() = default;
  Access(const Access&) = delete;
  Access& operator=(const Access&) = delete;
  Access(Access&&) = delete;
  Access& operator=(Access&&) = delete;
  virtual ~Access() = default;
  [[nodiscard]] virtual std::chrono::system_clock::time_point Now() const = 0;
  [[nodiscard]] virtual base::Error Validate() const = 0;
};

class CaveatSet;

/// One restriction of a macaroon. Values are built zero by the registry and filled by a reader;
/// after that they are only read, so a decoded caveat may be shared between threads.
class Caveat {
 public:
  Caveat() = default;
  Caveat(const Caveat&) = default;
  Caveat& operator=(const Caveat&) = default;
  Caveat(Caveat&&) = default;
  Caveat& operator=(Caveat&&) = default;
  virtual ~Caveat() = default;

  [[nodiscard]] virtual CaveatType Type() const = 0;
  /// The registered name ("Unregistered" for unknown numbers).
  [[nodiscard]] virtual std::string Name() const = 0;
  /// Whether `access` is refused by this caveat. This client never verifies tokens, so every
  /// type answers with an error saying it cannot decide.
  [[nodiscard]] virtual base::Error Prohibits(const Access& access) const;

  /// A new zero value of the same type.
  [[nodiscard]] virtual std::unique_ptr<Caveat> NewZero() const = 0;
  /// Reads the body (one MessagePack value) into this caveat.
  virtual base::Error ReadMsgpack(MsgpackReader& r) = 0;
  virtual base::Error WriteMsgpack(MsgpackWriter& w) const = 0;
  /// Reads the body from its JSON text.
  virtual base::Error ReadJson(std::string_view raw) = 0;
  /// The body's JSON text.
  [[nodiscard]] virtual base::Result<std::string> WriteJson() const = 0;
};

/// The number, name and zero value of a caveat type from its `kType` and `kName` members.
template <class Self>
class CaveatOf : public Caveat {
 public:
  [[nodiscard]] CaveatType Type() const override { return Self::kType; }
  [[nodiscard]] std::string Name() const override { return std::string(Self::kName); }
  [[nodiscard]] std::unique_ptr<Caveat> NewZero() const override {
    return std::make_unique<Self>();
  }
};

/// A caveat that holds a nested caveat set.
class WrapperCaveat {
 public:
  WrapperCaveat() = default;
  WrapperCaveat(const WrapperCaveat&) = default;
  WrapperCaveat& operator=(const WrapperCaveat&) = default;
  WrapperCaveat(WrapperCaveat&&) = default;
  WrapperCaveat& operator=(WrapperCaveat&&) = default;
  virtual ~WrapperCaveat() = default;
  /// The inner set, or nullptr when it is absent.
  [[nodiscard]] virtual const CaveatSet* Unwrap() const = 0;
};

/// An ordered list of caveats, in wire order.
class CaveatSet {
 public:
  std::vector<std::unique_ptr<Caveat>> caveats{};

  /// Reads the flat array [number, body, number, body, ...] and appends its caveats. An odd
  /// length or nil fails with "bad caveat container"; the first body error is returned as it is.
  base::Error ReadMsgpack(MsgpackReader& r);
  base::Error WriteMsgpack(MsgpackWriter& w) const;
  /// Replaces the list with the caveats of a JSON list of {"type", "body"} objects.
  base::Error ReadJson(std::string_view raw);
  [[nodiscard]] base::Result<std::string> WriteJson() const;
};

/// A caveat whose number nobody registered: its body is kept exactly as read and written back
/// unchanged in the same form; a change of form is refused.
class UnregisteredCaveat final : public Caveat {
 public:
  CaveatType type = 0;
  /// The body decoded generically: a MsgValue from MessagePack, a Json value from JSON.
  std::variant<std::monostate, MsgValue, base::Json> body{};
  std::string raw_json{};
  std::string raw_msgpack{};

  [[nodiscard]] CaveatType Type() const override { return type; }
  [[nodiscard]] std::string Name() const override { return "Unregistered"; }
  [[nodiscard]] std::unique_ptr<Caveat> NewZero() const override {
    return std::make_unique<UnregisteredCaveat>();
  }
  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

/// Adds a caveat type under the number and name its prototype reports. A taken number or name
/// stops the program with "duplicate caveat type": registration happens at start-up only.
void RegisterCaveatType(std::unique_ptr<Caveat> prototype);
/// Adds `name` as a further name of the registered number `type` (read, never written). Stops
/// the program with "duplicate caveat type" or "unregistered caveat type".
void RegisterCaveatAlias(std::string_view name, CaveatType type);
/// A fresh zero caveat of the type registered for `type`, or an UnregisteredCaveat of `type`.
std::unique_ptr<Caveat> TypeToCaveat(CaveatType type);
/// The number of a registered name or alias, else of a decimal text, else 2^64-1.
CaveatType CaveatTypeFromString(std::string_view text);
/// The registered name for numbers below 2^48 that have one, else the decimal number.
std::string CaveatTypeToString(CaveatType type);

/// The caveats of type T in `set`, wrapper contents included right after the wrapper, depth
/// first in wire order. The pointers point into `set`.
template <class T>
std::vector<const T*> GetCaveats(const CaveatSet* set) {
  std::vector<const T*> out;
  if (set == nullptr) return out;
  for (const auto& c : set->caveats) {
    if (const auto* t = dynamic_cast<const T*>(c.get())) out.push_back(t);
    if (const auto* w = dynamic_cast<const WrapperCaveat*>(c.get())) {
      auto inner = GetCaveats<T>(w->Unwrap());
      out.insert(out.end(), inner.begin(), inner.end());
    }
  }
  return out;
}

/// The MessagePack bytes of any value with a WriteMsgpack(MsgpackWriter&) member.
template <class T>
base::Result<std::string> Encode(const T& value) {
  MsgpackWriter w;
  if (base::Error err = value.WriteMsgpack(w)) return err;
  return std::move(w).bytes();
}

// ---- helpers for caveat bodies ----

/// Reads an array body field by field, as the platform's decoders do: nil leaves every field
/// zero, missing elements leave the rest zero, extra elements are skipped.
template <class... F>
base::Error ReadArrayBody(MsgpackReader& r, F&&... fields) {
  auto n = r.ReadArrayLen();
  if (!n.ok()) return n.error();
  [[maybe_unused]] std::int64_t i = 0;
  base::Error err;
  [[maybe_unused]] const auto one = [&](auto& f) {
    if (err || i >= *n) return;
    err = f(r);
    ++i;
  };
  (one(fields), ...);
  for (auto k = static_cast<std::int64_t>(sizeof...(F)); !err && k < *n; ++k) {
    err = r.ReadRaw().error();
  }
  return err;
}

/// Field readers for ReadArrayBody. Unsigned fields narrower than 64 bits keep the low bits.
template <class T>
auto UintField(T& out) {
  return [&out](MsgpackReader& r) -> base::Error {
    auto v = r.ReadUint();
    if (!v.ok()) return v.error();
    out = static_cast<T>(*v);
    return {};
  };
}
inline auto IntField(std::int64_t& out) {
  return [&out](MsgpackReader& r) -> base::Error {
    auto v = r.ReadInt();
    if (!v.ok()) return v.error();
    out = *v;
    return {};
  };
}
inline auto BytesField(std::string& out) {
  return [&out](MsgpackReader& r) -> base::Error {
    auto v = r.ReadBytes();
    if (!v.ok()) return v.error();
    out = std::move(*v);
    return {};
  };
}
inline auto BoolField(bool& out) {
  return [&out](MsgpackReader& r) -> base::Error {
    auto v = r.ReadBool();
    if (!v.ok()) return v.error();
    out = *v;
    return {};
  };
}
/// A list of texts; nil is an empty list.
base::Error ReadStringList(MsgpackReader& r, std::vector<std::string>& out);
void WriteStringList(MsgpackWriter& w, const std::vector<std::string>& list);
inline auto StringListField(std::vector<std::string>& out) {
  return [&out](MsgpackReader& r) {
    return ReadStringList(r, out);
  };
}

/// Parses a JSON body, failing with the parser's text.
base::Result<base::Json> ParseJsonBody(std::string_view raw);
/// Bytes as their padded base64 JSON string.
base::Json BytesJson(std::string_view bytes);
/// Reads a base64 JSON string (null leaves `out` unchanged) into `out`.
base::Error ReadBytesJson(const base::Json* v, std::string& out);
/// Reads the fields of a JSON object with base::JsonReader and gives its first error.
template <class F>
base::Error ReadJsonObject(std::string_view raw, F&& read) {
  auto v = ParseJsonBody(raw);
  if (!v.ok()) return v.error();
  base::JsonReader reader(*v);
  if (base::Error err = reader.error()) return err;
  if (base::Error err = read(reader)) return err;
  return reader.error();
}

}  // namespace plovet::macaroon
