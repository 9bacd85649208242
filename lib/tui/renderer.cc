// Colour-profile and background detection for the default renderer.
#include "lib/tui/renderer.h"

#include <unistd.h>

#include <cstdlib>
#include <mutex>
#include <optional>

#include "lib/base/context.h"
#include "lib/tui/terminal.h"

namespace plovet::tui {
namespace {

std::mutex g_renderer_mu;
std::optional<Renderer> g_renderer;

bool Contains(std::string_view s, std::string_view part) {
  return s.find(part) != std::string_view::npos;
}

int HexValue(std::string_view digits, bool& ok) {
  if (digits.empty() || digits.size() > 4) {
    ok = false;
    return 0;
  }
  int v = 0;
  for (char c : digits) {
    int d = 0;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
      d = c - 'A' + 10;
    } else {
      ok = false;
      return 0;
    }
    v = v * 16 + d;
  }
  // Scale 1 to 4 hex digits to 0..255.
  const int max = (1 << (4 * static_cast<int>(digits.size()))) - 1;
  return v * 255 / max;
}

// From "fg;bg" or "fg;default;bg": the background is the last field.
std::optional<bool> DarkFromColorFgBg(std::string_view v) {
  const std::size_t semi = v.rfind(';');
  if (semi == std::string_view::npos) return std::nullopt;
  const std::string_view bg = v.substr(semi + 1);
  int n = 0;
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
    const std::string key(name);
    const char* v = std::getenv(key.c_str());
    return v ? std::string(v) : std::string();
  };
}

ColorProfile DetectColorProfile(int fd, const EnvLookup& env) {
  if (!IsTerminal(fd)) return ColorProfile::kNone;
  const std::string term = env("TERM");
  if (term.empty() || term == "dumb") return ColorProfile::kNone;
  if (!env("NO_COLOR").empty()) return ColorProfile::kMonochrome;
  const std::string colorterm = env("COLORTERM");
  if (colorterm == "truecolor" || colorterm == "24bit" || Contains(term, "direct")) {
    return ColorProfile::kTrueColor;
  }
  if (Contains(term, "256color")) return ColorProfile::kAnsi256;
  return ColorProfile::kAnsi;
}

bool ParseBackgroundReply(std::string_view reply, bool& ok) {
  ok = false;
  const std::size_t at = reply.find("\x1b]11;rgb:");
  if (at == std::string_view::npos) return true;
  std::string_view rest = reply.substr(at + 9);
  std::size_t end = rest.find_first_of("\a\x1b");
  if (end == std::string_view::npos) return true;
  rest = rest.substr(0, end);
  // RRRR/GGGG/BBBB, each one to four hex digits.
  const std::size_t s1 = rest.find('/');
  const std::size_t s2 = s1 == std::string_view::npos ? s1 : rest.find('/', s1 + 1);
  if (s2 == std::string_view::npos) return true;
  bool good = true;
  const int r = HexValue(rest.substr(0, s1), good);
  const int g = HexValue(rest.substr(s1 + 1, s2 - s1 - 1), good);
  const int b = HexValue(rest.substr(s2 + 1), good);
  if (!good) return true;
  ok = true;
  const double luminance = (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255.0;
  return luminance < 0.5;
}

bool DetectDarkBackground(int in_fd, int out_fd, const EnvLookup& env,
                          std::chrono::milliseconds timeout) {
  const std::string term = env("TERM");
  // A background job may not change its controlling terminal's mode (SIGTTOU would stop it);
  // tcgetpgrp fails for a terminal that is not the controlling one, which is safe to use.
  const pid_t foreground = IsTerminal(in_fd) ? ::tcgetpgrp(in_fd) : -1;
  if (IsTerminal(in_fd) && IsTerminal(out_fd) && !term.empty() && term != "dumb" &&
      (foreground < 0 || foreground == ::getpgrp())) {
    auto raw = RawMode::Enter(in_fd);
    if (raw.ok() && !WriteAll(out_fd, "\x1b]11;?\x1b\\\x1b[c")) {
      // Read until the device-attributes answer ("\x1b[?...c"), which every terminal sends and
      // which comes after the colour answer when there is one.
      std::string reply;
      const auto deadline = base::Clock::now() + timeout;
      while (reply.size() < 512) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - base::Clock::now());
        if (left.count() <= 0 || !WaitReadable(in_fd, left)) break;
        char buf[128];
        const ssize_t n = ::read(in_fd, buf, sizeof buf);
        if (n <= 0) break;
        reply.append(buf, static_cast<std::size_t>(n));
        const std::size_t da = reply.find("\x1b[?");
        if (da != std::string::npos && reply.find('c', da) != std::string::npos) break;
      }
      bool ok = false;
      const bool dark = ParseBackgroundReply(reply, ok);
      if (ok) return dark;
    }
  }
  if (auto dark = DarkFromColorFgBg(env("COLORFGBG"))) return *dark;
  return true;
}

Renderer DefaultRenderer() {
  std::lock_guard lock(g_renderer_mu);
  if (!g_renderer) {
    const EnvLookup env = ProcessEnv();
    Renderer r;
    r.profile = DetectColorProfile(STDOUT_FILENO, env);
    const bool colours = r.profile != ColorProfile::kNone && r.profile != ColorProfile::kMonochrome;
    r.dark_background = !colours ? true : DetectDarkBackground(STDIN_FILENO, STDOUT_FILENO, env);
    g_renderer = r;
  }
  return *g_renderer;
}

void SetDefaultRenderer(const Renderer& renderer) {
  std::lock_guard lock(g_renderer_mu);
  g_renderer = renderer;
}

}  // namespace plovet::tui
