// Lookup and topic completion over embedded help pages.
#include "lib/cli/help_pages.h"

#include <algorithm>

namespace plovet::cli {

// The binary search relies on the byte order of the pages; with pages out of order, one that
// exists could be missed.
const HelpPage* HelpPages::Find(std::string_view file_name) const {
  auto it = std::lower_bound(pages_.begin(), pages_.end(), file_name,
                             [](const HelpPage& p, std::string_view n) { return p.name < n; });
  // The search stops at the first name not below the one asked for, which may be a neighbour:
  // "nope.md" among the test pages lands on "proxy.md".
  if (it == pages_.end() || it->name != file_name) return nullptr;
  return &*it;
}

base::Result<std::string_view> HelpPages::ForPath(const std::vector<std::string>& words) const {
  std::string name;
  for (const auto& w : words) {
    name += (name.empty() ? "" : "_") + w;
  }
  name += ".md";
  const HelpPage* page = Find(name);
  if (page == nullptr) return base::Wrap(base::kNotExist, "open " + name);
  return page->text;
}

Completions HelpPages::Topics(const std::vector<std::string>& words, std::string_view to_complete,
                              std::string_view root_page) const {
  std::string prefix;
  for (const auto& w : words) {
    // The closing "_" keeps a page out of its own topics and stops "session" from matching
    // "sessions_kill".
    prefix += w + "_";
  }
  Completions out{.directive = Directive::kNoFileComp};
  for (const HelpPage& page : pages_) {
    std::string_view name = page.name;
    if (name.size() < 3 || name.substr(name.size() - 3) != ".md") continue;
    name.remove_suffix(3);
    if (name == root_page || name.substr(0, prefix.size()) != prefix) continue;
    const std::string_view rest = name.substr(prefix.size());
    // A further "_" means a deeper level: without words, "sessions_kill" is dropped here and
    // "sessions" stays.
    if (rest.find('_') != std::string_view::npos) continue;
    if (rest.substr(0, to_complete.size()) != to_complete) continue;
    std::string candidate(rest);
    // An empty page or one without a newline needs no special case: npos makes substr take the
    // whole text.
    const std::string_view first_line = page.text.substr(0, page.text.find('\n'));
    const size_t dash = first_line.find(" - ");
    if (dash != std::string_view::npos) {
      candidate += "\t";
      candidate += first_line.substr(dash + 3);
    }
    out.candidates.push_back(std::move(candidate));
  }
  return out;
}

}  // namespace plovet::cli
