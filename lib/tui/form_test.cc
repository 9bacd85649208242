// Form fields as state machines, the line-based mode through pipes, and full-screen runs on a
// pseudo-terminal.
#include "lib/tui/form.h"

#include <fcntl.h>
#include <signal.h>

#include <thread>

#include <gtest/gtest.h>

#include "lib/tui/pty_harness.h"
#include "lib/tui/renderer.h"
#include "lib/tui/width.h"

namespace plovet::tui {
namespace {

// No colours, so the views and screen output the tests compare are plain text with no style
// sequences inside.
constexpr Renderer kPlain{ColorProfile::kNone, true};

// Decodes bytes as one complete input. The flush at the end matters for a trailing lone ESC: Feed
// holds it back as a possible start of a sequence, and only Flush turns it into the esc key.
std::vector<Key> Keys(std::string_view bytes) {
  KeyDecoder d;
  std::vector<Key> keys = d.Feed(bytes);
  for (Key& k : d.Flush(FlushAt::kEnd))
    keys.push_back(std::move(k));
  return keys;
}

// Returns the action of the last key only; earlier ones are dropped and the field keeps receiving
// keys after a kNext. So "yn" on a Confirm gives the action of n, and no keys at all give kNone.
FieldAction Press(Field& f, std::string_view bytes) {
  FieldAction last = FieldAction::kNone;
  for (const Key& k : Keys(bytes))
    last = f.Update(k);
  return last;
}

// The field's view without colours and without the blanks that pad lines to the block width.
std::string PlainView(const Field& f, bool focused = true) {
  static const Theme theme = ThemeBase();
  std::string out;
  for (std::string& line : SplitLines(f.View({&theme, kPlain, focused, 80}))) {
    while (!line.empty() && line.back() == ' ')
      line.pop_back();
    // The line break is added only once `out` has content, so blank lines at the top of a view
    // leave no trace in the result.
    out += (out.empty() ? "" : "\n") + line;
  }
  return out;
}

// An empty Error means the value is accepted.
base::Error MinThree(std::string_view v) {
  if (v.size() < 3) return base::New("at least 3 characters");
  return {};
}

TEST(Input, EditsTextAtTheCursor) {
  // Some key strings are split into pieces because a hex escape takes in every hex digit after it:
  // "\x01a" would be one escape, not ctrl+a and then a. In that case bc is typed, ctrl+a goes to
  // the start, a makes abc, ctrl+e goes to the end and d makes abcd.
  struct Case {
    const char* name;
    std::string keys;
    std::string value;
  } cases[] = {
      {"typing", "abc", "abc"},
      {"backspace removes a whole character", "aé\x7f", "a"},
      {"left then insert", "ac\x1b[Db", "abc"},
      {"home and delete", "abc\x1b[H\x1b[3~", "bc"},
      {"ctrl+a ctrl+e",
       "bc\x01"
       "a\x05"
       "d",
       "abcd"},
      {"ctrl+u clears before the cursor", "abc\x1b[D\x15", "c"},
      {"ctrl+k clears after the cursor", "abc\x1b[D\x1b[D\x0b", "a"},
      {"ctrl+w removes a word", "one two\x17", "one "},
      {"paste without line breaks", "\x1b[200~x\ny\x1b[201~", "xy"},
      {"alt keys insert nothing",
       "a\x1b"
       "b",
       "a"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Input in;
    Press(in, c.keys);
    EXPECT_EQ(in.GetValue(), c.value);
  }
}

TEST(Input, LimitsCharactersNotBytes) {
  Input in;
  // The three characters of the first text take nine bytes in UTF-8, so a limit on bytes would cut
  // it after the first one. The x is the fourth character and is refused.
  in.CharLimit(3);
  Press(in, "日本語x");
  EXPECT_EQ(in.GetValue(), "日本語");
  Input paste;
  paste.CharLimit(4);
  // The decoder delivers a paste as a single key holding all six characters; the field keeps the
  // part that fits instead of refusing the whole key.
  Press(paste, "\x1b[200~abcdef\x1b[201~");
  EXPECT_EQ(paste.GetValue(), "abcd");
}

TEST(Input, ShowsTheValidationErrorUntilTheNextEdit) {
  Input in;
  in.Title("Name").Placeholder("suggested").Validate(MinThree);
  in.Focus();
  EXPECT_EQ(PlainView(in), "┃ Name\n┃ > suggested");
  // Enter on a value that fails validation gives kNone, so a form stays on this field.
  EXPECT_EQ(Press(in, "ab\r"), FieldAction::kNone);
  EXPECT_EQ(in.ErrorText(), "at least 3 characters");
  EXPECT_EQ(PlainView(in), "┃ Name\n┃ > ab\n┃ * at least 3 characters");
  // The edit alone clears the error, before enter validates again.
  Press(in, "c");
  EXPECT_EQ(in.ErrorText(), "");
  EXPECT_EQ(Press(in, "\r"), FieldAction::kNext);
  EXPECT_EQ(Press(in, "\x1b"), FieldAction::kUnhandled);  // esc is the form's
  in.Blur();
  // Without focus the bar becomes a blank of the same width, so the text does not shift sideways.
  EXPECT_EQ(PlainView(in, false), "  Name\n  > abc");
}

TEST(Select, MovesTheCursorInAScrollingWindow) {
  std::vector<Option> options;
  // Label and value differ (opt4 and 4), so the checks can tell what is drawn from what GetValue
  // returns.
  for (int i = 1; i <= 6; ++i)
    options.push_back({"opt" + std::to_string(i), std::to_string(i)});
  Select s;
  s.Title("Pick").Description("one of them").Options(options).Height(5);  // three option rows
  s.Focus();
  EXPECT_EQ(PlainView(s), "┃ Pick\n┃ one of them\n┃ > opt1\n┃   opt2\n┃   opt3");
  // The window moves only as far as the cursor needs: three steps down from opt1 reach opt4, and
  // opt1 alone scrolls out.
  Press(s, "jjj");
  EXPECT_EQ(s.GetValue(), "4");
  EXPECT_EQ(PlainView(s), "┃ Pick\n┃ one of them\n┃   opt2\n┃   opt3\n┃ > opt4");
  Press(s, "\x1b[F");  // end
  EXPECT_EQ(s.GetValue(), "6");
  Press(s, "jj");  // stays on the last
  EXPECT_EQ(s.GetValue(), "6");
  // Four steps up from opt6 reach opt2. The window showed opt4 to opt6, so the first two steps
  // move only the cursor and the last two pull the window up to opt2 to opt4.
  Press(s, "\x1b[A\x1b[A\x1b[A\x1b[A");
  EXPECT_EQ(PlainView(s), "┃ Pick\n┃ one of them\n┃ > opt2\n┃   opt3\n┃   opt4");
  Press(s, "g");
  EXPECT_EQ(s.GetValue(), "1");
  s.Value("5");
  // Value() finds the option by its value; the cursor is its index counted from zero.
  EXPECT_EQ(s.Cursor(), 4U);
  EXPECT_EQ(Press(s, "\r"), FieldAction::kNext);
  // Fewer options than the height: all shown.
  Select few;
  few.Options({{"a", "a"}}).Height(10);
  EXPECT_EQ(PlainView(few), "┃ > a");
}

TEST(Confirm, AnswersWithKeys) {
  // The answer keys y and n set the value and finish at once, while arrows and h only move the
  // choice and leave finishing to enter. Shift+tab and esc leave the value as it was.
  struct Case {
    const char* keys;
    bool value;
    FieldAction last;
  } cases[] = {
      {"\r", false, FieldAction::kNext},  // no by default
      {"y", true, FieldAction::kNext},
      {"Y", true, FieldAction::kNext},
      {"yn", false, FieldAction::kNext},
      {"\x1b[D", true, FieldAction::kNone},
      {"\x1b[D\x1b[C", false, FieldAction::kNone},
      {"h\r", true, FieldAction::kNext},
      {"\x1b[Z", false, FieldAction::kPrev},
      {"\x1b", false, FieldAction::kUnhandled},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(std::string(c.keys)));
    Confirm f;
    EXPECT_EQ(Press(f, c.keys), c.last);
    EXPECT_EQ(f.GetValue(), c.value);
  }
  Confirm f;
  f.Title("Sure?").Affirmative("Yes, go").Negative("No, stop");
  EXPECT_EQ(PlainView(f), "┃ Sure?\n┃   Yes, go     No, stop");
}

// Pipes for the line-based mode: answers written in, prompts read out.
class LinePipes {
 public:
  // All answers go into the pipe before anyone reads, so they must fit its buffer or the write
  // would block. Closing the write end afterwards makes the reader see the end of input after the
  // last answer instead of waiting for more.
  explicit LinePipes(std::string_view answers) {
    EXPECT_EQ(::pipe(in_), 0);
    EXPECT_EQ(::pipe(out_), 0);
    EXPECT_EQ(::write(in_[1], answers.data(), answers.size()),
              static_cast<ssize_t>(answers.size()));
    ::close(in_[1]);
    in_[1] = -1;
  }
  // A copy would close the same descriptors a second time.
  LinePipes(const LinePipes&) = delete;
  LinePipes& operator=(const LinePipes&) = delete;
  ~LinePipes() {
    for (int fd : {in_[0], in_[1], out_[0], out_[1]}) {
      if (fd >= 0) ::close(fd);
    }
  }
  // The descriptors stay owned by this object, which must outlive the run that uses them.
  FormOptions Options() const {
    return {.mode = FormMode::kAccessible, .input_fd = in_[0], .output_fd = out_[1]};
  }
  // Everything written so far.
  std::string Written() {
    ::close(out_[1]);
    // The read loop below ends only when no write end is open, hence the close before it. The form
    // cannot write after this, so call Written() once the run has returned.
    out_[1] = -1;
    std::string s;
    char buf[512];
    ssize_t n = 0;
    while ((n = ::read(out_[0], buf, sizeof buf)) > 0)
      s.append(buf, static_cast<std::size_t>(n));
    return s;
  }
  // Returns what is still in the pipe. Text the form had read ahead into a buffer of its own would
  // be absent here, which is how a test notices reading too far.
  std::string Unread() {
    std::string s;
    char buf[512];
    ssize_t n = 0;
    while ((n = ::read(in_[0], buf, sizeof buf)) > 0)
      s.append(buf, static_cast<std::size_t>(n));
    return s;
  }

 private:
  int in_[2] = {-1, -1};
  int out_[2] = {-1, -1};
};

TEST(Form, AsksEachFieldInLineModeAndReasksOnBadAnswers) {
  // Confirm refuses maybe and takes y; Select refuses 0 as out of range and x as no number, then
  // takes 2. The carriage return in "ab\r" has to be stripped before validation: counted as a
  // third byte, it would let the answer pass MinThree.
  LinePipes io("maybe\ny\n0\nx\n2\nab\r\nabc\nleft for the next reader\n");
  Confirm confirm;
  confirm.Title("Continue?").Description("This changes things.").Affirmative("Yes, go");
  Select select;
  select.Title("Colour").Options({{"red", "r"}, {"green", "g"}});
  Input input;
  input.Title("Name").Placeholder("k9m8").Validate(MinThree);
  const base::Error err = Form({&confirm, &select, &input}).Run({}, io.Options());
  EXPECT_FALSE(err) << err.Message();
  EXPECT_TRUE(confirm.GetValue());
  EXPECT_EQ(select.GetValue(), "g");
  EXPECT_EQ(input.GetValue(), "abc");
  // A pipe echoes nothing, so the answers and their line breaks are absent and each reply or next
  // title follows straight after the prompt.
  EXPECT_EQ(io.Written(),
            "Continue?\n"
            "This changes things.\n"
            "Yes, go/No [y/N]: Please answer y or n.\n"
            "Yes, go/No [y/N]: "
            "Colour\n"
            "1. red\n"
            "2. green\n"
            "Enter a number between 1 and 2: Invalid: please enter a number between 1 and 2.\n"
            "Enter a number between 1 and 2: Invalid: please enter a number between 1 and 2.\n"
            "Enter a number between 1 and 2: "
            "Name\n"
            "(k9m8)\n"
            "> Error: at least 3 characters\n"
            "> ");
  // Nothing beyond the last answer was read.
  EXPECT_EQ(io.Unread(), "left for the next reader\n");
}

TEST(Form, LineModeAbortsWhenInputEnds) {
  {
    LinePipes io("");
    Confirm f;
    EXPECT_TRUE(base::Is(RunField({}, f, io.Options()), kUserAborted));
  }
  {
    LinePipes io("abc");  // a line cut by the end of input is no answer
    // There is no validator, so only the missing line end can be the reason for the abort.
    Input f;
    EXPECT_TRUE(base::Is(RunField({}, f, io.Options()), kUserAborted));
  }
  {
    LinePipes io("\n");  // an empty answer takes the default
    Confirm f;
    // True is the opposite of what a new Confirm holds, so the check below shows that the preset
    // value was kept.
    f.Value(true);
    EXPECT_FALSE(RunField({}, f, io.Options()));
    EXPECT_TRUE(f.GetValue());
  }
}

// A field that esc moves past, remembering that it was skipped.
class SkippableField : public Input {
 public:
  // Takes esc before Input can return kUnhandled for it, which would make the form abort. On the
  // only field of a form, kNext finishes the form without an error.
  FieldAction Update(const Key& key) override {
    if (key.type == KeyType::kEsc) {
      skipped = true;
      return FieldAction::kNext;
    }
    return Input::Update(key);
  }
  bool skipped = false;
};

class FormScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { SetDefaultRenderer(kPlain); }
};

TEST_F(FormScreenTest, RunsFullScreenOnATerminalAndRestoresIt) {
  testing::Pty pty;
  ASSERT_TRUE(pty.ok());
  // Taken before the form starts, as the state the terminal must return to.
  const termios before = pty.Attr();
  Input name;
  name.Title("Name your thing").Validate(MinThree);
  Confirm sure;
  sure.Title("Sure?");
  base::Error err;
  FormOptions o{.input_fd = pty.slave(), .output_fd = pty.slave(), .theme = ThemeColorful()};
  // Run blocks until the form ends, so it gets its own thread while this one plays the user. `err`
  // belongs to that thread until join() returns.
  std::thread run([&] { err = Form({&name, &sure}).Run({}, o); });
  ASSERT_TRUE(pty.WaitFor("Name your thing"));
  EXPECT_TRUE(pty.WaitFor("enter submit • ctrl+c cancel"));
  // Two characters fail MinThree, so the form stays on the first field; the c typed next completes
  // abc. Waiting for the expected output before each Type keeps the keys on the screen they are
  // meant for.
  pty.Type("ab\r");
  ASSERT_TRUE(pty.WaitFor("at least 3 characters"));
  pty.Type("c\r");
  ASSERT_TRUE(pty.WaitFor("y Yes"));
  pty.Type("y");
  run.join();
  EXPECT_FALSE(err) << err.Message();
  EXPECT_EQ(name.GetValue(), "abc");
  EXPECT_TRUE(sure.GetValue());
  EXPECT_TRUE(testing::SameTermios(before, pty.Attr()));
  // The finished form erased itself: the last frame is empty.
  ASSERT_TRUE(pty.WaitFor("\x1b[?2004l\x1b[?25h"));
  const std::string out = pty.Output();
  // Return to column one, go up six rows, clear the line and all below it, then turn bracketed
  // paste off and show the cursor. The row count follows the height of the last frame, so a change
  // to the layout changes it.
  const std::string tail = "\r\x1b[6A\x1b[K\x1b[J\x1b[?2004l\x1b[?25h";
  // Guards the subtraction below, which would wrap around on shorter output.
  ASSERT_GE(out.size(), tail.size());
  EXPECT_EQ(out.substr(out.size() - tail.size()), tail);
}

TEST_F(FormScreenTest, CtrlCAndALoneEscAbortAndRestore) {
  // The decoder holds the final ESC of the second input until the short esc_timeout passes; it
  // then counts as the esc key, which Input leaves to the form.
  for (const char* keys : {"ab\x03", "ab\x1b"}) {
    SCOPED_TRACE(::testing::PrintToString(std::string(keys)));
    testing::Pty pty;
    ASSERT_TRUE(pty.ok());
    const termios before = pty.Attr();
    Input f;
    f.Title("Title");
    base::Error err;
    std::thread run([&] {
      err = RunField({}, f,
                     {.input_fd = pty.slave(),
                      .output_fd = pty.slave(),
                      .esc_timeout = std::chrono::milliseconds(5)});
    });
    ASSERT_TRUE(pty.WaitFor("Title"));
    pty.Type(keys);
    run.join();
    EXPECT_TRUE(base::Is(err, kUserAborted)) << err.Message();
    EXPECT_EQ(err.Message(), "user aborted");
    EXPECT_TRUE(testing::SameTermios(before, pty.Attr()));
  }
}

// However the form ends, it leaves no trace and the cursor at the start of its first line, so
// that an error printed next starts a line of its own.
TEST_F(FormScreenTest, EveryWayOutErasesTheForm) {
  enum class Way { kCtrlC, kContextEnds, kSignal };
  // Filled by the kCtrlC pass and compared in the later ones, so kCtrlC has to stay first in the
  // loop.
  std::string ctrl_c_tail;
  for (const Way way : {Way::kCtrlC, Way::kContextEnds, Way::kSignal}) {
    SCOPED_TRACE(static_cast<int>(way));
    testing::Pty pty;
    ASSERT_TRUE(pty.ok());
    base::CancelScope scope({});
    Input f;
    f.Title("Title").Description("Say something");
    base::Error err;
    std::thread run([&] {
      err = RunField(scope.ctx(), f, {.input_fd = pty.slave(), .output_fd = pty.slave()});
    });
    ASSERT_TRUE(pty.WaitFor("ctrl+c cancel"));
    switch (way) {
      case Way::kCtrlC:
        pty.Type("\x03");
        break;
      case Way::kContextEnds:
        scope.Cancel();
        break;
      // The signal goes to the whole test process, which SIGTERM ends by default. The wait for the
      // help text above makes sure that the form is already running to catch it.
      case Way::kSignal:
        ::kill(::getpid(), SIGTERM);
        break;
    }
    run.join();
    EXPECT_TRUE(err);
    ASSERT_TRUE(pty.WaitFor("\x1b[?2004l\x1b[?25h"));
    const std::string out = pty.Output();
    // The last carriage return followed by a control sequence marks where the final erase begins;
    // earlier redraws may contain the same bytes, hence the search from the end.
    const std::size_t erase = out.rfind("\r\x1b[");
    ASSERT_NE(erase, std::string::npos) << ::testing::PrintToString(out);
    const std::string tail = out.substr(erase);
    if (way == Way::kCtrlC) {
      EXPECT_EQ(tail, "\r\x1b[4A\x1b[K\x1b[J\x1b[?2004l\x1b[?25h");
      ctrl_c_tail = tail;
    } else {
      EXPECT_EQ(tail, ctrl_c_tail);
    }
  }
}

TEST_F(FormScreenTest, ReadsKeysFromAPipeAndTakesEscBeforeTheEnd) {
  const int null_fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  struct Case {
    std::string input;
    bool aborted;
    bool skipped;
    std::string value;
  } cases[] = {
      {"abc\r", false, false, "abc"},
      {"abc\x1b", false, true, "abc"},  // esc held, then input ends: still the esc key
      {"abc", true, false, "abc"},      // input ends before an answer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.input));
    int in[2];
    ASSERT_EQ(::pipe(in), 0);
    ASSERT_EQ(::write(in[1], c.input.data(), c.input.size()), static_cast<ssize_t>(c.input.size()));
    ::close(in[1]);
    SkippableField f;
    // With a timeout of 30 seconds, a held esc is meant to be settled by the end of input and not
    // by the clock. Output goes to /dev/null because only the error and the field's state are
    // checked.
    const base::Error err = RunField({}, f,
                                     {.input_fd = in[0],
                                      .output_fd = null_fd,
                                      .esc_timeout = std::chrono::seconds(30),
                                      .handle_signals = false});
    EXPECT_EQ(base::Is(err, kUserAborted), c.aborted) << err.Message();
    EXPECT_EQ(f.skipped, c.skipped);
    // The typed text stays in the field even when the run ends in an abort.
    EXPECT_EQ(f.GetValue(), c.value);
    ::close(in[0]);
  }
  ::close(null_fd);
}

}  // namespace
}  // namespace plovet::tui
