// Flag values and flag sets.
#include "lib/cli/flags.h"

#include <algorithm>
#include <cassert>
#include <charconv>

#include "lib/base/quote.h"

namespace plovet::cli {
namespace {

// Binds command-line flags to variables owned by the caller, checks the text given for them and
// renders their help. Each typed method of FlagSet stores the default in the target and then hands
// Var a Value that points to it; Var reads the default back as text, so that order matters. From
// then on Set parses new text into the same variable, which must outlive the set. The strings
// returned by Type() also steer behavior, in Var, IsZeroDefault and FlagUsages, so renaming one
// means changing those comparisons.
class BoolValue : public Value {
 public:
  explicit BoolValue(bool* target) : target_(target) {}
  base::Error Set(std::string_view text) override {
    auto parsed = ParseBool(text);
    // Returning before the assignment keeps the old value when the text is not a boolean.
    if (!parsed.ok()) return parsed.error();
    *target_ = *parsed;
    return {};
  }
  [[nodiscard]] std::string String() const override { return *target_ ? "true" : "false"; }
  [[nodiscard]] std::string Type() const override { return "bool"; }

 private:
  bool* target_;
};

// Accepts any text, the empty string included, so Set cannot fail.
class StringValue : public Value {
 public:
  explicit StringValue(std::string* target) : target_(target) {}
  base::Error Set(std::string_view text) override {
    *target_ = std::string(text);
    return {};
  }
  [[nodiscard]] std::string String() const override { return *target_; }
  [[nodiscard]] std::string Type() const override { return "string"; }

 private:
  std::string* target_;
};

// Reads a signed 64-bit decimal number. The result goes through a local variable, so a failed Set
// leaves the target as it was.
class IntValue : public Value {
 public:
  explicit IntValue(int64_t* target) : target_(target) {}
  base::Error Set(std::string_view text) override {
    int64_t v = 0;
    std::string_view digits = text;
    // from_chars accepts a leading minus but not a plus, so "+5" is parsed as "5".
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), v);
    // Syntax is judged before range. from_chars stops at the first character that does not fit, so
    // "12x" fails because end is short of the text's end, and an overlong number followed by a
    // letter is also called invalid syntax, not out of range.
    if (digits.empty() || ec == std::errc::invalid_argument ||
        end != digits.data() + digits.size()) {
      return base::Errorf("parsing {}: invalid syntax", base::Quote(text));
    }
    if (ec == std::errc::result_out_of_range) {
      return base::Errorf("parsing {}: value out of range", base::Quote(text));
    }
    *target_ = v;
    return {};
  }
  [[nodiscard]] std::string String() const override { return std::to_string(*target_); }
  [[nodiscard]] std::string Type() const override { return "int"; }

 private:
  int64_t* target_;
};

// Each Set adds one element and the text is not split, so "a,b" stays a single entry. With the
// default {x}, setting "a" and then "b" leaves {a, b}.
class StringArrayValue : public Value {
 public:
  explicit StringArrayValue(std::vector<std::string>* target) : target_(target) {}
  base::Error Set(std::string_view text) override {
    // The first occurrence on the command line replaces the default; later ones append.
    if (!changed_) target_->clear();
    changed_ = true;
    target_->emplace_back(text);
    return {};
  }
  // Gives "[a,b]" for two elements and "[]" for none; IsZeroDefault relies on the latter form.
  [[nodiscard]] std::string String() const override {
    std::string s = "[";
    for (size_t i = 0; i < target_->size(); ++i) {
      if (i > 0) s += ",";
      s += (*target_)[i];
    }
    return s + "]";
  }
  [[nodiscard]] std::string Type() const override { return "stringArray"; }

 private:
  std::vector<std::string>* target_;
  bool changed_ = false;
};

// Tells whether the default is the type's plain zero, which help leaves out. It compares text, so
// it depends on how each String() writes zero; types not named here count as zero when their
// default is empty.
bool IsZeroDefault(const Flag& f) {
  const std::string type = f.value->Type();
  if (type == "bool") return f.def_value == "false";
  if (type == "int") return f.def_value == "0";
  if (type == "stringArray") return f.def_value == "[]";
  return f.def_value.empty();
}

}  // namespace

std::string Flag::DisplayName() const {
  if (shorthand.empty()) return "--" + name;
  return "-" + shorthand + ", --" + name;
}

// The match is exact and case-sensitive. On failure the message lists the choices: two give must
// be "a" or "b", three give must be "a", "b", or "c", since commas appear only with more than two.
base::Error EnumValue::Set(std::string_view text) {
  if (std::find(variants_.begin(), variants_.end(), text) != variants_.end()) {
    *target_ = std::string(text);
    return {};
  }
  std::string msg = "must be";
  for (size_t i = 0; i < variants_.size(); ++i) {
    if (i > 0 && variants_.size() > 2) msg += ',';
    if (i > 0 && i + 1 == variants_.size()) msg.append(" or");
    msg += ' ';
    msg += base::Quote(variants_[i]);
  }
  return base::New(std::move(msg));
}

// Takes ownership of the value and appends the flag. The asserts disappear in NDEBUG builds, where
// a second flag of the same name would be stored but Lookup would keep finding the first.
Flag& FlagSet::Var(std::unique_ptr<Value> value, std::string name, std::string shorthand,
                   std::string usage) {
  assert(!name.empty() && Lookup(name) == nullptr && "flag defined twice");
  assert(shorthand.size() <= 1 && "a shorthand is one character");
  assert((shorthand.empty() || LookupShorthand(shorthand[0]) == nullptr) &&
         "shorthand defined twice");
  auto flag = std::make_unique<Flag>();
  flag->name = std::move(name);
  flag->shorthand = std::move(shorthand);
  flag->usage = std::move(usage);
  // Both String() and Type() must be called before value is moved into the flag below.
  flag->def_value = value->String();
  if (value->Type() == "bool") flag->no_opt_def_val = "true";
  flag->value = std::move(value);
  flags_.push_back(std::move(flag));
  // Flags are held by pointer, so this reference stays valid when later additions make the vector
  // grow.
  return *flags_.back();
}

Flag& FlagSet::Bool(bool* target, std::string name, std::string shorthand, bool def,
                    std::string usage) {
  *target = def;
  return Var(std::make_unique<BoolValue>(target), std::move(name), std::move(shorthand),
             std::move(usage));
}

Flag& FlagSet::String(std::string* target, std::string name, std::string shorthand, std::string def,
                      std::string usage) {
  *target = std::move(def);
  return Var(std::make_unique<StringValue>(target), std::move(name), std::move(shorthand),
             std::move(usage));
}

Flag& FlagSet::Int(int64_t* target, std::string name, std::string shorthand, int64_t def,
                   std::string usage) {
  *target = def;
  return Var(std::make_unique<IntValue>(target), std::move(name), std::move(shorthand),
             std::move(usage));
}

Flag& FlagSet::StringArray(std::vector<std::string>* target, std::string name,
                           std::string shorthand, std::vector<std::string> def, std::string usage) {
  *target = std::move(def);
  return Var(std::make_unique<StringArrayValue>(target), std::move(name), std::move(shorthand),
             std::move(usage));
}

// Each choice is used twice: its bare value for checking in EnumValue, and value, tab and
// description as a completion candidate. The default is not checked against the choices.
Flag& FlagSet::StringEnum(std::string* target, std::string name, std::string shorthand,
                          std::string def, const std::vector<Choice>& choices, std::string usage) {
  std::vector<std::string> variants;
  std::vector<std::string> candidates;
  for (const auto& c : choices) {
    variants.push_back(c.value);
    candidates.push_back(c.description.empty() ? c.value : c.value + "\t" + c.description);
  }
  *target = std::move(def);
  Flag& flag = Var(std::make_unique<EnumValue>(target, std::move(variants)), std::move(name),
                   std::move(shorthand), std::move(usage));
  // The lambda owns its candidates, so it does not depend on the caller's choices. It returns them
  // all, without narrowing to the typed prefix.
  flag.completion = [candidates = std::move(candidates)](Command&, const std::vector<std::string>&,
                                                         std::string_view) {
    return Completions{.candidates = candidates, .directive = Directive::kNoFileComp};
  };
  return flag;
}

Flag* FlagSet::Lookup(std::string_view name) const {
  for (const auto& f : flags_) {
    if (f->name == name) return f.get();
  }
  return nullptr;
}

Flag* FlagSet::LookupShorthand(char c) const {
  for (const auto& f : flags_) {
    // The size check comes first because flags without a shorthand hold an empty string.
    if (f->shorthand.size() == 1 && f->shorthand[0] == c) return f.get();
  }
  return nullptr;
}

// An unknown name gives false, just like a known flag that was not changed.
bool FlagSet::Changed(std::string_view name) const {
  const Flag* f = Lookup(name);
  return f != nullptr && f->changed;
}

bool FlagSet::HasAvailable() const {
  return std::any_of(flags_.begin(), flags_.end(), [](const auto& f) { return !f->hidden; });
}

// Works in two passes, since the right column can be placed only once the widest left part is
// known. Flags without a shorthand get six blanks, the width of "  -o, ", so the long names line
// up.
std::string FlagUsages(const std::vector<const Flag*>& flags) {
  std::vector<std::pair<std::string, std::string>> lines;
  size_t width = 0;
  for (const Flag* f : flags) {
    // Skipped before measuring, so a hidden flag cannot widen the column.
    if (f->hidden) continue;
    std::string left =
        f->shorthand.empty() ? "      --" + f->name : "  -" + f->shorthand + ", --" + f->name;
    const std::string type = f->value->Type();
    if (type != "bool") left += " " + type;
    std::string right = f->usage;
    if (!IsZeroDefault(*f)) {
      right += type == "string" ? " (default " + base::Quote(f->def_value) + ")"
                                : " (default " + f->def_value + ")";
    }
    width = std::max(width, left.size());
    lines.emplace_back(std::move(left), std::move(right));
  }
  std::string out;
  for (const auto& [left, right] : lines) {
    out += left;
    // The widest entry gets three blanks. With a width of 18 from "  -o, --org string", the 11
    // characters of "      --tty" are followed by 10.
    out.append(width - left.size() + 3, ' ');
    out += right;
    out += '\n';
  }
  return out;
}

// Only these twelve spellings count; "yes", "tRUE" and the empty string are errors.
base::Result<bool> ParseBool(std::string_view text) {
  static constexpr std::string_view kTrue[] = {"1", "t", "T", "TRUE", "true", "True"};
  static constexpr std::string_view kFalse[] = {"0", "f", "F", "FALSE", "false", "False"};
  for (auto t : kTrue) {
    if (text == t) return true;
  }
  for (auto f : kFalse) {
    if (text == f) return false;
  }
  return base::Errorf("parsing {}: invalid syntax", base::Quote(text));
}

}  // namespace plovet::cli
