// Colour-profile and background detection for the default renderer.
#include "lib/tui/renderer.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>

#include "lib/tui/terminal.h"

namespace plovet::tui {
namespace {

// Works out once how much colour standard output can take and keeps the answer for the whole
// process. Detection goes from the descriptor to the environment: a non-terminal ends it at once,
// then variables are read through the injected lookup, so callers can supply their own values. The
// cached renderer is shared by all threads and guarded by this mutex. A value set before first use
// means detection never runs.
std::mutex g_renderer_mu;
std::optional<Renderer> g_renderer;

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

// From "fg;bg" or "fg;default;bg": the background is the last field.
std::optional<bool> DarkFromColorFgBg(std::string_view v) {
  // Searching from the right handles both forms: "15;0" and "15;default;0" each give "0", which is
  // dark.
  const std::size_t semi = v.rfind(';');
  if (semi == std::string_view::npos) return std::nullopt;
  const std::string_view bg = v.substr(semi + 1);
  int n = 0;
  // Two digits at most also keeps `n` below 100, and a word such as "default" is no answer.
  if (bg.empty() || bg.size() > 2) return std::nullopt;
  for (char c : bg) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  // 0-6 and 8 are dark colours of the 16-colour palette; 7 and 9-15 light.
  return n <= 6 || n == 8;
}

}  // namespace

EnvLookup ProcessEnv() {
  return [](std::string_view name) -> std::string {
    // getenv needs a terminated string, which a string_view does not promise.
    const std::string key(name);
    const char* v = std::getenv(key.c_str());
    return v ? std::string(v) : std::string();
  };
}

ColorProfile DetectColorProfile(int fd, const EnvLookup& env) {
  if (!IsTerminal(fd)) return ColorProfile::kNone;
  const std::string term = env("TERM");
  if (term.empty() || term == "dumb") return ColorProfile::kNone;
  // Tested before COLORTERM, so NO_COLOR wins even on a 24-bit terminal.
  if (!env("NO_COLOR").empty()) return ColorProfile::kMonochrome;
  const std::string colorterm = env("COLORTERM");
  if (colorterm == "truecolor" || colorterm == "24bit" || Contains(term, "direct")) {
    return ColorProfile::kTrueColor;
  }
  if (Contains(term, "256color")) return ColorProfile::kAnsi256;
  return ColorProfile::kAnsi;
}

bool DetectDarkBackground(const EnvLookup& env) {
  if (auto dark = DarkFromColorFgBg(env("COLORFGBG"))) return *dark;
  return true;
}

Renderer DetectRenderer(int fd, const EnvLookup& env) {
  Renderer r;
  r.profile = DetectColorProfile(fd, env);
  const bool colours = r.profile != ColorProfile::kNone && r.profile != ColorProfile::kMonochrome;
  r.dark_background = !colours ? true : DetectDarkBackground(env);
  return r;
}

Renderer DefaultRenderer() {
  std::lock_guard lock(g_renderer_mu);
  // Detecting under the lock makes simultaneous first callers share one result.
  if (!g_renderer) g_renderer = DetectRenderer(STDOUT_FILENO, ProcessEnv());
  return *g_renderer;
}

void SetDefaultRenderer(const Renderer& renderer) {
  std::lock_guard lock(g_renderer_mu);
  g_renderer = renderer;
}

}  // namespace plovet::tui
