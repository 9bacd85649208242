// The command tree, the flag parser and execution.
#include "lib/cli/command.h"

#include <algorithm>
#include <cassert>
#include <iostream>
#include <map>

#include "lib/base/quote.h"

namespace plovet::cli {
namespace {

// Finds the command that a list of words names, parses its flags and runs it. Execute stores the
// context in the root and hands completion requests to detail::Complete; otherwise detail::Find
// walks down the tree and ExecuteSelf parses the remaining words, checks them and calls `run`. A
// command accepts its own flags and the persistent flags of its ancestors, and streams and hooks
// are likewise looked up through the parents. Parse results are kept in the commands and flags
// themselves, and ParseFlags resets the positional words but not the `changed` marks.
bool IsFlagWord(std::string_view w) {
  return w.size() > 1 && w[0] == '-';
}

base::Error InvalidArgument(const Flag& f, std::string_view value, const base::Error& err) {
  return base::Errorf("invalid argument {} for {} flag: {}", base::Quote(value),
                      base::Quote(f.DisplayName()), err.Message());
}

base::Error SetFlag(Flag& f, std::string_view value) {
  // `changed` is set only once the value was accepted, so a rejected value does not count for the
  // required and exclusive checks.
  if (base::Error err = f.value->Set(value)) return InvalidArgument(f, value, err);
  f.changed = true;
  return {};
}

base::Error DefaultHelp(Command& cmd, const Args& /*args*/) {
  if (!cmd.short_text.empty()) cmd.Out() << cmd.short_text << "\n\n";
  // Goes through GetUsageFunc so that a usage function set here or on an ancestor is also used for
  // help.
  return cmd.GetUsageFunc()(cmd);
}

base::Error DefaultUsage(Command& cmd) {
  std::ostream& out = cmd.Out();
  out << "Usage:\n  " << cmd.UseLine() << "\n";
  // The heading waits for the first visible child, so a command whose children are all hidden or
  // deprecated prints none.
  bool header = false;
  for (const auto& child : cmd.Children()) {
    if (child->hidden || !child->deprecated.empty()) continue;
    if (!header) out << "\nAvailable Commands:\n";
    header = true;
    // Pads names to 11 columns plus two spaces: a 4-letter name gets 9 spaces, a 14-letter one
    // gets 2. The max keeps the unsigned subtraction from wrapping for long names.
    out << "  " << child->Name()
        << std::string(std::max<size_t>(child->Name().size(), 11) - child->Name().size() + 2, ' ')
        << child->short_text << "\n";
  }
  const std::string local = FlagUsages(cmd.LocalFlags());
  if (!local.empty()) out << "\nFlags:\n" << local;
  const std::string inherited = FlagUsages(cmd.InheritedFlags());
  if (!inherited.empty()) out << "\nGlobal Flags:\n" << inherited;
  return {};
}

// Parses the flag word args[i]; `i` moves past a value taken from the next word.
base::Error ParseLongFlag(const Command& cmd, const Args& args, size_t& i,
                          const Command::ParseFlagsOptions& o) {
  const std::string& word = args[i];
  const std::string_view name = std::string_view{word}.substr(2);
  if (name.empty() || name[0] == '-' || name[0] == '=') {
    return base::Errorf("bad flag syntax: {}", word);
  }
  // Without "=", `eq` is npos and substr(0, eq) is the whole name, so both forms share one lookup.
  const size_t eq = name.find('=');
  Flag* f = o.flags_below ? cmd.LookupFlagOrBelow(name.substr(0, eq))
                          : cmd.LookupFlag(name.substr(0, eq));
  if (f == nullptr) return base::Errorf("unknown flag: --{}", name.substr(0, eq));
  // Only the first "=" splits: "--set=a=b" sets "a=b", and "--set=" sets an empty value without
  // touching the next word.
  if (eq != std::string_view::npos) return SetFlag(*f, name.substr(eq + 1));
  if (!f->TakesValue()) return SetFlag(*f, f->no_opt_def_val);
  // The next word is taken whatever it looks like, even "--" or another flag. Moving `i` keeps
  // ParseFlags from reading it again.
  if (i + 1 < args.size()) return SetFlag(*f, args[++i]);
  return base::Errorf("flag needs an argument: {}", word);
}

// The first persistent flag of a descendant of `cmd` (depth first, in child order) that matches.
Flag* PersistentBelow(const Command& cmd, const std::function<bool(const Flag&)>& match) {
  // Children() builds lazy commands, so a search without a match builds the whole subtree. The
  // lookups that call this try the accepted flags first.
  for (const auto& child : cmd.Children()) {
    for (const auto& f : child->PersistentFlags().All()) {
      if (match(*f)) return f.get();
    }
    if (Flag* f = PersistentBelow(*child, match)) return f;
  }
  return nullptr;
}

// With `keep_going`, an unknown shorthand is passed over and the rest of the group parsed; the
// first error is returned at the end.
base::Error ParseShorthands(const Command& cmd, const Args& args, size_t& i,
                            const Command::ParseFlagsOptions& o) {
  const bool keep_going = o.keep_going;
  const std::string_view group = std::string_view{args[i]}.substr(1);
  base::Error first;
  for (size_t j = 0; j < group.size(); ++j) {
    const char c = group[j];
    Flag* f = o.flags_below ? cmd.LookupShorthandOrBelow(c) : cmd.LookupShorthand(c);
    if (f == nullptr) {
      base::Error err = base::Errorf("unknown shorthand flag: '{}' in -{}", c, group);
      if (!keep_going) return err;
      if (!first) first = std::move(err);
      continue;
    }
    const std::string_view rest = group.substr(j + 1);
    // An "=" right after a shorthand gives the rest of the word as its value, even for a flag that
    // normally takes none, as in "-v=false".
    if (!rest.empty() && rest[0] == '=') return SetFlag(*f, rest.substr(1));
    if (!f->TakesValue()) {
      if (base::Error err = SetFlag(*f, f->no_opt_def_val)) {
        if (!keep_going) return err;
        if (!first) first = std::move(err);
      }
      continue;
    }
    // A value-taking shorthand ends the group: the rest of the word, or the next word, is its
    // value.
    base::Error err;
    // "-n5" gives "5" from the same word, and "-n 5" takes the next word and moves `i` past it.
    if (!rest.empty()) {
      err = SetFlag(*f, rest);
    } else if (i + 1 < args.size()) {
      err = SetFlag(*f, args[++i]);
    } else {
      err = base::Errorf("flag needs an argument: '{}' in -{}", c, group);
    }
    return first ? first : err;
  }
  return first;
}

}  // namespace

Command::~Command() = default;

Command& Command::AddCommand(std::unique_ptr<Command> child) {
  // The parent owns the child and the child points back without owning. The returned reference
  // outlives growth of the vector, since the Command itself sits on the heap.
  child->parent_ = this;
  children_.push_back(std::move(child));
  return *children_.back();
}

void Command::AddLazyCommand(std::string name, std::vector<std::string> other_names,
                             std::function<std::unique_ptr<Command>()> build) {
  // The index is read before the empty slot is appended, so it names that slot and the child keeps
  // its place in the order. Each null in `children_` needs its matching entry in `lazy_`, as
  // FindChild dereferences that entry unchecked.
  lazy_.push_back({.index = children_.size(),
                   .name = std::move(name),
                   .aliases = std::move(other_names),
                   .build = std::move(build)});
  children_.emplace_back();
}

// `i` is a position in `lazy_`, not in `children_`. Although const, this fills the slot and drops
// the lazy entry, so iterators into `lazy_` do not survive the call.
Command* Command::BuildLazy(std::size_t i) const {
  LazyChild& lazy = lazy_[i];
  std::unique_ptr<Command> child = lazy.build();
  // FindChild matches on the stored names before anything is built, so a mismatch would make
  // lookups differ before and after the build.
  assert(child->Name() == lazy.name && child->aliases == lazy.aliases &&
         "a lazy command's names are those of the command built");
  child->parent_ = const_cast<Command*>(this);
  Command* out = child.get();
  // `lazy` refers into the vector that the next line erases from, so its index has to be used
  // first.
  children_[lazy.index] = std::move(child);
  lazy_.erase(lazy_.begin() + static_cast<std::ptrdiff_t>(i));
  return out;
}

const std::vector<std::unique_ptr<Command>>& Command::Children() const {
  // Each build erases the entry at 0 and shifts the others down, so the loop ends when none are
  // left.
  while (!lazy_.empty())
    BuildLazy(0);
  return children_;
}

Command* Command::FindChild(std::string_view word) const {
  // Names first, then aliases, in child order, as if every child were built.
  auto lazy_at = [this](std::size_t index) {
    return std::find_if(lazy_.begin(), lazy_.end(),
                        [index](const LazyChild& l) { return l.index == index; });
  };
  // Matching a lazy child by its stored name builds that one child and leaves the others unbuilt.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    if (children_[i] != nullptr) {
      if (children_[i]->Name() == word) return children_[i].get();
    } else if (auto l = lazy_at(i); l->name == word) {
      return BuildLazy(static_cast<std::size_t>(l - lazy_.begin()));
    }
  }
  // A separate pass lets a later child's name beat an earlier child's alias: with "list" (alias
  // "ls") before a command named "ls", the word "ls" finds the second.
  for (std::size_t i = 0; i < children_.size(); ++i) {
    const std::vector<std::string>* names = nullptr;
    auto l = lazy_.end();
    if (children_[i] != nullptr) {
      names = &children_[i]->aliases;
    } else {
      l = lazy_at(i);
      names = &l->aliases;
    }
    if (std::find(names->begin(), names->end(), word) == names->end()) continue;
    if (children_[i] != nullptr) return children_[i].get();
    return BuildLazy(static_cast<std::size_t>(l - lazy_.begin()));
  }
  return nullptr;
}

Command& Command::Root() {
  Command* c = this;
  while (c->parent_ != nullptr) {
    c = c->parent_;
  }
  return *c;
}

std::string Command::Name() const {
  // With no space in `use`, find gives npos and the whole text is the name; "get NAME" gives
  // "get".
  const size_t end = use.find(' ');
  return use.substr(0, end);
}

std::string Command::CommandPath() const {
  if (parent_ == nullptr) return Name();
  return parent_->CommandPath() + " " + Name();
}

std::string Command::UseLine() const {
  // For a child with use "get NAME" under "app" the line becomes "app get NAME [flags]".
  std::string line = parent_ == nullptr ? use : parent_->CommandPath() + " " + use;
  // Every command has at least its help flag, so only the opt-out and an explicit mention count.
  if (!disable_flags_in_use_line && line.find("[flags]") == std::string::npos) line += " [flags]";
  return line;
}

// Collects flags from nearest to farthest and keeps the first of each name, so a command's flag
// hides an ancestor's of the same name. The non-persistent flags of ancestors are left out.
std::vector<Flag*> Command::AcceptedFlags() const {
  std::vector<Flag*> out;
  auto add = [&out](const FlagSet& set) {
    for (const auto& f : set.All()) {
      const bool shadowed = std::any_of(out.begin(), out.end(),
                                        [&](const Flag* seen) { return seen->name == f->name; });
      if (!shadowed) out.push_back(f.get());
    }
  };
  add(flags_);
  add(persistent_flags_);
  for (const Command* p = parent_; p != nullptr; p = p->parent_) {
    add(p->persistent_flags_);
  }
  return out;
}

Flag* Command::LookupFlag(std::string_view name) const {
  for (Flag* f : AcceptedFlags()) {
    if (f->name == name) return f;
  }
  return nullptr;
}

Flag* Command::LookupShorthand(char c) const {
  // Hidden flags are not in this list, so the shorthand of a flag whose name is redefined closer
  // by no longer matches.
  for (Flag* f : AcceptedFlags()) {
    if (f->shorthand.size() == 1 && f->shorthand[0] == c) return f;
  }
  return nullptr;
}

std::vector<const Flag*> Command::LocalFlags() const {
  std::vector<const Flag*> out;
  for (const auto& f : flags_.All()) {
    out.push_back(f.get());
  }
  for (const auto& f : persistent_flags_.All()) {
    // A name in both sets is listed once, from `flags_`. This is the same choice as in
    // AcceptedFlags, which lets InheritedFlags compare pointers.
    if (flags_.Lookup(f->name) == nullptr) out.push_back(f.get());
  }
  return out;
}

std::vector<const Flag*> Command::InheritedFlags() const {
  const std::vector<const Flag*> local = LocalFlags();
  std::vector<const Flag*> out;
  for (const Flag* f : AcceptedFlags()) {
    if (std::find(local.begin(), local.end(), f) == local.end()) out.push_back(f);
  }
  return out;
}

bool Command::Changed(std::string_view name) const {
  // A name not accepted here counts as unchanged, so an ancestor's exclusive group may list flags
  // that this command lacks.
  const Flag* f = LookupFlag(name);
  return f != nullptr && f->changed;
}

void Command::MarkFlagsMutuallyExclusive(std::vector<std::string> names) {
  exclusive_groups_.push_back(std::move(names));
}

Flag* Command::LookupFlagOrBelow(std::string_view name) const {
  if (Flag* f = LookupFlag(name)) return f;
  return PersistentBelow(*this, [&](const Flag& g) { return g.name == name; });
}

Flag* Command::LookupShorthandOrBelow(char c) const {
  if (Flag* f = LookupShorthand(c)) return f;
  return PersistentBelow(
      *this, [&](const Flag& g) { return g.shorthand.size() == 1 && g.shorthand[0] == c; });
}

// `word` comes without its first dash: "-name" stands for a long flag, "abc" for a group of
// shorthands. A word with "=" already carries its value.
bool Command::FlagTakesArg(std::string_view word) const {
  if (word.find('=') != std::string_view::npos) return false;
  // Persistent flags of the commands below count too: they may stand before their command's
  // word ("-o acme exec").
  if (!word.empty() && word[0] == '-') {
    const Flag* f = LookupFlagOrBelow(word.substr(1));
    return f != nullptr && f->TakesValue();
  }
  for (char c : word) {
    const Flag* f = LookupShorthandOrBelow(c);
    if (f == nullptr) return false;
    if (f->TakesValue()) return true;
  }
  return false;
}

void Command::EnsureDefaultFlags() {
  // Find calls this on each command it passes and ExecuteSelf calls it again, so a second call
  // must not add the flags twice.
  if (default_flags_added_) return;
  default_flags_added_ = true;
  // An accepted flag already named "help" is kept. If only the letter "h" is taken, the default
  // flag is added without a shorthand.
  if (LookupFlag("help") == nullptr) {
    const std::string shorthand = LookupShorthand('h') == nullptr ? "h" : "";
    flags_.Bool(&help_value_, "help", shorthand, false, "help for " + Name());
  }
  // Only a root with a version text gets this flag, so `version_value_` stays false elsewhere.
  if (parent_ == nullptr && !version.empty() && LookupFlag("version") == nullptr) {
    const std::string shorthand = LookupShorthand('v') == nullptr ? "v" : "";
    flags_.Bool(&version_value_, "version", shorthand, false, "version for " + Name());
  }
}

base::Error Command::ParseFlags(const Args& args) {
  return ParseFlags(args, ParseFlagsOptions{});
}

base::Error Command::ParseFlags(const Args& args, const ParseFlagsOptions& options) {
  base::Error first;
  parsed_args_.clear();
  args_len_at_dash_ = -1;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word == "--") {
      // Records how many positional words came before "--", with -1 for no "--" at all: "a -- b
      // -c" gives 1 and the words a, b and -c, the last unparsed.
      args_len_at_dash_ = static_cast<int>(parsed_args_.size());
      parsed_args_.insert(parsed_args_.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                          args.end());
      break;
    }
    // A lone "-" is too short for a flag word and is kept as a positional word.
    if (!IsFlagWord(word)) {
      parsed_args_.push_back(word);
      continue;
    }
    // Reading word[1] relies on IsFlagWord having required two characters. `i` goes by reference
    // so that a value taken from the next word is skipped here.
    base::Error err = word[1] == '-' ? ParseLongFlag(*this, args, i, options)
                                     : ParseShorthands(*this, args, i, options);
    if (err && !options.keep_going) return err;
    if (err && !first) first = std::move(err);
  }
  return first;
}

std::ostream& Command::Out() const {
  // The nearest command with its own stream wins, so setting one on the root covers the commands
  // below that set none.
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->streams_.out != nullptr) return *c->streams_.out;
  }
  return std::cout;
}

std::ostream& Command::Err() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->streams_.err != nullptr) return *c->streams_.err;
  }
  return std::cerr;
}

const base::Context& Command::Context() const {
  // Execute stores the context only in the root, so every command reads it from there.
  const Command* c = this;
  while (c->parent_ != nullptr) {
    c = c->parent_;
  }
  return c->ctx_;
}

HelpFunc Command::GetHelpFunc() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->help_func) return c->help_func;
  }
  return DefaultHelp;
}

UsageFunc Command::GetUsageFunc() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->usage_func) return c->usage_func;
  }
  return DefaultUsage;
}

FlagErrorFunc Command::GetFlagErrorFunc() const {
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    if (c->flag_error_func) return c->flag_error_func;
  }
  // With no handler set on the path to the root, the error is returned as it is.
  return [](Command&, base::Error err) {
    return err;
  };
}

base::Error Command::CheckRequiredFlags() const {
  std::vector<std::string> missing;
  for (const Flag* f : AcceptedFlags()) {
    if (f->required && !f->changed) missing.push_back(f->name);
  }
  if (missing.empty()) return {};
  std::sort(missing.begin(), missing.end());
  std::string names;
  for (const auto& n : missing) {
    // The separator closes one quote and opens the next, so the format's outer quotes complete the
    // list: "a", "b".
    names += (names.empty() ? "" : "\", \"") + n;
  }
  return base::Errorf("required flag(s) \"{}\" not set", names);
}

base::Error Command::CheckExclusiveGroups() const {
  // Groups of this command and its ancestors are keyed by their joined names. The same listing
  // declared twice is checked once, and which clash is reported does not depend on where it was
  // declared.
  std::map<std::string, std::vector<std::string>> groups;  // sorted by their listing
  for (const Command* c = this; c != nullptr; c = c->parent_) {
    for (const auto& group : c->exclusive_groups_) {
      std::string key;
      for (const auto& n : group) {
        key += (key.empty() ? "" : " ") + n;
      }
      groups.emplace(std::move(key), group);
    }
  }
  for (const auto& [key, group] : groups) {
    std::vector<std::string> set;
    for (const auto& n : group) {
      if (Changed(n)) set.push_back(n);
    }
    // Up to one flag of a group may be set; the first group with two or more ends the check.
    if (set.size() < 2) continue;
    std::sort(set.begin(), set.end());
    std::string listed;
    for (const auto& n : set) {
      listed += (listed.empty() ? "" : " ") + n;
    }
    return base::Errorf(
        "if any flags in the group [{}] are set none of the others can be; [{}] were all set", key,
        listed);
  }
  return {};
}

base::Error Command::ExecuteSelf(const Args& args) {
  if (!deprecated.empty()) {
    Err() << "Command " << base::Quote(Name()) << " is deprecated, " << deprecated << "\n";
  }
  EnsureDefaultFlags();
  if (disable_flag_parsing) {
    parsed_args_ = args;
    args_len_at_dash_ = -1;
  } else {
    if (base::Error err = ParseFlags(args)) return GetFlagErrorFunc()(*this, err);
    // Help and version are answered before arguments and required flags are checked, so "--help"
    // works on an otherwise incomplete command line.
    if (help_value_) return GetHelpFunc()(*this, parsed_args_);
    if (version_value_) {
      Out() << Name() << " version " << version << "\n";
      return {};
    }
  }
  if (!Runnable()) return GetHelpFunc()(*this, parsed_args_);
  // Without a validator, positional words left over on a root with children are reported as an
  // unknown command. Unbuilt lazy children count too, as their empty slots are in `children_`.
  if (validate_args) {
    if (base::Error err = validate_args(*this, parsed_args_)) return err;
  } else if (parent_ == nullptr && !children_.empty() && !parsed_args_.empty()) {
    return base::Errorf("unknown command {} for {}", base::Quote(parsed_args_[0]),
                        base::Quote(CommandPath()));
  }
  // Only the nearest hook runs, so a command's own hook replaces those of its ancestors. It
  // receives the command being executed, not the one that owns the hook.
  for (Command* c = this; c != nullptr; c = c->parent_) {
    if (c->persistent_pre_run) {
      if (base::Error err = c->persistent_pre_run(*this, parsed_args_)) return err;
      break;
    }
  }
  // Comes after the hook, so a flag that the hook marks as changed counts as given.
  if (base::Error err = CheckRequiredFlags()) return err;
  // Flags given together that exclude each other are a wrong command line, like a bad flag.
  if (base::Error err = CheckExclusiveGroups()) return GetFlagErrorFunc()(*this, err);
  return run(*this, parsed_args_);
}

namespace detail {

// Drops the command words and keeps the others in order. With a persistent value flag "o" on
// "exec", the words "-o acme exec x" give the command "exec" and the rest "-o acme x".
Found Find(Command& root, const Args& args) {
  Command* cur = &root;
  Args rest;
  size_t i = 0;
  for (; i < args.size(); ++i) {
    // The default flags must exist before words are judged. Otherwise "--help" would count as
    // unknown, be assumed to take a value and swallow a command word after it.
    cur->EnsureDefaultFlags();
    if (cur->disable_flag_parsing) break;
    const std::string& word = args[i];
    if (word == "--") break;
    if (IsFlagWord(word)) {
      rest.push_back(word);
      const std::string_view bare = std::string_view{word}.substr(1);
      bool takes = false;
      if (bare.find('=') != std::string_view::npos) {
        takes = false;
      } else if (bare[0] == '-') {
        // A flag unknown here may be a persistent flag of a command further down.
        const Flag* f = cur->LookupFlag(bare.substr(1));
        if (f == nullptr) {
          f = PersistentBelow(*cur, [&](const Flag& g) { return g.name == bare.substr(1); });
        }
        // An unknown long flag is assumed to take a value. In "--bogus get" the walk therefore
        // does not enter "get", and the current command's parser reports the flag.
        takes = f == nullptr || f->TakesValue();
      } else if (bare.size() == 1 && cur->LookupShorthand(bare[0]) == nullptr) {
        const Flag* f = PersistentBelow(*cur, [&](const Flag& g) { return g.shorthand == bare; });
        takes = f == nullptr || f->TakesValue();
      } else {
        takes = cur->FlagTakesArg(bare);
      }
      if (takes && i + 1 < args.size()) rest.push_back(args[++i]);
      continue;
    }
    Command* child = cur->FindChild(word);
    // The first word that names no child ends the walk; it and everything after it go into `rest`
    // unexamined.
    if (child == nullptr) break;
    cur = child;
  }
  rest.insert(rest.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
  return {.command = cur, .rest = std::move(rest)};
}

}  // namespace detail

ExecuteResult Execute(Command& root, const base::Context& ctx, const Args& args) {
  assert(root.Parent() == nullptr && "Execute runs a tree from its root");
  // Stored before anything runs, so that Context() gives it to hooks and completion as well.
  root.ctx_ = ctx;
  // Completion requests are recognised only as the first word and skip Find, so the words being
  // completed are not run as a command.
  if (!args.empty() && (args[0] == kCompleteCmd || args[0] == kCompleteNoDescCmd)) {
    const Args words(args.begin() + 1, args.end());
    base::Error err = detail::Complete(root, words, args[0] == kCompleteCmd);
    return {.command = &root, .error = std::move(err)};
  }
  detail::Found found = detail::Find(root, args);
  base::Error err = found.command->ExecuteSelf(found.rest);
  return {.command = found.command, .error = std::move(err)};
}

std::vector<std::string> SubcommandPath(const Command& cmd) {
  if (cmd.Parent() == nullptr) return {cmd.Name()};
  std::vector<std::string> path;
  // The root's name is left out for commands below it: "app get pod" gives get and pod, while the
  // root alone gives its own name.
  if (cmd.Parent()->Parent() != nullptr) path = SubcommandPath(*cmd.Parent());
  path.push_back(cmd.Name());
  return path;
}

base::Error ArbitraryArgs(Command& /*cmd*/, const Args& /*args*/) {
  return {};
}

base::Error OnlyValidArgs(Command& cmd, const Args& args) {
  for (const auto& a : args) {
    // Only the part of an entry before a tab is compared, so "json\tsome text" accepts "json". An
    // entry without a tab is compared whole.
    const bool ok =
        std::any_of(cmd.valid_args.begin(), cmd.valid_args.end(),
                    [&](const std::string& v) { return v.substr(0, v.find('\t')) == a; });
    if (!ok) {
      return base::Errorf("invalid argument {} for {}", base::Quote(a),
                          base::Quote(cmd.CommandPath()));
    }
  }
  return {};
}

ArgsFunc MatchAll(std::vector<ArgsFunc> validators) {
  return [validators = std::move(validators)](Command& cmd, const Args& args) -> base::Error {
    // Validators run in the given order and the first error wins; an empty list accepts
    // everything.
    for (const auto& v : validators) {
      if (base::Error err = v(cmd, args)) return err;
    }
    return {};
  };
}

}  // namespace plovet::cli
