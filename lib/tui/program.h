// The full-screen program loop: a model updated by messages (keys, window sizes, ticks, the
// model's own) and redrawn when its view changes, with the terminal always restored.
#pragma once

#include <unistd.h>

#include <any>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/tui/key.h"

namespace plovet::tui {

namespace detail {
class ProgramLoop;
struct Inbox;
}  // namespace detail

/// The program ended because the process got SIGINT or SIGTERM; the terminal was restored. The
/// error's text is "interrupted" or "terminated"; Is(err, kProgramKilled) holds for both.
inline constexpr base::Sentinel kProgramKilled{"program was killed"};

/// A message for a model: one of the types below, or any copyable type of the model's own.
class Msg {
 public:
  Msg() = default;
  template <class T, class = std::enable_if_t<!std::is_same_v<std::decay_t<T>, Msg>>>
  // NOLINTNEXTLINE(google-explicit-constructor): `return KeyMsg{k};` must work.
  Msg(T&& value) : value_(std::forward<T>(value)) {}
  /// The message as a T, or nullptr when it is of another type.
  template <class T>
  [[nodiscard]] const T* As() const {
    return std::any_cast<T>(&value_);
  }
  [[nodiscard]] bool empty() const { return !value_.has_value(); }

 private:
  std::any value_;
};

/// A key press.
struct KeyMsg {
  Key key{};
};
/// The terminal's size: sent at the start (when known) and after every change.
struct WindowSizeMsg {
  int width = 0;
  int height = 0;
};
/// The default message of Tick.
struct TickMsg {
  base::Clock::time_point time{};
};
/// Input ended (end of file or a hung-up terminal). Keys still held, such as a lone Esc, were
/// delivered first. The program keeps running until the model quits.
struct InputClosedMsg {};

/// Work for the program loop after an update: nothing, quit, deliver a message later, or run
/// a function on its own thread and deliver its message. Copyable.
class Cmd {
 public:
  Cmd() = default;
  explicit operator bool() const { return kind_ != Kind::kNone; }

  friend Cmd Quit();
  friend Cmd Batch(std::vector<Cmd> cmds);
  friend Cmd Run(std::function<Msg()> f);
  friend Cmd Tick(base::Clock::duration after, std::function<Msg(base::Clock::time_point)> f);
  friend class detail::ProgramLoop;

 private:
  enum class Kind { kNone, kQuit, kBatch, kRun, kTick };
  Kind kind_ = Kind::kNone;
  std::vector<Cmd> batch_;
  std::function<Msg()> run_;
  base::Clock::duration after_{};
  std::function<Msg(base::Clock::time_point)> tick_;
};

/// Ends the program after the current update; the final view stays drawn.
Cmd Quit();
/// All of `cmds` (empty ones are skipped).
Cmd Batch(std::vector<Cmd> cmds);
/// Runs `f` on a thread of its own and delivers its message (an empty message is dropped). A
/// function still running when the program ends finishes on its own; its message is dropped.
Cmd Run(std::function<Msg()> f);
/// After `after`, calls `f` on the loop with the time and delivers its message. One message per
/// Tick: models that want a steady tick return a new Tick from the update it causes.
Cmd Tick(base::Clock::duration after, std::function<Msg(base::Clock::time_point)> f);
/// A TickMsg after `after`.
Cmd Tick(base::Clock::duration after);

/// A model of the program loop. Init, Update and View are called on the loop's thread only.
class Model {
 public:
  Model() = default;
  Model(const Model&) = default;
  Model& operator=(const Model&) = default;
  Model(Model&&) = default;
  Model& operator=(Model&&) = default;
  virtual ~Model() = default;
  /// The first command.
  virtual Cmd Init() { return {}; }
  /// Changes the model for one message and returns the next command.
  virtual Cmd Update(const Msg& msg) = 0;
  /// The screen text; lines separated by "\n".
  [[nodiscard]] virtual std::string View() const = 0;
};

enum class Screen {
  kInline,     // drawn in place below the cursor; the last frame stays on the screen
  kAlternate,  // the terminal's alternate screen, left at the end
};

struct ProgramOptions {
  int input_fd = STDIN_FILENO;
  int output_fd = STDOUT_FILENO;
  Screen screen = Screen::kInline;
  /// How long a lone Esc waits for the rest of a sequence.
  std::chrono::milliseconds esc_timeout{50};
  /// SIGINT and SIGTERM end the program with kProgramKilled, and SIGWINCH sends the new size.
  /// The handlers exist only while the program runs; the previous ones are put back.
  bool handle_signals = true;
  bool hide_cursor = true;
  bool bracketed_paste = true;
  /// Inline: when the run fails (a signal, the context, the terminal), erase the last frame and
  /// leave the cursor at the start of its first line, as an empty final view does. Without it
  /// the frame stays and the cursor moves to the line below it.
  bool erase_on_exit = false;
};

/// Runs models on a terminal. While running, the input terminal (when it is one) is in raw
/// mode; on every way out (the model quits, input or output fails, a signal, the context ends,
/// an exception from the model) the terminal's settings and screen are restored before Run
/// returns or the exception leaves it. One program runs at a time per process.
class Program {
 public:
  Program(Model& model, ProgramOptions options);
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;
  Program(Program&&) = delete;
  Program& operator=(Program&&) = delete;
  ~Program();

  /// Runs until the model quits (success), the context ends (its error), a signal arrives
  /// (kProgramKilled), or the terminal fails (the errno error). Blocks. Fails at once while
  /// another program runs in the process.
  base::Error Run(const base::Context& ctx);

  /// Delivers a message from any thread; kept until the run starts when sent before it, dropped
  /// once the run has ended.
  void Send(Msg msg);

 private:
  Model& model_;
  ProgramOptions options_;
  std::shared_ptr<detail::Inbox> inbox_;
};

/// Program(model, options).Run(ctx).
base::Error RunProgram(const base::Context& ctx, Model& model, ProgramOptions options = {});

}  // namespace plovet::tui
