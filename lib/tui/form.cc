// Form fields, themes, and the two ways of running a form.
#include "lib/tui/form.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>

#include <fmt/core.h>

#include "lib/base/utf8.h"
#include "lib/tui/program.h"
#include "lib/tui/renderer.h"
#include "lib/tui/terminal.h"
#include "lib/tui/visible.h"
#include "lib/tui/width.h"

namespace plovet::tui {
namespace {

bool IsCtrl(const Key& k, char letter) {
  return k.type == KeyType::kCtrl && !k.alt && k.text.size() == 1 && k.text[0] == letter;
}

bool IsRune(const Key& k, std::string_view text) {
  return k.type == KeyType::kRunes && !k.alt && !k.paste && k.text == text;
}

std::string_view TrimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::size_t RuneCount(std::string_view s) {
  std::size_t n = 0;
  for (std::size_t i = 0; i < s.size(); i += base::DecodeRune(s, i).size)
    ++n;
  return n;
}

// Byte offset of the character before / after `pos`.
std::size_t PrevBoundary(std::string_view s, std::size_t pos) {
  if (pos == 0) return 0;
  --pos;
  while (pos > 0 && (static_cast<unsigned char>(s[pos]) & 0xC0) == 0x80)
    --pos;
  return pos;
}
std::size_t NextBoundary(std::string_view s, std::size_t pos) {
  if (pos >= s.size()) return s.size();
  return pos + base::DecodeRune(s, pos).size;
}

const FieldStyles& StylesOf(const FieldContext& ctx) {
  return ctx.focused ? ctx.theme->focused : ctx.theme->blurred;
}

// Title and description lines of a field.
void AddHeader(std::vector<std::string>& lines, const FieldContext& ctx, const std::string& title,
               const std::string& description) {
  const FieldStyles& st = StylesOf(ctx);
  if (!title.empty()) lines.push_back(st.title.Render(title, ctx.renderer));
  if (!description.empty()) lines.push_back(st.description.Render(description, ctx.renderer));
}

std::string JoinLines(const std::vector<std::string>& lines) {
  std::string out;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) out += "\n";
    out += lines[i];
  }
  return out;
}

void WriteHeader(LineIO& io, const std::string& title, const std::string& description) {
  if (!title.empty()) io.Write(title + "\n");
  if (!description.empty()) io.Write(description + "\n");
}

}  // namespace

// Themes.

Theme ThemeColorful() {
  Theme t;
  const Style bar = Style()
                        .Border(ThickBorder(), {.top = false, .right = false, .bottom = false})
                        .BorderForeground(Adaptive(252, 238))
                        .PaddingLeft(1);
  FieldStyles& f = t.focused;
  f.base = bar;
  f.title = Style().Foreground(Adaptive(62, 99)).Bold();
  f.description = Style().Foreground(Adaptive(243, 243));
  f.error_indicator = Style().Foreground(Adaptive(160, 203));
  f.error_message = Style().Foreground(Adaptive(160, 203));
  f.select_selector = Style().Foreground(Adaptive(205, 212));
  f.option = Style().Foreground(Adaptive(235, 252));
  f.selected_option = Style().Foreground(Adaptive(35, 78));
  f.text_input_prompt = Style().Foreground(Adaptive(205, 212));
  f.text_input_text = Style().Foreground(Adaptive(235, 252));
  f.text_input_placeholder = Style().Foreground(Adaptive(248, 238));
  f.text_input_cursor = Style().Reverse();
  f.focused_button = Style()
                         .Foreground(Adaptive(255, 255))
                         .Background(Adaptive(205, 212))
                         .Padding(0, 2)
                         .MarginRight(1);
  f.blurred_button = Style()
                         .Foreground(Adaptive(235, 252))
                         .Background(Adaptive(252, 237))
                         .Padding(0, 2)
                         .MarginRight(1);
  t.blurred = f;
  t.blurred.base = Style()
                       .Border(HiddenBorder(), {.top = false, .right = false, .bottom = false})
                       .PaddingLeft(1);
  t.blurred.title = Style().Foreground(Adaptive(243, 243));
  t.blurred.text_input_prompt = Style().Foreground(Adaptive(243, 243));
  t.help = Style().Foreground(Adaptive(248, 241));
  return t;
}

Theme ThemeBase() {
  Theme t;
  FieldStyles& f = t.focused;
  f.base =
      Style().Border(ThickBorder(), {.top = false, .right = false, .bottom = false}).PaddingLeft(1);
  f.title = Style().Bold();
  f.text_input_cursor = Style().Reverse();
  f.focused_button = Style().Reverse().Padding(0, 2).MarginRight(1);
  f.blurred_button = Style().Padding(0, 2).MarginRight(1);
  f.selected_option = Style().Bold();
  t.blurred = f;
  t.blurred.base = Style()
                       .Border(HiddenBorder(), {.top = false, .right = false, .bottom = false})
                       .PaddingLeft(1);
  t.blurred.title = Style();
  t.blurred.selected_option = Style();
  return t;
}

// Line input.

base::Result<std::string> LineIO::ReadLine() const {
  std::string line;
  while (true) {
    char c = 0;
    const ssize_t n = ::read(in_fd_, &c, 1);
    if (n < 0) {
      if (errno == EINTR) continue;
      return base::Wrap(base::FromErrno(errno), "failed to read answer");
    }
    if (n == 0) return kUserAborted;
    if (c == '\n') break;
    line += c;
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return line;
}

void LineIO::Write(std::string_view text) const {
  (void)WriteAll(out_fd_, text);
}

// Input.

Input& Input::Title(std::string t) {
  title_ = VisibleLine(t);
  return *this;
}
Input& Input::Description(std::string d) {
  description_ = VisibleLine(d);
  return *this;
}
Input& Input::Placeholder(std::string p) {
  placeholder_ = std::move(p);
  return *this;
}
Input& Input::CharLimit(int n) {
  char_limit_ = std::max(0, n);
  return *this;
}
Input& Input::Validate(std::function<base::Error(std::string_view)> f) {
  validate_ = std::move(f);
  return *this;
}
Input& Input::Value(std::string v) {
  value_ = std::move(v);
  cursor_ = value_.size();
  return *this;
}

void Input::Insert(std::string_view text) {
  std::string clean;
  for (std::size_t i = 0; i < text.size();) {
    const base::DecodedRune d = base::DecodeRune(text, i);
    // A one-line field: line breaks and other control characters of a paste become nothing.
    if (d.rune >= 0x20 && d.rune != 0x7F) clean.append(text.substr(i, d.size));
    i += d.size;
  }
  if (char_limit_ > 0) {
    const std::size_t have = RuneCount(value_);
    const auto limit = static_cast<std::size_t>(char_limit_);
    if (have >= limit) return;
    std::size_t room = limit - have;
    std::size_t cut = 0;
    while (cut < clean.size() && room > 0) {
      cut += base::DecodeRune(clean, cut).size;
      --room;
    }
    clean.resize(cut);
  }
  value_.insert(cursor_, clean);
  cursor_ += clean.size();
}

bool Input::Submit() {
  error_.clear();
  if (validate_) {
    if (base::Error err = validate_(value_)) {
      error_ = err.Message();
      return false;
    }
  }
  return true;
}

FieldAction Input::Update(const Key& key) {
  switch (key.type) {
    case KeyType::kRunes:
      if (key.alt) return FieldAction::kNone;
      error_.clear();
      Insert(key.text);
      return FieldAction::kNone;
    case KeyType::kEnter:
    case KeyType::kTab:
      return Submit() ? FieldAction::kNext : FieldAction::kNone;
    case KeyType::kShiftTab:
      return FieldAction::kPrev;
    case KeyType::kEsc:
      return FieldAction::kUnhandled;
    case KeyType::kBackspace:
      if (cursor_ > 0) {
        const std::size_t p = PrevBoundary(value_, cursor_);
        value_.erase(p, cursor_ - p);
        cursor_ = p;
      }
      error_.clear();
      return FieldAction::kNone;
    case KeyType::kDelete:
      if (cursor_ < value_.size()) value_.erase(cursor_, NextBoundary(value_, cursor_) - cursor_);
      error_.clear();
      return FieldAction::kNone;
    case KeyType::kLeft:
      cursor_ = PrevBoundary(value_, cursor_);
      return FieldAction::kNone;
    case KeyType::kRight:
      cursor_ = NextBoundary(value_, cursor_);
      return FieldAction::kNone;
    case KeyType::kHome:
      cursor_ = 0;
      return FieldAction::kNone;
    case KeyType::kEnd:
      cursor_ = value_.size();
      return FieldAction::kNone;
    case KeyType::kCtrl:
      if (key.alt) return FieldAction::kNone;
      if (key.text == "a") {
        cursor_ = 0;
      } else if (key.text == "e") {
        cursor_ = value_.size();
      } else if (key.text == "b") {
        cursor_ = PrevBoundary(value_, cursor_);
      } else if (key.text == "f") {
        cursor_ = NextBoundary(value_, cursor_);
      } else if (key.text == "d") {
        if (cursor_ < value_.size()) {
          value_.erase(cursor_, NextBoundary(value_, cursor_) - cursor_);
        }
      } else if (key.text == "u") {
        value_.erase(0, cursor_);
        cursor_ = 0;
      } else if (key.text == "k") {
        value_.erase(cursor_);
      } else if (key.text == "w") {
        std::size_t p = cursor_;
        while (p > 0 && value_[p - 1] == ' ')
          --p;
        while (p > 0 && value_[p - 1] != ' ')
          p = PrevBoundary(value_, p);
        value_.erase(p, cursor_ - p);
        cursor_ = p;
      } else {
        return FieldAction::kUnhandled;
      }
      error_.clear();
      return FieldAction::kNone;
    default:
      return FieldAction::kNone;
  }
}

std::string Input::View(const FieldContext& ctx) const {
  const FieldStyles& st = StylesOf(ctx);
  const Renderer& r = ctx.renderer;
  std::vector<std::string> lines;
  AddHeader(lines, ctx, title_, description_);
  std::string line = st.text_input_prompt.Render(ctx.theme->prompt_text, r);
  if (value_.empty()) {
    if (ctx.focused) {
      // The cursor sits on the first character of the placeholder.
      const std::size_t first = placeholder_.empty() ? 0 : base::DecodeRune(placeholder_).size;
      const std::string under = first ? placeholder_.substr(0, first) : " ";
      line += st.text_input_cursor.Render(under, r);
      if (first < placeholder_.size()) {
        line += st.text_input_placeholder.Render(placeholder_.substr(first), r);
      }
    } else if (!placeholder_.empty()) {
      line += st.text_input_placeholder.Render(placeholder_, r);
    }
  } else if (ctx.focused) {
    if (cursor_ > 0) line += st.text_input_text.Render(value_.substr(0, cursor_), r);
    const std::size_t next = NextBoundary(value_, cursor_);
    const std::string under =
        cursor_ < value_.size() ? value_.substr(cursor_, next - cursor_) : " ";
    line += st.text_input_cursor.Render(under, r);
    if (next < value_.size()) line += st.text_input_text.Render(value_.substr(next), r);
  } else {
    line += st.text_input_text.Render(value_, r);
  }
  lines.push_back(std::move(line));
  if (!error_.empty()) {
    lines.push_back(st.error_indicator.Render(ctx.theme->error_indicator_text, r) +
                    st.error_message.Render(error_, r));
  }
  return st.base.Render(JoinLines(lines), r);
}

std::vector<KeyHelp> Input::KeyBinds() const {
  return {{"enter", "submit"}};
}

base::Error Input::RunAccessible(LineIO& io) {
  WriteHeader(io, title_, description_);
  if (!placeholder_.empty()) io.Write("(" + placeholder_ + ")\n");
  while (true) {
    io.Write("> ");
    auto line = io.ReadLine();
    if (!line.ok()) return line.error();
    if (char_limit_ > 0 && RuneCount(*line) > static_cast<std::size_t>(char_limit_)) {
      io.Write(fmt::format("Error: enter at most {} characters.\n", char_limit_));
      continue;
    }
    if (validate_) {
      if (base::Error err = validate_(*line)) {
        io.Write("Error: " + err.Message() + "\n");
        continue;
      }
    }
    Value(std::move(*line));
    return {};
  }
}

// Select.

Select& Select::Title(std::string t) {
  title_ = VisibleLine(t);
  return *this;
}
Select& Select::Description(std::string d) {
  description_ = VisibleLine(d);
  return *this;
}
Select& Select::Options(std::vector<Option> options) {
  options_ = std::move(options);
  for (Option& o : options_)
    o.label = VisibleLine(o.label);
  cursor_ = 0;
  offset_ = 0;
  return *this;
}
Select& Select::Height(int lines) {
  height_ = std::max(0, lines);
  return *this;
}
Select& Select::Value(std::string_view value) {
  for (std::size_t i = 0; i < options_.size(); ++i) {
    if (options_[i].value == value) {
      Move(static_cast<std::ptrdiff_t>(i) - static_cast<std::ptrdiff_t>(cursor_));
      break;
    }
  }
  return *this;
}

std::string Select::GetValue() const {
  return cursor_ < options_.size() ? options_[cursor_].value : std::string();
}

std::size_t Select::VisibleRows() const {
  if (options_.empty()) return 0;
  if (height_ <= 0) return options_.size();
  int rows = height_ - (title_.empty() ? 0 : 1) - (description_.empty() ? 0 : 1);
  rows = std::max(rows, 1);
  return std::min(options_.size(), static_cast<std::size_t>(rows));
}

void Select::Move(std::ptrdiff_t delta) {
  if (options_.empty()) return;
  const std::ptrdiff_t last = static_cast<std::ptrdiff_t>(options_.size()) - 1;
  cursor_ = static_cast<std::size_t>(
      std::clamp(static_cast<std::ptrdiff_t>(cursor_) + delta, std::ptrdiff_t{0}, last));
  const std::size_t rows = VisibleRows();
  if (cursor_ < offset_) offset_ = cursor_;
  if (cursor_ >= offset_ + rows) offset_ = cursor_ + 1 - rows;
}

FieldAction Select::Update(const Key& key) {
  const auto rows = static_cast<std::ptrdiff_t>(std::max<std::size_t>(1, VisibleRows()));
  const auto count = static_cast<std::ptrdiff_t>(options_.size());
  if (key.type == KeyType::kUp || IsRune(key, "k") || IsCtrl(key, 'p')) {
    Move(-1);
  } else if (key.type == KeyType::kDown || IsRune(key, "j") || IsCtrl(key, 'n')) {
    Move(1);
  } else if (key.type == KeyType::kHome || IsRune(key, "g")) {
    Move(-count);
  } else if (key.type == KeyType::kEnd || IsRune(key, "G")) {
    Move(count);
  } else if (key.type == KeyType::kPgUp) {
    Move(-rows);
  } else if (key.type == KeyType::kPgDown) {
    Move(rows);
  } else if (key.type == KeyType::kEnter || key.type == KeyType::kTab) {
    return options_.empty() ? FieldAction::kNone : FieldAction::kNext;
  } else if (key.type == KeyType::kShiftTab) {
    return FieldAction::kPrev;
  } else if (key.type == KeyType::kEsc || key.type == KeyType::kCtrl) {
    return FieldAction::kUnhandled;
  }
  return FieldAction::kNone;
}

std::string Select::View(const FieldContext& ctx) const {
  const FieldStyles& st = StylesOf(ctx);
  const Renderer& r = ctx.renderer;
  std::vector<std::string> lines;
  AddHeader(lines, ctx, title_, description_);
  const std::string& mark = ctx.theme->select_selector_text;
  const std::string blank(static_cast<std::size_t>(StringWidth(mark)), ' ');
  const std::size_t rows = VisibleRows();
  for (std::size_t i = offset_; i < offset_ + rows && i < options_.size(); ++i) {
    if (i == cursor_) {
      lines.push_back((ctx.focused ? st.select_selector.Render(mark, r) : blank) +
                      st.selected_option.Render(options_[i].label, r));
    } else {
      lines.push_back(blank + st.option.Render(options_[i].label, r));
    }
  }
  return st.base.Render(JoinLines(lines), r);
}

std::vector<KeyHelp> Select::KeyBinds() const {
  return {{"↑", "up"}, {"↓", "down"}, {"enter", "select"}};
}

base::Error Select::RunAccessible(LineIO& io) {
  WriteHeader(io, title_, description_);
  if (options_.empty()) return base::New("no options to choose from");
  for (std::size_t i = 0; i < options_.size(); ++i) {
    io.Write(fmt::format("{}. {}\n", i + 1, options_[i].label));
  }
  const std::size_t n = options_.size();
  while (true) {
    io.Write(fmt::format("Enter a number between 1 and {}: ", n));
    auto line = io.ReadLine();
    if (!line.ok()) return line.error();
    const std::string_view t = TrimBlanks(*line);
    std::size_t choice = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), choice);
    if (ec == std::errc() && end == t.data() + t.size() && choice >= 1 && choice <= n) {
      Move(static_cast<std::ptrdiff_t>(choice - 1) - static_cast<std::ptrdiff_t>(cursor_));
      return {};
    }
    io.Write(fmt::format("Invalid: please enter a number between 1 and {}.\n", n));
  }
}

// Confirm.

Confirm& Confirm::Title(std::string t) {
  title_ = VisibleLine(t);
  return *this;
}
Confirm& Confirm::Description(std::string d) {
  description_ = VisibleLine(d);
  return *this;
}
Confirm& Confirm::Affirmative(std::string label) {
  affirmative_ = std::move(label);
  return *this;
}
Confirm& Confirm::Negative(std::string label) {
  negative_ = std::move(label);
  return *this;
}
Confirm& Confirm::Value(bool yes) {
  value_ = yes;
  return *this;
}

FieldAction Confirm::Update(const Key& key) {
  if (key.type == KeyType::kLeft || key.type == KeyType::kRight || IsRune(key, "h") ||
      IsRune(key, "l")) {
    value_ = !value_;
  } else if (IsRune(key, "y") || IsRune(key, "Y")) {
    value_ = true;
    return FieldAction::kNext;
  } else if (IsRune(key, "n") || IsRune(key, "N")) {
    value_ = false;
    return FieldAction::kNext;
  } else if (key.type == KeyType::kEnter || key.type == KeyType::kTab) {
    return FieldAction::kNext;
  } else if (key.type == KeyType::kShiftTab) {
    return FieldAction::kPrev;
  } else if (key.type == KeyType::kEsc || key.type == KeyType::kCtrl) {
    return FieldAction::kUnhandled;
  }
  return FieldAction::kNone;
}

std::string Confirm::View(const FieldContext& ctx) const {
  const FieldStyles& st = StylesOf(ctx);
  const Renderer& r = ctx.renderer;
  std::vector<std::string> lines;
  AddHeader(lines, ctx, title_, description_);
  const Style& yes = value_ ? st.focused_button : st.blurred_button;
  const Style& no = value_ ? st.blurred_button : st.focused_button;
  lines.push_back(yes.Render(affirmative_, r) + no.Render(negative_, r));
  return st.base.Render(JoinLines(lines), r);
}

std::vector<KeyHelp> Confirm::KeyBinds() const {
  return {{"←/→", "toggle"}, {"enter", "submit"}, {"y", affirmative_}, {"n", negative_}};
}

base::Error Confirm::RunAccessible(LineIO& io) {
  WriteHeader(io, title_, description_);
  while (true) {
    io.Write(fmt::format("{}/{} {}: ", affirmative_, negative_, value_ ? "[Y/n]" : "[y/N]"));
    auto line = io.ReadLine();
    if (!line.ok()) return line.error();
    const std::string a = Lower(TrimBlanks(*line));
    if (a.empty()) return {};
    if (a == "y" || a == "yes") {
      value_ = true;
      return {};
    }
    if (a == "n" || a == "no") {
      value_ = false;
      return {};
    }
    io.Write("Please answer y or n.\n");
  }
}

// Running forms.

namespace {

class FormModel : public Model {
 public:
  FormModel(std::vector<Field*> fields, const FormOptions& o, Renderer r)
      : fields_(std::move(fields)), theme_(o.theme), renderer_(r) {}

  // Focuses the first field that is not skipped; false when there is none.
  bool Start() {
    focus_ = NextFrom(0);
    if (focus_ >= fields_.size()) return false;
    fields_[focus_]->Focus();
    return true;
  }

  Cmd Update(const Msg& msg) override {
    if (const auto* ws = msg.As<WindowSizeMsg>()) {
      width_ = ws->width;
      return {};
    }
    if (msg.As<InputClosedMsg>()) return Abort();
    const auto* km = msg.As<KeyMsg>();
    if (!km || state_ != State::kRunning) return {};
    const Key& key = km->key;
    if (IsCtrl(key, 'c')) return Abort();
    Field* f = fields_[focus_];
    switch (f->Update(key)) {
      case FieldAction::kNone:
        return {};
      case FieldAction::kUnhandled:
        if (key.type == KeyType::kEsc && !key.alt) return Abort();
        return {};
      case FieldAction::kNext: {
        const std::size_t next = NextFrom(focus_ + 1);
        f->Blur();
        if (next >= fields_.size()) {
          state_ = State::kDone;
          return Quit();
        }
        focus_ = next;
        fields_[focus_]->Focus();
        return {};
      }
      case FieldAction::kPrev: {
        for (std::size_t i = focus_; i-- > 0;) {
          if (!fields_[i]->Skip()) {
            f->Blur();
            focus_ = i;
            fields_[focus_]->Focus();
            break;
          }
        }
        return {};
      }
    }
    return {};
  }

  [[nodiscard]] std::string View() const override {
    if (state_ != State::kRunning) return "";  // a finished form erases itself
    std::string out;
    for (std::size_t i = 0; i < fields_.size(); ++i) {
      if (fields_[i]->Skip()) continue;
      if (!out.empty()) out += "\n\n";
      out += fields_[i]->View({&theme_, renderer_, i == focus_, width_});
    }
    std::vector<KeyHelp> binds = fields_[focus_]->KeyBinds();
    binds.push_back({"ctrl+c", "cancel"});
    std::string help;
    for (const KeyHelp& h : binds) {
      if (!help.empty()) help += " • ";
      help += h.key + " " + h.desc;
    }
    out += "\n\n" + theme_.help.Render(help, renderer_);
    return out;
  }

  [[nodiscard]] bool aborted() const { return state_ == State::kAborted; }

 private:
  enum class State { kRunning, kDone, kAborted };

  Cmd Abort() {
    state_ = State::kAborted;
    return Quit();
  }
  [[nodiscard]] std::size_t NextFrom(std::size_t i) const {
    while (i < fields_.size() && fields_[i]->Skip())
      ++i;
    return i;
  }

  std::vector<Field*> fields_;
  Theme theme_;
  Renderer renderer_;
  std::size_t focus_ = 0;
  int width_ = 0;
  State state_ = State::kRunning;
};

}  // namespace

base::Error Form::Run(const base::Context& ctx, const FormOptions& options) {
  if (options.mode == FormMode::kAccessible) {
    LineIO io(options.input_fd, options.output_fd);
    for (Field* f : fields_) {
      if (f->Skip()) continue;
      if (base::Error err = f->RunAccessible(io)) return err;
    }
    return {};
  }
  FormModel model(fields_, options, options.renderer ? *options.renderer : DefaultRenderer());
  if (!model.Start()) return {};
  ProgramOptions po;
  po.input_fd = options.input_fd;
  po.output_fd = options.output_fd;
  po.screen = Screen::kInline;
  po.esc_timeout = options.esc_timeout;
  po.handle_signals = options.handle_signals;
  po.erase_on_exit = true;  // a form never stays on the screen, however it ends
  if (base::Error err = RunProgram(ctx, model, po)) return err;
  if (model.aborted()) return kUserAborted;
  return {};
}

base::Error RunField(const base::Context& ctx, Field& field, const FormOptions& options) {
  return Form({&field}).Run(ctx, options);
}

}  // namespace plovet::tui
