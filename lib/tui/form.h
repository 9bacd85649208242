// Forms: text input, select and confirm fields, run full-screen on a terminal (the program
// loop, drawn in place) or in the line-based accessible mode (plain prompts and answers).
// Titles, descriptions and option labels often hold names from outside; their control
// characters are made visible (VisibleLine) when they are set.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/base/context.h"
#include "lib/base/error.h"
#include "lib/tui/key.h"
#include "lib/tui/style.h"

namespace plovet::tui {

/// The person left a form: ctrl+c, esc (where the field does not use it), or end of input.
inline constexpr base::Sentinel kUserAborted{"user aborted"};

/// Styles of a field in one focus state.
struct FieldStyles {
  Style base{};  // the whole field block
  Style title{};
  Style description{};
  Style error_indicator{};
  Style error_message{};
  Style select_selector{};  // the mark before the option under the cursor
  Style option{};
  Style selected_option{};
  Style text_input_prompt{};
  Style text_input_text{};
  Style text_input_placeholder{};
  Style text_input_cursor{};
  Style focused_button{};
  Style blurred_button{};
};

/// Styles and marks of forms.
struct Theme {
  FieldStyles focused;
  FieldStyles blurred;
  Style help{};
  std::string select_selector_text = "> ";
  std::string prompt_text = "> ";
  std::string error_indicator_text = "* ";
};
/// The stock coloured theme.
Theme ThemeColorful();
/// A theme without colours (for NO_COLOR): attributes only.
Theme ThemeBase();

/// One help entry of the help line: "enter submit".
struct KeyHelp {
  std::string key;
  std::string desc;
};

/// What a field asks of its form after a key.
enum class FieldAction {
  kNone,       // handled, stay
  kUnhandled,  // not a key of this field (the form reads esc as abort)
  kNext,       // done with this field: move on (the last field completes the form)
  kPrev,       // back to the previous field
};

/// How a field is drawn.
struct FieldContext {
  const Theme* theme = nullptr;
  Renderer renderer{};
  bool focused = false;
  int width = 0;  // cells available, 0 = unknown
};

/// Reads answers line by line in the accessible mode. Reads one byte at a time, so nothing after
/// the line is taken from the descriptor.
class LineIO {
 public:
  LineIO(int in_fd, int out_fd) : in_fd_(in_fd), out_fd_(out_fd) {}
  /// A line without its "\n" (and a "\r" before it). kUserAborted when input ends first, even
  /// after part of a line; the errno error when reading fails.
  base::Result<std::string> ReadLine() const;
  /// Write errors are ignored: there is nobody to tell.
  void Write(std::string_view text) const;

 private:
  int in_fd_ = 0;
  int out_fd_ = 1;
};

/// A form field. Fields are driven by the form on one thread.
class Field {
 public:
  Field() = default;
  Field(const Field&) = default;
  Field& operator=(const Field&) = default;
  Field(Field&&) = default;
  Field& operator=(Field&&) = default;
  virtual ~Field() = default;

  /// Handles one key while focused.
  virtual FieldAction Update(const Key& key) = 0;
  [[nodiscard]] virtual std::string View(const FieldContext& ctx) const = 0;
  /// Fields that say true are passed over when focus moves.
  [[nodiscard]] virtual bool Skip() const { return false; }
  virtual void Focus() {}
  virtual void Blur() {}
  /// The validation error shown under the field, "" for none.
  [[nodiscard]] virtual std::string ErrorText() const { return ""; }
  [[nodiscard]] virtual std::vector<KeyHelp> KeyBinds() const = 0;
  /// Asks for the value in the line-based mode. kUserAborted when input ends.
  virtual base::Error RunAccessible(LineIO& io) = 0;
};

/// A one-line text input.
class Input : public Field {
 public:
  Input& Title(std::string t);
  Input& Description(std::string d);
  Input& Placeholder(std::string p);
  /// Most characters (code points) accepted; 0 = no limit.
  Input& CharLimit(int n);
  /// Checked when the person submits; a failure's text is shown and the field stays.
  Input& Validate(std::function<base::Error(std::string_view)> f);
  Input& Value(std::string v);

  [[nodiscard]] const std::string& GetValue() const { return value_; }
  [[nodiscard]] const std::string& GetTitle() const { return title_; }

  FieldAction Update(const Key& key) override;
  [[nodiscard]] std::string View(const FieldContext& ctx) const override;
  void Focus() override { focused_ = true; }
  void Blur() override { focused_ = false; }
  [[nodiscard]] std::string ErrorText() const override { return error_; }
  [[nodiscard]] std::vector<KeyHelp> KeyBinds() const override;
  base::Error RunAccessible(LineIO& io) override;

 private:
  bool Submit();
  void Insert(std::string_view text);

  std::string title_;
  std::string description_;
  std::string placeholder_;
  int char_limit_ = 0;
  std::function<base::Error(std::string_view)> validate_;
  std::string value_;
  std::size_t cursor_ = 0;  // byte offset, always on a character boundary
  std::string error_;
  bool focused_ = false;
};

/// One choice of a select: the label shown and the value returned.
struct Option {
  std::string label;
  std::string value;
};

/// A choice of one option from a list, with a scrolling window.
class Select : public Field {
 public:
  Select& Title(std::string t);
  Select& Description(std::string d);
  Select& Options(std::vector<Option> options);
  /// Lines the field takes, title and description included; the options scroll within the
  /// rest. 0 = all options shown.
  Select& Height(int lines);
  /// Puts the cursor on the option with this value, when there is one.
  Select& Value(std::string_view value);

  /// The value of the option under the cursor; "" without options.
  [[nodiscard]] std::string GetValue() const;
  [[nodiscard]] std::size_t Cursor() const { return cursor_; }

  FieldAction Update(const Key& key) override;
  [[nodiscard]] std::string View(const FieldContext& ctx) const override;
  void Focus() override { focused_ = true; }
  void Blur() override { focused_ = false; }
  [[nodiscard]] std::vector<KeyHelp> KeyBinds() const override;
  base::Error RunAccessible(LineIO& io) override;

 private:
  [[nodiscard]] std::size_t VisibleRows() const;
  void Move(std::ptrdiff_t delta);

  std::string title_;
  std::string description_;
  std::vector<Option> options_;
  int height_ = 0;
  std::size_t cursor_ = 0;
  std::size_t offset_ = 0;  // first option in the window
  bool focused_ = false;
};

/// A yes/no question with two buttons.
class Confirm : public Field {
 public:
  Confirm& Title(std::string t);
  Confirm& Description(std::string d);
  Confirm& Affirmative(std::string label);
  Confirm& Negative(std::string label);
  /// The starting answer (no by default).
  Confirm& Value(bool yes);

  [[nodiscard]] bool GetValue() const { return value_; }

  FieldAction Update(const Key& key) override;
  [[nodiscard]] std::string View(const FieldContext& ctx) const override;
  void Focus() override { focused_ = true; }
  void Blur() override { focused_ = false; }
  [[nodiscard]] std::vector<KeyHelp> KeyBinds() const override;
  base::Error RunAccessible(LineIO& io) override;

 private:
  std::string title_;
  std::string description_;
  std::string affirmative_ = "Yes";
  std::string negative_ = "No";
  bool value_ = false;
  bool focused_ = false;
};

enum class FormMode { kFullScreen, kAccessible };

struct FormOptions {
  FormMode mode = FormMode::kFullScreen;
  /// Keys (or answer lines) come from here; the form is drawn (or prompts written) there.
  int input_fd = 0;
  int output_fd = 1;
  Theme theme = ThemeColorful();
  /// Colours of the full-screen view; the default renderer when unset.
  std::optional<Renderer> renderer{};
  std::chrono::milliseconds esc_timeout{50};
  /// Whether the full-screen run handles SIGINT/SIGTERM/SIGWINCH (see ProgramOptions).
  bool handle_signals = true;
};

/// Fields asked together. The fields are not owned and must outlive the form. Full-screen, all
/// fields are shown one under the other with the focused one highlighted and a help line
/// below; enter (or tab) moves to the next field, shift+tab back; the form is done after the
/// last field and then erases itself. Accessible, each field is asked in turn.
class Form {
 public:
  explicit Form(std::vector<Field*> fields) : fields_(std::move(fields)) {}
  /// Success when every field was answered; kUserAborted when the person left; the program
  /// loop's error (kProgramKilled, a terminal failure, the context's error) otherwise. The
  /// terminal is restored in every case.
  base::Error Run(const base::Context& ctx, const FormOptions& options);

 private:
  std::vector<Field*> fields_;
};

/// A form of one field.
base::Error RunField(const base::Context& ctx, Field& field, const FormOptions& options);

}  // namespace plovet::tui
