// Answers completion requests: candidates for subcommands, flags, flag values and arguments.
#include <ostream>

#include "lib/cli/command.h"

namespace plovet::cli::detail {
namespace {

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.substr(0, prefix.size()) == prefix;
}

std::string ValueOf(std::string_view candidate) {
  return std::string(candidate.substr(0, candidate.find('\t')));
}

// The flag whose value the next word is, when the last word is such a flag without a value.
// Persistent flags of the commands below count, as they may come before their command's word.
Flag* PendingFlag(const Command& cmd, const Args& words) {
  bool value_next = false;
  Flag* pending = nullptr;
  for (const auto& w : words) {
    if (value_next) {
      value_next = false;
      pending = nullptr;
      continue;
    }
    pending = nullptr;
    if (w == "--") return nullptr;
    if (w.size() < 2 || w[0] != '-' || w.find('=') != std::string::npos) continue;
    if (w[1] == '-') {
      Flag* f = cmd.LookupFlagOrBelow(std::string_view{w}.substr(2));
      if (f != nullptr && f->TakesValue()) pending = f;
    } else {
      // In a shorthand group, a value-taking flag before the end takes the rest as its value.
      for (size_t j = 1; j < w.size(); ++j) {
        Flag* f = cmd.LookupShorthandOrBelow(w[j]);
        if (f == nullptr) break;
        if (f->TakesValue()) {
          if (j + 1 == w.size()) pending = f;
          break;
        }
      }
    }
    value_next = pending != nullptr;
  }
  return pending;
}

Completions CompleteFlagValue(Command& cmd, Flag& flag, const Args& args,
                              std::string_view to_complete) {
  if (!flag.completion) return {};
  return flag.completion(cmd, args, to_complete);
}

Completions CompleteFlagNames(const Command& cmd, std::string_view to_complete) {
  Completions out{.directive = Directive::kNoFileComp};
  std::vector<const Flag*> flags = cmd.LocalFlags();
  for (const Flag* f : cmd.InheritedFlags()) {
    flags.push_back(f);
  }
  for (const Flag* f : flags) {
    if (f->hidden) continue;
    const std::string long_form = "--" + f->name;
    if (StartsWith(long_form, to_complete)) out.candidates.push_back(long_form + "\t" + f->usage);
    if (to_complete == "-" && !f->shorthand.empty()) {
      out.candidates.push_back("-" + f->shorthand + "\t" + f->usage);
    }
  }
  return out;
}

Completions CompleteArgs(Command& cmd, const Args& args, std::string_view to_complete) {
  Completions out;
  bool fixed = false;
  if (args.empty() && cmd.ArgsLenAtDash() < 0) {
    for (const auto& child : cmd.Children()) {
      if (child->hidden || !child->deprecated.empty()) continue;
      fixed = true;
      if (!StartsWith(child->Name(), to_complete)) continue;
      out.candidates.push_back(
          child->short_text.empty() ? child->Name() : child->Name() + "\t" + child->short_text);
    }
  }
  for (const auto& v : cmd.valid_args) {
    fixed = true;
    if (StartsWith(v, to_complete)) out.candidates.push_back(v);
  }
  if (cmd.valid_args_function) {
    Completions dynamic = cmd.valid_args_function(cmd, args, to_complete);
    out.candidates.insert(out.candidates.end(), dynamic.candidates.begin(),
                          dynamic.candidates.end());
    out.directive = dynamic.directive;
  } else if (fixed) {
    out.directive = Directive::kNoFileComp;
  }
  return out;
}

}  // namespace

base::Error Complete(Command& root, const Args& args, bool with_descriptions) {
  Args words = args;
  std::string to_complete;
  if (!words.empty()) {
    to_complete = words.back();
    words.pop_back();
  }
  Found found = Find(root, words);
  Command& cmd = *found.command;
  cmd.EnsureDefaultFlags();

  Completions result;
  if (cmd.disable_flag_parsing) {
    result = CompleteArgs(cmd, found.rest, to_complete);
  } else {
    Flag* pending = PendingFlag(cmd, found.rest);
    Args parse_words = found.rest;
    if (pending != nullptr) parse_words.pop_back();
    // Flags already typed are parsed so that completion functions see their values (an
    // organisation chosen with -o narrows the plovets offered for -s). A flag that cannot be
    // parsed (unknown, or a bad value) is passed over and the rest still counts.
    (void)cmd.ParseFlags(parse_words, {.keep_going = true, .flags_below = true});
    const Args& positional = cmd.ParsedArgs();
    const bool after_dash = cmd.ArgsLenAtDash() >= 0;

    if (pending != nullptr) {
      result = CompleteFlagValue(cmd, *pending, positional, to_complete);
    } else if (!after_dash && StartsWith(to_complete, "-")) {
      const size_t eq = to_complete.find('=');
      Flag* f = nullptr;
      if (eq != std::string::npos) {
        f = StartsWith(to_complete, "--") ? cmd.LookupFlag(to_complete.substr(2, eq - 2))
            : eq == 2                     ? cmd.LookupShorthand(to_complete[1])
                                          : nullptr;
      }
      if (f != nullptr) {
        // "--flag=par": the candidates keep the flag part so that they replace the whole word.
        const std::string prefix = to_complete.substr(0, eq + 1);
        result = CompleteFlagValue(cmd, *f, positional, to_complete.substr(eq + 1));
        for (auto& c : result.candidates) {
          c.insert(0, prefix);
        }
      } else if (eq == std::string::npos) {
        result = CompleteFlagNames(cmd, to_complete);
      }
    } else {
      result = CompleteArgs(cmd, positional, to_complete);
    }
  }

  std::ostream& out = cmd.Out();
  for (const auto& c : result.candidates) {
    const std::string line = with_descriptions ? c : ValueOf(c);
    // A candidate with a line break would be taken for two; it cannot be offered.
    if (line.find('\n') != std::string::npos) continue;
    out << line << "\n";
  }
  out << ":" << static_cast<unsigned>(result.directive) << "\n";
  out.flush();
  return {};
}

}  // namespace plovet::cli::detail
