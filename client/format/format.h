// Decorated command output: the colour decision, one-word colour functions, step lines, hints,
// cards, key/value lists, organisation context lines, shell command lines, screen clearing and
// the waiting spinner.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/chan.h"
#include "lib/base/env.h"
#include "lib/tui/style.h"

namespace plovet::format {

/// Where output goes and what decides its look. The defaults are the process: its environment,
/// standard output and the styling renderer detected for standard output.
struct Output {
  /// The environment read for NO_COLOR and FORCE_COLOR; the process environment when null.
  const base::Env* env = nullptr;
  /// The descriptor written to (ClearLines, the spinner) and asked about (terminal, width).
  int fd = 1;
  /// The renderer of styled pieces; tui::DefaultRenderer() when unset.
  std::optional<tui::Renderer> renderer{};
};

// Every function below that takes text shows its control characters (tui::VisibleControls):
// texts from the service or from files never move the cursor, set titles or talk to the
// terminal. The colour sequences of pieces these functions built pass unchanged.

// Terminal tests and widths.

/// Whether the colour functions emit colour: never with NO_COLOR non-empty, always with
/// FORCE_COLOR non-empty, else when the output is a character device. Decided on every call.
bool ShouldUseColor(const Output& out = {});
/// Whether the output descriptor is a character device; false when it cannot be queried.
bool IsTerminal(const Output& out = {});
/// The width of cards: the terminal width less 4, limited to [48, 120]; 80 when the width
/// cannot be read.
int DetectSectionWidth(const Output& out = {});
int ClampInt(int value, int low, int high);

// Colour functions: a fixed SGR code around the text when ShouldUseColor holds, else the text.

std::string Colorize(int code, std::string_view text, const Output& out = {});
std::string Bold(std::string_view text, const Output& out = {});     // 1
std::string Subtle(std::string_view text, const Output& out = {});   // 2 (faint)
std::string Error(std::string_view text, const Output& out = {});    // 91
std::string Success(std::string_view text, const Output& out = {});  // 92
std::string Plovet(std::string_view text, const Output& out = {});   // 92
std::string Command(std::string_view text, const Output& out = {});  // 93
std::string Info(std::string_view text, const Output& out = {});     // 94
std::string URL(std::string_view text, const Output& out = {});      // 95
std::string Org(std::string_view text, const Output& out = {});      // 96

// Styles shared with other packages; built once, immutable, safe from any thread.

/// Foreground 33 on light backgrounds, 87 on dark ones.
const tui::Style& AccentStyle();
/// Foreground 240 on light, 245 on dark.
const tui::Style& MutedStyle();
/// Foreground 245 on light, 240 on dark.
const tui::Style& SubtleStyle();

// Step lines.

enum class StepKind : int { kPending = 0, kActive = 1, kDone = 2, kError = 3 };

/// The icon of a kind in its style: "○", "●", "✓", "✗"; a single unstyled blank for any other
/// value.
std::string StepIcon(StepKind kind, const Output& out = {});
/// "<icon> <text>"; the error kind renders the text in the error style too.
std::string Step(StepKind kind, std::string_view text, const Output& out = {});
std::string Waiting(std::string_view text, const Output& out = {});
std::string Done(std::string_view text, const Output& out = {});
std::string Fail(std::string_view text, const Output& out = {});

// Styled texts.

/// Two blanks and the text, together in the muted style.
std::string Hint(std::string_view text, const Output& out = {});
/// The text in the accent style.
std::string Value(std::string_view text, const Output& out = {});
/// The text in the underlined link style.
std::string URLValue(std::string_view text, const Output& out = {});
/// The text in the comment style; callers add any "# " themselves.
std::string CommentLine(std::string_view text, const Output& out = {});

// Composite lines and blocks.

/// "<Org(org)>: <message>"; just the message when `org` is empty (an organisation from a token
/// in the environment has no name).
std::string Context(std::string_view org, std::string_view message, const Output& out = {});
/// "<Org(org)>: <message> <Plovet(plovet)>", without the "<org>: " part when `org` is empty.
std::string ContextPlovet(std::string_view org, std::string_view message, std::string_view plovet,
                          const Output& out = {});
/// The prompt sign "$" (bold), a blank and the command, ready to copy.
std::string CommandLine(std::string_view command, const Output& out = {});
/// A block with a grey "│" bar and one cell of padding before every line, DetectSectionWidth
/// wide: "<icon>  <title>" (or the title alone), then the body on the following lines; the body
/// alone when icon and title are both empty.
std::string Card(std::string_view icon, std::string_view title, std::string_view body,
                 const Output& out = {});
/// "   <key:> <value>" with "key:" padded to 14 cells in the key style.
std::string KV(std::string_view key, std::string_view value, const Output& out = {});
/// The KV line of each key, value pair joined with "\n"; an odd count gets an empty last value.
std::string KVList(const std::vector<std::string>& pairs, const Output& out = {});
/// The name shown for an organisation: for a "default-" name with a URL, a short name of the
/// known hosts, else the URL's host without its port; otherwise the name.
std::string GetOrgDisplayName(std::string_view name, std::string_view url);

// Screen control. Write errors are ignored.

/// Moves the cursor up `n` lines and erases to the end of the screen, only when n > 0 and the
/// output is a terminal.
void ClearLines(int n, const Output& out = {});

struct SpinnerOptions {
  Output out{};
  /// Time between frames; the first frame appears one interval after the start.
  std::chrono::milliseconds interval{80};
};

/// Shows `message` behind a turning braille frame on the output until `done` fires, then
/// erases the line; without a terminal it prints the message once as an active step line.
/// Returns an event fired once the spinner has stopped and cleaned up: callers fire `done`,
/// wait for the returned event, and only then print again.
std::shared_ptr<base::Event> SpinnerWithCancel(std::string message,
                                               std::shared_ptr<base::Event> done,
                                               SpinnerOptions options = {});

/// The spinner's frames, in order.
const std::vector<std::string>& SpinnerFrames();

}  // namespace plovet::format
