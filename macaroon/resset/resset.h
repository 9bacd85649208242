// Resource sets: the permission bit set Action, maps from resources to actions, and the wrapper
// caveat IfPresent.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "lib/base/intparse.h"
#include "macaroon/caveat.h"

namespace plovet::macaroon::resset {

/// A permission bit set: 1 "r", 2 "w", 4 "c", 8 "d", 16 "C". Also caveat number 26.
class Action final : public CaveatOf<Action> {
 public:
  static constexpr CaveatType kType = 26;
  static constexpr std::string_view kName = "Action";
  static constexpr std::uint16_t kAll = 0xffff;

  Action() = default;
  explicit Action(std::uint16_t b) : bits(b) {}
  std::uint16_t bits = 0;

  /// The letters of the set bits in the order r, w, c, d, C.
  [[nodiscard]] std::string String() const;
  /// "*" is every bit; otherwise each of the five letters sets its bit, other characters are
  /// ignored. A JSON value that is not a string is an error.
  base::Error FromJson(const base::Json& v);
  [[nodiscard]] base::Json ToJson() const { return base::Json(String()); }

  base::Error ReadMsgpack(MsgpackReader& r) override { return UintField(bits)(r); }
  base::Error WriteMsgpack(MsgpackWriter& w) const override {
    w.WriteUint(bits);
    return {};
  }
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
  bool operator==(const Action& o) const { return bits == o.bits; }
};

/// A text key of the storage-object resource sets.
using Prefix = std::string;

/// Resources (unsigned numbers or texts) to actions; kept and written in ascending key order
/// (numeric for numbers, byte order for texts), read in any order.
template <class K>
struct ResourceSet {
  static_assert(std::is_same_v<K, std::uint64_t> || std::is_same_v<K, std::string>);
  std::map<K, Action> entries{};

  base::Error ReadMsgpack(MsgpackReader& r) {
    auto n = r.ReadMapLen();
    if (!n.ok()) return n.error();
    entries.clear();
    for (std::int64_t i = 0; i < *n; ++i) {
      K key{};
      if constexpr (std::is_same_v<K, std::uint64_t>) {
        auto k = r.ReadUint();
        if (!k.ok()) return k.error();
        key = *k;
      } else {
        auto k = r.ReadString();
        if (!k.ok()) return k.error();
        key = std::move(*k);
      }
      Action a;
      if (base::Error err = a.ReadMsgpack(r)) return err;
      entries.insert_or_assign(std::move(key), a);
    }
    return {};
  }
  void WriteMsgpack(MsgpackWriter& w) const {
    w.WriteMapLen(entries.size());
    for (const auto& [k, a] : entries) {
      if constexpr (std::is_same_v<K, std::uint64_t>) {
        w.WriteUint(k);
      } else {
        w.WriteString(k);
      }
      w.WriteUint(a.bits);
    }
  }
  /// An object of resource texts (numbers in decimal) to letter strings; null is empty.
  base::Error FromJson(const base::Json* v) {
    entries.clear();
    if (v == nullptr || v->is_null()) return {};
    if (!v->is_object())
      return base::Errorf("resource set: want an object, got {}", base::detail::JsonKind(*v));
    for (const auto& [key, value] : v->items()) {
      Action a;
      if (base::Error err = a.FromJson(value)) return err;
      if constexpr (std::is_same_v<K, std::uint64_t>) {
        auto k = base::ParseUint64(key);
        if (!k.ok()) return k.error();
        entries.insert_or_assign(*k, a);
      } else {
        entries.insert_or_assign(key, a);
      }
    }
    return {};
  }
  /// Keys as texts, sorted as texts (so 10 before 9), as the platform's JSON encoder does.
  [[nodiscard]] base::Json ToJson() const {
    std::map<std::string, std::string> sorted;
    for (const auto& [k, a] : entries) {
      if constexpr (std::is_same_v<K, std::uint64_t>) {
        sorted.emplace(std::to_string(k), a.String());
      } else {
        sorted.emplace(k, a.String());
      }
    }
    base::Json out = base::Json::object();
    for (auto& [k, s] : sorted)
      out[k] = s;
    return out;
  }
};

/// Caveats in `ifs` apply when the access names their resources; otherwise `else_action` limits
/// it. The only wrapper caveat.
class IfPresent final : public CaveatOf<IfPresent>, public WrapperCaveat {
 public:
  static constexpr CaveatType kType = 13;
  static constexpr std::string_view kName = "IfPresent";
  /// Absent when the body holds nil in its place.
  std::shared_ptr<CaveatSet> ifs{};
  Action else_action{};

  [[nodiscard]] const CaveatSet* Unwrap() const override { return ifs.get(); }
  base::Error ReadMsgpack(MsgpackReader& r) override;
  base::Error WriteMsgpack(MsgpackWriter& w) const override;
  base::Error ReadJson(std::string_view raw) override;
  [[nodiscard]] base::Result<std::string> WriteJson() const override;
};

/// Registers Action and IfPresent after the core types (once per process).
void RegisterCaveats();

}  // namespace plovet::macaroon::resset
