// The program loop on a pseudo-terminal: drawing, keys, commands, signals and restoring.
#include "lib/tui/program.h"

#include <fcntl.h>
#include <signal.h>

#include <atomic>
#include <stdexcept>
#include <thread>

#include <gtest/gtest.h>

#include "lib/tui/pty_harness.h"
#include "lib/tui/renderer.h"
#include "lib/tui/terminal.h"

namespace plovet::tui {
namespace {

struct Custom {
  std::string text;
};

// "+" counts up, "q" quits, "!" throws; records what else it was told.
class CounterModel : public Model {
 public:
  Cmd Update(const Msg& msg) override {
    if (const auto* k = msg.As<KeyMsg>()) {
      keys.push_back(k->key.String());
      if (k->key.String() == "+") ++count;
      if (k->key.String() == "q") return Quit();
      if (k->key.String() == "!") throw std::runtime_error("model failed");
    } else if (const auto* ws = msg.As<WindowSizeMsg>()) {
      size = {ws->width, ws->height};
    } else if (msg.As<InputClosedMsg>()) {
      input_closed = true;
      return Quit();
    }
    return {};
  }
  [[nodiscard]] std::string View() const override {
    return "count: " + std::to_string(count) + " size: " + std::to_string(size.width) + "x" +
           std::to_string(size.height) + "\nhelp";
  }

  int count = 0;
  WindowSize size;
  std::vector<std::string> keys;
  bool input_closed = false;
};

std::size_t Occurrences(const std::string& s, std::string_view part) {
  std::size_t n = 0;
  for (std::size_t at = s.find(part); at != std::string::npos; at = s.find(part, at + 1))
    ++n;
  return n;
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultRenderer({ColorProfile::kNone, true}); }
};

TEST_F(ProgramTest, DrawsInPlaceOnKeysAndRestoresTheTerminal) {
  testing::Pty pty(100, 30);
  ASSERT_TRUE(pty.ok());
  const termios before = pty.Attr();
  CounterModel model;
  base::Error err;
  std::thread run(
      [&] { err = RunProgram({}, model, {.input_fd = pty.slave(), .output_fd = pty.slave()}); });
  ASSERT_TRUE(pty.WaitFor("count: 0 size: 100x30"));
  EXPECT_EQ(pty.Attr().c_lflag & (ECHO | ICANON | ISIG), 0U);  // raw while running
  pty.Type("+");
  // The second frame goes back to the first line and rewrites both lines.
  ASSERT_TRUE(pty.WaitFor("\r\x1b[1Acount: 1 size: 100x30\x1b[K\r\nhelp\x1b[K\x1b[J"));
  pty.Type("x");  // changes nothing, so nothing is drawn
  pty.Type("q");
  run.join();
  EXPECT_FALSE(err) << err.Message();
  EXPECT_EQ(model.keys, (std::vector<std::string>{"+", "x", "q"}));
  EXPECT_TRUE(testing::SameTermios(before, pty.Attr()));
  ASSERT_TRUE(pty.WaitFor("\x1b[?2004l\x1b[?25h"));
  const std::string out = pty.Output();
  EXPECT_EQ(out.rfind(std::string(kHideCursor) + std::string(kEnableBracketedPaste), 0), 0U);
  EXPECT_EQ(Occurrences(out, "count: 1"), 1U);
  // The last frame stays, the cursor goes below it, then the modes are undone.
  const std::string tail = "help\x1b[K\x1b[J\r\n\x1b[?2004l\x1b[?25h";
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST_F(ProgramTest, SignalEndsItInTheAlternateScreenAndPutsBackTheHandler) {
  // Static for the capture-less handler; reset so that repeated runs start from zero.
  static std::atomic<int> previous_handler_calls{0};
  previous_handler_calls.store(0);
  struct sigaction mine {
  }, old{};
  mine.sa_handler = [](int) {
    previous_handler_calls.fetch_add(1);
  };
  sigemptyset(&mine.sa_mask);
  ASSERT_EQ(::sigaction(SIGTERM, &mine, &old), 0);

  testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  const termios before = pty.Attr();
  CounterModel model;
  base::Error err;
  std::thread run([&] {
    err = RunProgram(
        {}, model,
        {.input_fd = pty.slave(), .output_fd = pty.slave(), .screen = Screen::kAlternate});
  });
  ASSERT_TRUE(pty.WaitFor("count: 0"));
  ::kill(::getpid(), SIGTERM);
  run.join();
  EXPECT_TRUE(base::Is(err, kProgramKilled)) << err.Message();
  EXPECT_EQ(err.Message(), "terminated");
  EXPECT_TRUE(testing::SameTermios(before, pty.Attr()));
  EXPECT_EQ(previous_handler_calls.load(), 0);
  ASSERT_TRUE(pty.WaitFor(kExitAltScreen));
  EXPECT_EQ(pty.Output().find(kEnterAltScreen), 0U);

  // The previous handler is back.
  ::kill(::getpid(), SIGTERM);
  EXPECT_EQ(previous_handler_calls.load(), 1);
  ::sigaction(SIGTERM, &old, nullptr);
}

TEST_F(ProgramTest, SendsWindowSizeChangesAndFitsLinesToTheWidth) {
  testing::Pty pty(20, 24);
  ASSERT_TRUE(pty.ok());
  CounterModel model;
  base::Error err;
  std::thread run(
      [&] { err = RunProgram({}, model, {.input_fd = pty.slave(), .output_fd = pty.slave()}); });
  // A line as wide as the terminal gets no erase after it, which would wipe its last cell.
  ASSERT_TRUE(pty.WaitFor("count: 0 size: 20x24\r\nhelp\x1b[K"));
  pty.Resize(12, 10);
  ::kill(::getpid(), SIGWINCH);
  // Too long for the new width: cut.
  ASSERT_TRUE(pty.WaitFor("count: 0 siz\r\nhelp\x1b[K"));
  pty.Type("q");
  run.join();
  EXPECT_FALSE(err);
  EXPECT_EQ(model.size, (WindowSize{12, 10}));
}

TEST_F(ProgramTest, RestoresTheTerminalWhenTheModelThrowsOrTheContextEnds) {
  testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  const termios before = pty.Attr();
  {
    CounterModel model;
    std::thread run([&] {
      EXPECT_THROW((void)RunProgram({}, model, {.input_fd = pty.slave(), .output_fd = pty.slave()}),
                   std::runtime_error);
    });
    ASSERT_TRUE(pty.WaitFor("count: 0"));
    pty.Type("!");
    run.join();
    EXPECT_TRUE(testing::SameTermios(before, pty.Attr()));
  }
  {
    base::CancelScope scope({});
    CounterModel model;
    base::Error err;
    const std::size_t from = pty.Output().size();
    std::thread run([&] {
      err = RunProgram(scope.ctx(), model, {.input_fd = pty.slave(), .output_fd = pty.slave()});
    });
    ASSERT_TRUE(pty.WaitFor("count: 0", from));
    scope.Cancel();
    run.join();
    EXPECT_TRUE(base::Is(err, base::kCanceled)) << err.Message();
    EXPECT_TRUE(testing::SameTermios(before, pty.Attr()));
    // The frame stays and its line is ended, so what the caller prints next starts a line.
    const std::string tail = "help\x1b[K\x1b[J\r\n\x1b[?2004l\x1b[?25h";
    ASSERT_TRUE(pty.WaitFor(tail, from));
  }
}

// Counts ticks; quits once it has three, the worker's message and the outside one.
class TickModel : public Model {
 public:
  Cmd Init() override {
    return Batch({Tick(std::chrono::milliseconds(1)), Run([] { return Msg(Custom{"worker"}); }),
                  Run([] { return Msg(); })});
  }
  Cmd Update(const Msg& msg) override {
    if (msg.As<TickMsg>()) {
      ++ticks;
      if (ticks < 3) return Tick(std::chrono::milliseconds(1));
    } else if (const auto* c = msg.As<Custom>()) {
      got.push_back(c->text);
    }
    if (ticks >= 3 && got.size() == 2) return Quit();
    return {};
  }
  [[nodiscard]] std::string View() const override { return "ready"; }

  int ticks = 0;
  std::vector<std::string> got;
};

TEST_F(ProgramTest, RunsTicksCommandsAndOutsideMessages) {
  int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  TickModel model;
  Program program(model, {.input_fd = in[0], .output_fd = null_fd, .handle_signals = false});
  std::thread outside([&] { program.Send(Custom{"outside"}); });
  const base::Error err = program.Run({});
  outside.join();
  EXPECT_FALSE(err) << err.Message();
  EXPECT_EQ(model.ticks, 3);
  std::sort(model.got.begin(), model.got.end());
  EXPECT_EQ(model.got, (std::vector<std::string>{"outside", "worker"}));
  program.Send(Custom{"late"});  // dropped: the program has ended
  for (int fd : {null_fd, in[0], in[1]})
    ::close(fd);
}

TEST_F(ProgramTest, DeliversHeldKeysBeforeTheEndOfInput) {
  int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  int in[2];
  ASSERT_EQ(::pipe(in), 0);
  ASSERT_EQ(::write(in[1], "+\x1b", 2), 2);
  ::close(in[1]);
  CounterModel model;
  const base::Error err = RunProgram(
      {}, model,
      {.input_fd = in[0], .output_fd = null_fd, .esc_timeout = std::chrono::seconds(30)});
  EXPECT_FALSE(err);
  EXPECT_EQ(model.keys, (std::vector<std::string>{"+", "esc"}));
  EXPECT_TRUE(model.input_closed);
  ::close(in[0]);

  // An input descriptor that is not open ends input at once instead of spinning.
  constexpr int kNotOpen = 987;
  ASSERT_EQ(::fcntl(kNotOpen, F_GETFD), -1);
  for (int bad : {kNotOpen, -1}) {
    CounterModel closed;
    const base::Error bad_err = RunProgram({}, closed, {.input_fd = bad, .output_fd = null_fd});
    EXPECT_FALSE(bad_err) << bad_err.Message();
    EXPECT_TRUE(closed.input_closed);
  }
  ::close(null_fd);
}

}  // namespace
}  // namespace plovet::tui
