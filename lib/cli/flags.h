// Flag definitions and values: typed values with a text form, flag records and per-command sets.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/base/error.h"

namespace plovet::cli {

class Command;

/// How the shell should treat the candidates of a completion. Bits combine.
enum class Directive : unsigned {
  kDefault = 0,
  /// Completion failed; the shell offers nothing.
  kError = 1,
  /// No space after the chosen candidate.
  kNoSpace = 2,
  /// No file names when there are no candidates.
  kNoFileComp = 4,
  /// The candidates are file extensions; complete file names with them.
  kFilterFileExt = 8,
  /// Complete directory names only (candidates, when any, name the directory to start in).
  kFilterDirs = 16,
};
constexpr Directive operator|(Directive a, Directive b) {
  return static_cast<Directive>(static_cast<unsigned>(a) | static_cast<unsigned>(b));
}
constexpr bool HasDirective(Directive set, Directive bit) {
  return (static_cast<unsigned>(set) & static_cast<unsigned>(bit)) != 0;
}

/// What a completion function offers: one candidate per entry, written "value" or
/// "value\tdescription", and the directive for the shell.
struct Completions {
  std::vector<std::string> candidates{};
  Directive directive = Directive::kDefault;
};

/// Completes an argument or a flag value. `args` are the positional words already given,
/// `to_complete` the partial word. Completion functions never fail; a problem gives no candidates.
using CompletionFunc = std::function<Completions(Command& cmd, const std::vector<std::string>& args,
                                                 std::string_view to_complete)>;

/// The value behind a flag: parses text into its target and shows its current text.
class Value {
 public:
  Value() = default;
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  virtual ~Value() = default;
  /// Stores the parsed text; the error text is shown inside the parser's "invalid argument" error.
  virtual base::Error Set(std::string_view text) = 0;
  [[nodiscard]] virtual std::string String() const = 0;
  /// The type name shown in flag listings ("string", "bool", "stringArray", ...).
  [[nodiscard]] virtual std::string Type() const = 0;
};

/// One flag. Fields may be adjusted after definition (hidden, required, completion).
struct Flag {
  std::string name{};
  /// One character, or empty.
  std::string shorthand{};
  std::string usage{};
  std::unique_ptr<Value> value{};
  /// The text form of the value at definition time, shown as the default in listings.
  std::string def_value{};
  /// The value a flag given without one takes ("true" for booleans). Empty: a value is required.
  std::string no_opt_def_val{};
  bool hidden = false;
  /// Execution fails with "required flag(s) ... not set" when the flag was not given.
  bool required = false;
  /// Set by parsing when the flag appeared on the command line.
  bool changed = false;
  /// Candidates for the flag's value.
  CompletionFunc completion{};

  /// "-a, --auth" with a shorthand, "--auth" without.
  [[nodiscard]] std::string DisplayName() const;
  [[nodiscard]] bool TakesValue() const { return no_opt_def_val.empty(); }
};

/// A pair of an enumeration choice and the description offered by completion.
struct Choice {
  std::string value{};
  std::string description{};
};

/// A string restricted to fixed variants. Set fails with `must be "a", "b", or "c"`.
class EnumValue : public Value {
 public:
  EnumValue(std::string* target, std::vector<std::string> variants)
      : target_(target), variants_(std::move(variants)) {}
  base::Error Set(std::string_view text) override;
  [[nodiscard]] std::string String() const override { return *target_; }
  [[nodiscard]] std::string Type() const override { return "string"; }

 private:
  std::string* target_;
  std::vector<std::string> variants_;
};

/// The flags a command defines, in definition order. Flag addresses are stable.
class FlagSet {
 public:
  FlagSet() = default;
  FlagSet(const FlagSet&) = delete;
  FlagSet& operator=(const FlagSet&) = delete;

  /// Adds a flag with any value. The value's current text becomes the default. A name or
  /// shorthand defined twice in one set is a programming error (asserts).
  Flag& Var(std::unique_ptr<Value> value, std::string name, std::string shorthand,
            std::string usage);
  Flag& Bool(bool* target, std::string name, std::string shorthand, bool def, std::string usage);
  Flag& String(std::string* target, std::string name, std::string shorthand, std::string def,
               std::string usage);
  Flag& Int(int64_t* target, std::string name, std::string shorthand, int64_t def,
            std::string usage);
  /// A repeatable string flag: each occurrence appends one value, taken as is (no splitting).
  Flag& StringArray(std::vector<std::string>* target, std::string name, std::string shorthand,
                    std::vector<std::string> def, std::string usage);
  /// A string restricted to `choices`, set to `def`, completed with "value\tdescription" and
  /// no file completion.
  Flag& StringEnum(std::string* target, std::string name, std::string shorthand, std::string def,
                   const std::vector<Choice>& choices, std::string usage);

  [[nodiscard]] Flag* Lookup(std::string_view name) const;
  [[nodiscard]] Flag* LookupShorthand(char c) const;
  /// Whether the named flag was given on the command line; false for an unknown name.
  [[nodiscard]] bool Changed(std::string_view name) const;
  [[nodiscard]] const std::vector<std::unique_ptr<Flag>>& All() const { return flags_; }
  [[nodiscard]] bool HasAvailable() const;

 private:
  std::vector<std::unique_ptr<Flag>> flags_;
};

/// The flag listing used by usage texts: one line per non-hidden flag, in the given order,
/// "  -a, --auth string   text (default "x")", the help texts aligned in one column.
std::string FlagUsages(const std::vector<const Flag*>& flags);

/// Parses a boolean the way flags accept it: 1 t T TRUE true True 0 f F FALSE false False.
base::Result<bool> ParseBool(std::string_view text);

}  // namespace plovet::cli
