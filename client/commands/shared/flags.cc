// The -o/-s flags, enumeration flags and the legacy single-dash rewrite.
#include "client/commands/shared/flags.h"

#include <algorithm>
#include <ostream>

#include "client/commands/shared/resolve.h"
#include "client/config/config.h"
#include "client/plovettrack/plovettrack.h"

namespace plovet::commands {

const std::vector<std::string_view>& LegacyDashFlags() {
  static const auto* flags = new std::vector<std::string_view>{
      "-auth",  "-channel",   "-check",  "-comment", "-dir",          "-env",  "-file",
      "-force", "-generated", "-help",   "-history", "-http-post",    "-id",   "-include-auto",
      "-org",   "-plovet",    "-prefix", "-signal",  "-skip-console", "-slug", "-timeout",
      "-token", "-tty",       "-unset",  "-value",
  };
  return *flags;
}

namespace {

// The flag a command accepts or one of its descendants defines as persistent (a flag placed
// before the command word that defines it, as in "-org acme exec").
const cli::Flag* PersistentBelow(const cli::Command& cmd, std::string_view name, char shorthand) {
  for (const auto& child : cmd.Children()) {
    for (const auto& f : child->PersistentFlags().All()) {
      if (!name.empty() && f->name == name) return f.get();
      if (shorthand != 0 && f->shorthand.size() == 1 && f->shorthand[0] == shorthand) {
        return f.get();
      }
    }
    if (const cli::Flag* f = PersistentBelow(*child, name, shorthand)) return f;
  }
  return nullptr;
}

// Whether the flag word (its first dash removed) takes the next word as its value.
bool TakesArg(const cli::Command& cmd, std::string_view bare) {
  if (bare.find('=') != std::string_view::npos) return false;
  if (bare.starts_with("-")) {
    if (cmd.LookupFlag(bare.substr(1)) == nullptr) {
      const cli::Flag* f = PersistentBelow(cmd, bare.substr(1), 0);
      return f != nullptr && f->TakesValue();
    }
  } else if (bare.size() == 1 && cmd.LookupShorthand(bare[0]) == nullptr) {
    const cli::Flag* f = PersistentBelow(cmd, {}, bare[0]);
    return f != nullptr && f->TakesValue();
  }
  return cmd.FlagTakesArg(bare);
}

}  // namespace

std::vector<std::string> FixLegacyArgs(cli::Command& root, const std::vector<std::string>& args) {
  const auto& legacy = LegacyDashFlags();
  cli::Command* cur = &root;
  std::vector<std::string> out;
  out.reserve(args.size());
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& word = args[i];
    if (word.empty() || word[0] != '-' || word == "--") {
      cli::Command* child = cur->FindChild(word);
      if (child == nullptr) {
        out.insert(out.end(), args.begin() + static_cast<std::ptrdiff_t>(i), args.end());
        return out;
      }
      cur = child;
      out.push_back(word);
      continue;
    }
    if (std::binary_search(legacy.begin(), legacy.end(), std::string_view(word))) {
      cur->Err() << "Warning: " << word << " is deprecated, use -" << word << " instead\n";
      out.push_back("-" + word);
    } else {
      out.push_back(word);
    }
    // The flag as written now ("--org" for "-org"), judged without its first dash.
    const std::string_view bare = std::string_view(out.back()).substr(1);
    if (TakesArg(*cur, bare) && i + 1 < args.size()) out.push_back(args[++i]);
  }
  return out;
}

cli::Flag& StringVarEnumDescription(cli::Command& cmd, std::string* target, std::string name,
                                    std::string shorthand, std::string def,
                                    const std::vector<cli::Choice>& choices, std::string usage) {
  return cmd.Flags().StringEnum(target, std::move(name), std::move(shorthand), std::move(def),
                                choices, std::move(usage));
}

cli::CompletionFunc ValidPlovetNames(plovettrack::KnownPlovetsHandle* tracker,
                                     const config::Organization& org) {
  return [tracker, name = org.name, url = org.ConfigURL()](
             cli::Command&, const std::vector<std::string>&, std::string_view to_complete) {
    cli::Completions out{.candidates = {}, .directive = cli::Directive::kNoFileComp};
    if (tracker == nullptr) return out;
    std::vector<std::string> found;
    base::Error err = tracker->View([&](const plovettrack::KnownPlovets& known) {
      for (const std::string& plovet : known.GetAllPlovets()) {
        if (!plovet.starts_with(to_complete)) continue;
        for (const auto& m : known.FindOrgsForPlovet(plovet)) {
          if (m.organization == name && m.url == url) {
            found.push_back(plovet);
            break;
          }
        }
      }
    });
    if (!err) out.candidates = std::move(found);
    return out;
  };
}

cli::CompletionFunc ValidPlovetNamesFromContext(GlobalContext& gctx) {
  return [&gctx](cli::Command& cmd, const std::vector<std::string>& args,
                 std::string_view to_complete) {
    cli::Completions none{.candidates = {}, .directive = cli::Directive::kNoFileComp};
    if (gctx.tracker == nullptr) return none;
    auto org = ResolveOrgForCompletion(cmd.Context(), gctx);
    if (!org) return none;
    return ValidPlovetNames(gctx.tracker, *org)(cmd, args, to_complete);
  };
}

void WithOrgFlag(cli::Command& cmd, GlobalContext& gctx) {
  gctx.org_override.clear();
  cli::Flag& f =
      cmd.PersistentFlags().String(&gctx.org_override, "org", "o", "", "Organization to use");
  f.completion = [&gctx](cli::Command&, const std::vector<std::string>&, std::string_view) {
    cli::Completions out{.candidates = {}, .directive = cli::Directive::kNoFileComp};
    if (gctx.config_mgr == nullptr) return out;
    for (const auto& [name, _] : gctx.config_mgr->GetOrgs())
      out.candidates.push_back(name);
    return out;
  };
}

void WithPlovetFlags(cli::Command& cmd, GlobalContext& gctx) {
  WithOrgFlag(cmd, gctx);
  gctx.plovet_override.clear();
  cli::Flag& f =
      cmd.PersistentFlags().String(&gctx.plovet_override, "plovet", "s", "", "Plovet to use");
  f.completion = ValidPlovetNamesFromContext(gctx);
}

}  // namespace plovet::commands
