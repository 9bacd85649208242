// Help pages embedded in the program at build time, looked up by command path.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/error.h"
#include "lib/cli/flags.h"

namespace plovet::cli {

/// One embedded Markdown page: its file name ("prog_org_list.md") and its bytes.
struct HelpPage {
  std::string_view name{};
  std::string_view text{};
};

/// The pages of one folder, sorted by file name in byte order. The generated source of
/// plovet_embed_pages (lib/cli/EmbedPages.cmake) gives them through a function; they are
/// constant-initialised, so usable at any time.
class HelpPages {
 public:
  constexpr HelpPages() = default;
  constexpr explicit HelpPages(std::span<const HelpPage> pages) : pages_(pages) {}

  [[nodiscard]] constexpr std::span<const HelpPage> List() const { return pages_; }
  /// The page with that file name, or nullptr.
  [[nodiscard]] const HelpPage* Find(std::string_view file_name) const;
  /// The page of a command path: the words joined with "_" plus ".md". A missing page gives
  /// "open <name>: file does not exist", which matches base::kNotExist.
  [[nodiscard]] base::Result<std::string_view> ForPath(const std::vector<std::string>& words) const;
  /// Completion of help topics: the next word of the pages below `words` that begins with
  /// `to_complete`, each with "\t" and the text after the first " - " of the page's first line
  /// when it has one. The page named `root_page` (without ".md") is never offered.
  [[nodiscard]] Completions Topics(const std::vector<std::string>& words,
                                   std::string_view to_complete, std::string_view root_page) const;

 private:
  std::span<const HelpPage> pages_{};
};

}  // namespace plovet::cli
