// Decorated command output.
#include "client/format/format.h"

#include <algorithm>
#include <thread>

#include <fmt/format.h>

#include "lib/tui/renderer.h"
#include "lib/tui/terminal.h"
#include "lib/tui/visible.h"

namespace plovet::format {
namespace {

const base::Env& EnvOf(const Output& out) {
  return out.env ? *out.env : base::RealEnv();
}

tui::Renderer RendererOf(const Output& out) {
  return out.renderer ? *out.renderer : tui::DefaultRenderer();
}

// Texts reach these functions from the service and from files: their control characters are
// shown, never sent to the terminal (the colour sequences of styled pieces pass).
std::string Visible(std::string_view text) {
  return tui::VisibleControls(text);
}

std::string Render(const tui::Style& style, std::string_view text, const Output& out) {
  return style.Render(Visible(text), RendererOf(out));
}

tui::Style Fg(int light, int dark) {
  return tui::Style().Foreground(tui::Adaptive(light, dark));
}

// Built once on first use and never changed afterwards.
struct Styles {
  tui::Style comment = Fg(245, 240);
  tui::Style prompt_sign = Fg(34, 82).Bold();
  tui::Style command_text = Fg(244, 252);
  tui::Style pending_icon = Fg(240, 245);
  tui::Style active_icon = Fg(27, 117);
  tui::Style done_icon = Fg(34, 82);
  tui::Style error = Fg(124, 196);
  tui::Style muted = Fg(240, 245);
  tui::Style accent = Fg(33, 87);
  tui::Style subtle = Fg(245, 240);
  tui::Style link = Fg(99, 183).Underline();
  tui::Style card =
      tui::Style()
          .Border(LeftBar(),
                  tui::Sides{.top = false, .right = false, .bottom = false, .left = true})
          .BorderForeground(tui::Adaptive(240, 245))
          .PaddingLeft(1);
  tui::Style card_title = Fg(16, 255).Bold();
  tui::Style key = Fg(240, 245).Width(14);
  tui::Style key_value = Fg(16, 255);
  tui::Style spinner_frame = Fg(27, 117);

  static tui::BorderSet LeftBar() {
    tui::BorderSet b;
    b.left = "│";
    return b;
  }
};

const Styles& S() {
  static const Styles styles;
  return styles;
}

#ifndef PLOVET_DEFAULT_API_HOST
#define PLOVET_DEFAULT_API_HOST "api.plovets.dev"
#endif

// Hosts whose default organisations get a short display name.
constexpr std::string_view kPlatformAPIHost = "api.zamrix.com";
constexpr std::string_view kPlatformDisplayName = "zamrix.com";
constexpr std::string_view kServiceAPIHost = PLOVET_DEFAULT_API_HOST;

std::string_view ServiceDisplayName() {
  std::string_view host = kServiceAPIHost;
  if (host.starts_with("api.")) host.remove_prefix(4);
  return host;
}

}  // namespace

bool ShouldUseColor(const Output& out) {
  const base::Env& env = EnvOf(out);
  if (!env.Get("NO_COLOR").empty()) return false;
  if (!env.Get("FORCE_COLOR").empty()) return true;
  return tui::IsCharDevice(out.fd);
}

bool IsTerminal(const Output& out) {
  return tui::IsCharDevice(out.fd);
}

int ClampInt(int value, int low, int high) {
  if (value < low) return low;
  if (value > high) return high;
  return value;
}

int DetectSectionWidth(const Output& out) {
  auto width = tui::GetWindowWidth(out.fd);
  if (!width.ok() || *width <= 0) return 80;
  return ClampInt(*width - 4, 48, 120);
}

std::string Colorize(int code, std::string_view text, const Output& out) {
  if (!ShouldUseColor(out)) return Visible(text);
  return fmt::format("\x1b[{}m{}\x1b[0m", code, Visible(text));
}

std::string Bold(std::string_view text, const Output& out) {
  return Colorize(1, text, out);
}
std::string Subtle(std::string_view text, const Output& out) {
  return Colorize(2, text, out);
}
std::string Error(std::string_view text, const Output& out) {
  return Colorize(91, text, out);
}
std::string Success(std::string_view text, const Output& out) {
  return Colorize(92, text, out);
}
std::string Plovet(std::string_view text, const Output& out) {
  return Colorize(92, text, out);
}
std::string Command(std::string_view text, const Output& out) {
  return Colorize(93, text, out);
}
std::string Info(std::string_view text, const Output& out) {
  return Colorize(94, text, out);
}
std::string URL(std::string_view text, const Output& out) {
  return Colorize(95, text, out);
}
std::string Org(std::string_view text, const Output& out) {
  return Colorize(96, text, out);
}

const tui::Style& AccentStyle() {
  return S().accent;
}
const tui::Style& MutedStyle() {
  return S().muted;
}
const tui::Style& SubtleStyle() {
  return S().subtle;
}

std::string StepIcon(StepKind kind, const Output& out) {
  switch (kind) {
    case StepKind::kPending:
      return Render(S().pending_icon, "○", out);
    case StepKind::kActive:
      return Render(S().active_icon, "●", out);
    case StepKind::kDone:
      return Render(S().done_icon, "✓", out);
    case StepKind::kError:
      return Render(S().error, "✗", out);
  }
  return " ";
}

std::string Step(StepKind kind, std::string_view text, const Output& out) {
  if (kind == StepKind::kError) {
    return fmt::format("{} {}", StepIcon(kind, out), Render(S().error, text, out));
  }
  return fmt::format("{} {}", StepIcon(kind, out), Visible(text));
}

std::string Waiting(std::string_view text, const Output& out) {
  return Step(StepKind::kActive, text, out);
}
std::string Done(std::string_view text, const Output& out) {
  return Step(StepKind::kDone, text, out);
}
std::string Fail(std::string_view text, const Output& out) {
  return Step(StepKind::kError, text, out);
}

std::string Hint(std::string_view text, const Output& out) {
  return Render(S().muted, fmt::format("  {}", text), out);
}
std::string Value(std::string_view text, const Output& out) {
  return Render(S().accent, text, out);
}
std::string URLValue(std::string_view text, const Output& out) {
  return Render(S().link, text, out);
}
std::string CommentLine(std::string_view text, const Output& out) {
  return Render(S().comment, text, out);
}

std::string Context(std::string_view org, std::string_view message, const Output& out) {
  if (org.empty()) return Visible(message);
  return fmt::format("{}: {}", Org(org, out), Visible(message));
}

std::string ContextPlovet(std::string_view org, std::string_view message, std::string_view plovet,
                          const Output& out) {
  if (org.empty()) return fmt::format("{} {}", Visible(message), Plovet(plovet, out));
  return fmt::format("{}: {} {}", Org(org, out), Visible(message), Plovet(plovet, out));
}

std::string CommandLine(std::string_view command, const Output& out) {
  return fmt::format("{} {}", Render(S().prompt_sign, "$", out),
                     Render(S().command_text, command, out));
}

std::string Card(std::string_view icon, std::string_view title, std::string_view body,
                 const Output& out) {
  const tui::Style card = S().card.Width(DetectSectionWidth(out));
  if (icon.empty() && title.empty()) return Render(card, body, out);
  std::string content = Render(S().card_title, title, out);
  if (!icon.empty()) content = fmt::format("{}  {}", icon, content);
  if (!body.empty()) {
    content += '\n';
    content += body;
  }
  return Render(card, content, out);
}

std::string KV(std::string_view key, std::string_view value, const Output& out) {
  return fmt::format("   {} {}", Render(S().key, fmt::format("{}:", key), out),
                     Render(S().key_value, value, out));
}

std::string KVList(const std::vector<std::string>& pairs, const Output& out) {
  std::string result;
  for (std::size_t i = 0; i < pairs.size(); i += 2) {
    if (i > 0) result += '\n';
    result += KV(pairs[i], i + 1 < pairs.size() ? std::string_view(pairs[i + 1]) : "", out);
  }
  return result;
}

std::string GetOrgDisplayName(std::string_view name, std::string_view url) {
  if (!name.starts_with("default-") || url.empty()) return std::string(name);
  if (url.find(kPlatformAPIHost) != std::string_view::npos) {
    return std::string(kPlatformDisplayName);
  }
  if (url.find(kServiceAPIHost) != std::string_view::npos) {
    return std::string(ServiceDisplayName());
  }
  const auto slashes = url.find("//");
  if (slashes == std::string_view::npos) return std::string(name);
  std::string_view host = url.substr(slashes + 2);
  host = host.substr(0, host.find('/'));
  host = host.substr(0, host.find(':'));
  return std::string(host);
}

void ClearLines(int n, const Output& out) {
  if (n <= 0 || !IsTerminal(out)) return;
  (void)tui::WriteAll(out.fd, fmt::format("\x1b[{}A\x1b[J", n));
}

const std::vector<std::string>& SpinnerFrames() {
  static const std::vector<std::string> frames = {"⠋", "⠙", "⠹", "⠸", "⠼", "⠴", "⠦", "⠧", "⠇", "⠏"};
  return frames;
}

std::shared_ptr<base::Event> SpinnerWithCancel(std::string message,
                                               std::shared_ptr<base::Event> done,
                                               SpinnerOptions options) {
  auto finished = std::make_shared<base::Event>();
  std::thread([message = std::move(message), done = std::move(done), options, finished] {
    // Fired on every way out, so a caller waiting for the cleared line never hangs.
    struct Finish {
      base::Event& event;
      ~Finish() { event.Fire(); }
    } finish{*finished};
    const Output& out = options.out;
    if (!IsTerminal(out)) {
      (void)tui::WriteAll(out.fd, Waiting(message, out) + "\n");
      while (!done->WaitFor(std::chrono::hours(24))) {
      }
      return;
    }
    const tui::Style frame_style = S().spinner_frame;
    const auto& frames = SpinnerFrames();
    std::size_t frame = 0;
    auto next = std::chrono::steady_clock::now() + options.interval;
    while (!done->WaitFor(next - std::chrono::steady_clock::now())) {
      (void)tui::WriteAll(out.fd,
                          fmt::format("\r{} {}", Render(frame_style, frames[frame], out), message));
      frame = (frame + 1) % frames.size();
      // A late tick is not caught up with a burst of frames.
      next = std::max(next + options.interval, std::chrono::steady_clock::now());
    }
    (void)tui::WriteAll(out.fd, "\r\x1b[K");
  }).detach();
  return finished;
}

}  // namespace plovet::format
