#include "client/plovettrack/resolve.h"

#include <map>
#include <utility>

#include "client/format/format.h"
#include "lib/base/context.h"
#include "lib/base/url.h"
#include "lib/tui/form.h"

namespace plovet::plovettrack {

namespace {

Resolution Chosen(std::string org, std::string url, std::string_view source) {
  return Resolution{.organization = std::move(org),
                    .url = std::move(url),
                    .resolved = true,
                    .error = {},
                    .source = std::string(source)};
}

Resolution Unresolved(base::Error err, std::string_view source) {
  return Resolution{.organization = {},
                    .url = {},
                    .resolved = false,
                    .error = std::move(err),
                    .source = std::string(source)};
}

}  // namespace

Resolution ResolveOrgForPlovet(const KnownPlovets& known, const std::string& plovet,
                               const std::string& operation, bool can_prompt,
                               const prompts::PromptIO& io) {
  const std::vector<OrgMatch> matches = known.FindOrgsForPlovet(plovet);
  if (matches.empty()) return Unresolved({}, kSourceUnknown);
  if (matches.size() == 1) {
    return Chosen(matches.front().organization, matches.front().url, kSourceUnique);
  }
  // Matches come most used first, so a default tracked at two URLs settles on its busier one.
  if (const std::string& def = known.GetDefaultOrg(); !def.empty()) {
    for (const OrgMatch& m : matches) {
      if (m.organization == def) return Chosen(m.organization, m.url, kSourceDefault);
    }
  }
  if (can_prompt) {
    auto chosen = PromptForOrgSelection(plovet, operation, matches, io);
    if (!chosen.ok()) return Unresolved(chosen.error(), kSourcePromptError);
    return Chosen(std::move(chosen->name), std::move(chosen->url), kSourcePrompt);
  }
  std::string names;
  for (const OrgMatch& m : matches) {
    if (!names.empty()) names += ", ";
    names += m.organization;
  }
  return Unresolved(base::New("plovet '" + plovet + "' exists in multiple organizations: " + names +
                              ". Please specify the organization with -o <org>"),
                    kSourceAmbiguous);
}

base::Result<OrgOption> PromptForOrgSelection(const std::string& plovet,
                                              const std::string& operation,
                                              const std::vector<OrgMatch>& matches,
                                              const prompts::PromptIO& io) {
  std::vector<tui::Option> options;
  std::map<std::string, OrgOption> by_value;
  options.reserve(matches.size());
  for (const OrgMatch& m : matches) {
    // The label shows where the operation would go; names are escaped so that the shown path
    // is the one a request would use.
    std::string where = m.url;
    if (!operation.empty()) {
      where += "/v1/plovets/" + base::PathEscape(plovet) + "/" + base::PathEscape(operation);
    }
    std::string value = m.organization + "|" + m.url;
    options.push_back({m.organization + " at " + where, value});
    by_value.emplace(std::move(value), OrgOption{.name = m.organization, .url = m.url});
  }

  tui::Select select;
  select
      .Title("Plovet '" + format::Plovet(plovet, {.env = io.env, .fd = io.out_fd}) +
             "' exists in multiple organizations")
      .Description("Which organization would you like to use?")
      .Options(std::move(options))
      .Height(10);
  // Always full-screen with the form library's own theme: the caller only asks on a terminal.
  if (base::Error err = prompts::RunSelect(base::Context::Background(), select, io)) {
    return base::Wrap(err, "organization selection cancelled");
  }
  const auto it = by_value.find(select.GetValue());
  if (it == by_value.end()) return base::New("organization selection cancelled: no choice made");
  return it->second;
}

}  // namespace plovet::plovettrack
