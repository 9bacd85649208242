// Colour encoding for each profile and the block layout of styles.
#include "lib/tui/style.h"

#include <algorithm>
#include <array>
#include <charconv>

#include <fmt/core.h>

#include "lib/tui/renderer.h"
#include "lib/tui/width.h"

namespace plovet::tui {
namespace {

// Turns text into styled terminal lines in two layers: colours become escape parameters, and
// styles lay out a block around the text. A colour is stored as given and only reduced to what the
// terminal can show when it is encoded, by the nearest match in RGB space. Style setters leave
// their object alone and return a changed copy, so calls chain and a base style can be shared.
// Rendering works from the inside out: wrapped and aligned text, padding, minimum height, border,
// then margins. Each painted piece ends with its own reset, so no colour leaks into its neighbour.
struct Rgb {
  int r = 0, g = 0, b = 0;
};

// The usual xterm values of the 16 ANSI colours.
constexpr std::array<Rgb, 16> kAnsiRgb = {{{0, 0, 0},
                                           {205, 0, 0},
                                           {0, 205, 0},
                                           {205, 205, 0},
                                           {0, 0, 238},
                                           {205, 0, 205},
                                           {0, 205, 205},
                                           {229, 229, 229},
                                           {127, 127, 127},
                                           {255, 0, 0},
                                           {0, 255, 0},
                                           {255, 255, 0},
                                           {92, 92, 255},
                                           {255, 0, 255},
                                           {0, 255, 255},
                                           {255, 255, 255}}};
// The six channel levels of the 256-colour cube; the first gap is 95 and the others 40, so a
// channel is matched by search, not by division.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};

// Entries 16 to 231 are a 6x6x6 cube with red as the highest digit: 208 gives 192, digits 5, 2, 0,
// so (255, 135, 0). From 232 on come 24 greys, 8 to 238 in steps of 10. `i` must be within 0 to
// 255.
Rgb IndexToRgb(int i) {
  if (i < 16) return kAnsiRgb[static_cast<std::size_t>(i)];
  if (i < 232) {
    const int c = i - 16;
    return {kCubeLevels[static_cast<std::size_t>(c / 36)],
            kCubeLevels[static_cast<std::size_t>((c / 6) % 6)],
            kCubeLevels[static_cast<std::size_t>(c % 6)]};
  }
  const int v = 8 + (i - 232) * 10;
  return {v, v, v};
}

// Squared distance orders colours the same as the real one without a root; the maximum, 3 * 255 *
// 255, fits an int.
int Distance(Rgb a, Rgb b) {
  const int dr = a.r - b.r;
  const int dg = a.g - b.g;
  const int db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

int NearestAnsi(Rgb c) {
  int best = 0;
  for (int i = 1; i < 16; ++i) {
    // Strictly less, so on a tie the lower index stays.
    if (Distance(c, kAnsiRgb[static_cast<std::size_t>(i)]) <
        Distance(c, kAnsiRgb[static_cast<std::size_t>(best)])) {
      best = i;
    }
  }
  return best;
}

// The cube digit whose level is closest to `v`; 115 lies 20 from both 95 and 135 and takes the
// lower, step 1.
int CubeStep(int v) {
  int best = 0;
  for (int i = 1; i < 6; ++i) {
    if (std::abs(v - kCubeLevels[static_cast<std::size_t>(i)]) <
        std::abs(v - kCubeLevels[static_cast<std::size_t>(best)])) {
      best = i;
    }
  }
  return best;
}

// Tries the best cube entry and the best grey and keeps the closer one. For (100, 100, 100) the
// cube offers 59 at level 95, distance 75, and the greys 241 at level 98, distance 12, so 241
// wins. A tie goes to the cube.
int NearestIndex(Rgb c) {
  const int ri = CubeStep(c.r);
  const int gi = CubeStep(c.g);
  const int bi = CubeStep(c.b);
  const int cube = 16 + 36 * ri + 6 * gi + bi;
  const int avg = (c.r + c.g + c.b) / 3;
  // Adding 5 rounds to the nearest grey instead of down; the clamp holds near-white averages,
  // where 255 would give step 25, to the last grey.
  const int grey_step = std::clamp((avg - 8 + 5) / 10, 0, 23);
  const int grey = 232 + grey_step;
  return Distance(c, IndexToRgb(cube)) <= Distance(c, IndexToRgb(grey)) ? cube : grey;
}

// Colours 0 to 7 and their bright versions 8 to 15 have separate code ranges: 1 is 31 as text and
// 41 as background, 9 is 91 and 101.
std::string AnsiSgr(int i, bool background) {
  const int base = background ? (i < 8 ? 40 : 100) : (i < 8 ? 30 : 90);
  return std::to_string(base + (i % 8));
}

// Returns a reference into `c`, which must outlive its use.
const Color& Pick(const AdaptiveColor& c, const Renderer& r) {
  return r.dark_background ? c.dark : c.light;
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out.append(s);
  return out;
}

}  // namespace

// Out-of-range numbers are clamped, not refused: -1 becomes 0 and 99 becomes 15.
Color Color::Ansi(int index) {
  Color c;
  c.kind_ = Kind::kAnsi;
  c.index_ = static_cast<std::uint8_t>(std::clamp(index, 0, 15));
  return c;
}

// Stays an indexed colour even below 16, so Index(4) is sent as 38;5;4 where Ansi(4) is sent as
// 34, unless the profile has only 16 colours.
Color Color::Index(int index) {
  Color c;
  c.kind_ = Kind::kIndex;
  c.index_ = static_cast<std::uint8_t>(std::clamp(index, 0, 255));
  return c;
}

Color Color::Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
  Color c;
  c.kind_ = Kind::kRgb;
  c.r_ = r, c.g_ = g, c.b_ = b;
  return c;
}

// Accepts "#rrggbb", "#rgb" or a decimal 0 to 255. Anything else gives a default Color, the same
// as empty text, so a caller cannot tell bad input from none.
Color Color::Parse(std::string_view text) {
  if (text.empty()) return {};
  if (text[0] == '#') {
    const std::string_view hex = text.substr(1);
    auto nibble = [](char ch) -> int {
      if (ch >= '0' && ch <= '9') return ch - '0';
      if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
      if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
      return -1;
    };
    // Checking all digits first lets the arithmetic below assume that no nibble is -1.
    for (char ch : hex) {
      if (nibble(ch) < 0) return {};
    }
    if (hex.size() == 6) {
      return Rgb(static_cast<std::uint8_t>(nibble(hex[0]) * 16 + nibble(hex[1])),
                 static_cast<std::uint8_t>(nibble(hex[2]) * 16 + nibble(hex[3])),
                 static_cast<std::uint8_t>(nibble(hex[4]) * 16 + nibble(hex[5])));
    }
    if (hex.size() == 3) {
      // Times 17 doubles a digit, as f becomes ff: "#f80" is (255, 136, 0).
      return Rgb(static_cast<std::uint8_t>(nibble(hex[0]) * 17),
                 static_cast<std::uint8_t>(nibble(hex[1]) * 17),
                 static_cast<std::uint8_t>(nibble(hex[2]) * 17));
    }
    return {};
  }
  int v = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  // Requiring the number to reach the end of the text refuses input such as "12px"; a value too
  // large for an int is caught by `ec`.
  if (ec != std::errc() || end != text.data() + text.size() || v < 0 || v > 255) return {};
  return v < 16 ? Ansi(v) : Index(v);
}

// Gives only the parameters, without the escape and the final "m", so that they can be joined with
// others in one sequence. Empty means that nothing is to be sent.
std::string Color::Sgr(ColorProfile profile, bool background) const {
  if (kind_ == Kind::kNone || profile == ColorProfile::kNone ||
      profile == ColorProfile::kMonochrome) {
    return "";
  }
  const std::string lead = background ? "48" : "38";
  switch (kind_) {
    case Kind::kAnsi:
      return AnsiSgr(index_, background);
    case Kind::kIndex:
      // Only the 16-colour profile needs a conversion; 24-bit terminals take palette indexes as
      // they are.
      if (profile == ColorProfile::kAnsi)
        return AnsiSgr(NearestAnsi(IndexToRgb(index_)), background);
      return fmt::format("{};5;{}", lead, index_);
    case Kind::kRgb: {
      // Qualified because inside Color the plain name Rgb is the factory function.
      const tui::Rgb rgb{r_, g_, b_};
      if (profile == ColorProfile::kAnsi) return AnsiSgr(NearestAnsi(rgb), background);
      if (profile == ColorProfile::kAnsi256) return fmt::format("{};5;{}", lead, NearestIndex(rgb));
      return fmt::format("{};2;{};{};{}", lead, r_, g_, b_);
    }
    case Kind::kNone:
      break;
  }
  return "";
}

// Both numbers become palette indexes, even those below 16.
AdaptiveColor Adaptive(int light, int dark) {
  return AdaptiveColor{Color::Index(light), Color::Index(dark)};
}

// The glyphs go by position, here and in the sets below: top, bottom, left, right, the four
// corners from top left to bottom right, then the junctions.
BorderSet NormalBorder() {
  return {"─", "─", "│", "│", "┌", "┐", "└", "┘", "├", "┤", "┼", "┬", "┴"};
}
BorderSet RoundedBorder() {
  return {"─", "─", "│", "│", "╭", "╮", "╰", "╯", "├", "┤", "┼", "┬", "┴"};
}
BorderSet ThickBorder() {
  return {"━", "━", "┃", "┃", "┏", "┓", "┗", "┛", "┣", "┫", "╋", "┳", "┻"};
}
BorderSet DoubleBorder() {
  return {"═", "═", "║", "║", "╔", "╗", "╚", "╝", "╠", "╣", "╬", "╦", "╩"};
}
// Blanks take the same room as lines, so switching to a visible border does not move the content.
BorderSet HiddenBorder() {
  return {" ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " ", " "};
}
BorderSet AsciiBorder() {
  return {"-", "-", "|", "|", "+", "+", "+", "+", "+", "+", "+", "+", "+"};
}

// One setter for all eight padding and margin sides: the member pointers choose the box and the
// side. Negative sizes become 0, which matters because Render converts them to unsigned string
// lengths.
Style Style::WithSide(Spacing Style::*box, int Spacing::*side, int n) const {
  Style s = *this;
  (s.*box).*side = std::max(0, n);
  return s;
}

Style Style::Foreground(AdaptiveColor c) const {
  return With(&Style::fg_, c);
}
Style Style::Background(AdaptiveColor c) const {
  return With(&Style::bg_, c);
}
Style Style::Bold() const {
  return With(&Style::bold_, true);
}
Style Style::Faint() const {
  return With(&Style::faint_, true);
}
Style Style::Italic() const {
  return With(&Style::italic_, true);
}
Style Style::Underline() const {
  return With(&Style::underline_, true);
}
Style Style::Reverse() const {
  return With(&Style::reverse_, true);
}
// Sides run clockwise from the top, and all four are replaced, including those set earlier.
Style Style::Padding(int top, int right, int bottom, int left) const {
  return PaddingTop(top).PaddingRight(right).PaddingBottom(bottom).PaddingLeft(left);
}
Style Style::PaddingTop(int n) const {
  return WithSide(&Style::padding_, &Spacing::top, n);
}
Style Style::PaddingRight(int n) const {
  return WithSide(&Style::padding_, &Spacing::right, n);
}
Style Style::PaddingBottom(int n) const {
  return WithSide(&Style::padding_, &Spacing::bottom, n);
}
Style Style::PaddingLeft(int n) const {
  return WithSide(&Style::padding_, &Spacing::left, n);
}
Style Style::Margin(int top, int right, int bottom, int left) const {
  return MarginTop(top).MarginRight(right).MarginBottom(bottom).MarginLeft(left);
}
Style Style::MarginTop(int n) const {
  return WithSide(&Style::margin_, &Spacing::top, n);
}
Style Style::MarginRight(int n) const {
  return WithSide(&Style::margin_, &Spacing::right, n);
}
Style Style::MarginBottom(int n) const {
  return WithSide(&Style::margin_, &Spacing::bottom, n);
}
Style Style::MarginLeft(int n) const {
  return WithSide(&Style::margin_, &Spacing::left, n);
}
Style Style::Border(const BorderSet& border, Sides sides) const {
  Style s = With(&Style::border_, border);
  // Render and HorizontalFrame go by this flag, not by the glyphs.
  s.has_border_ = true;
  s.border_sides_ = sides;
  return s;
}
Style Style::BorderForeground(AdaptiveColor c) const {
  return With(&Style::border_fg_, c);
}
// The width includes left and right padding but not border or margin; 0 lets the widest line
// decide.
Style Style::Width(int cells) const {
  return With(&Style::width_, std::max(0, cells));
}
// A minimum, not a limit: Render adds blank rows at the bottom and never cuts. Vertical padding
// counts towards it, the border does not.
Style Style::Height(int lines) const {
  return With(&Style::height_, std::max(0, lines));
}
Style Style::AlignHorizontal(Align a) const {
  return With(&Style::align_, a);
}

// Cells that padding and border take from a line; margins are not included. One cell of padding on
// both sides inside a full single-line border makes 4. Glyphs are measured in cells because "│" is
// several bytes long.
int Style::HorizontalFrame() const {
  int n = padding_.left + padding_.right;
  if (has_border_) {
    if (border_sides_.left) n += StringWidth(border_.left);
    if (border_sides_.right) n += StringWidth(border_.right);
  }
  return n;
}

// Joins attributes and colours into one sequence: bold with Ansi(1) text gives "\x1b[1;31m". On a
// monochrome profile the colours drop out but the attributes remain.
std::string Style::Prefix(const Renderer& renderer) const {
  if (renderer.profile == ColorProfile::kNone) return "";
  std::string params;
  auto add = [&params](std::string_view p) {
    // An empty parameter would be read as 0, a reset that cancels the attributes before it.
    if (p.empty()) return;
    if (!params.empty()) params += ';';
    params.append(p);
  };
  if (bold_) add("1");
  if (faint_) add("2");
  if (italic_) add("3");
  if (underline_) add("4");
  if (reverse_) add("7");
  add(Pick(fg_, renderer).Sgr(renderer.profile, false));
  add(Pick(bg_, renderer).Sgr(renderer.profile, true));
  if (params.empty()) return "";
  return "\x1b[" + params + "m";
}

// Leaves out attributes such as underline and reverse, which would otherwise show on blank cells.
std::string Style::WhitespacePrefix(const Renderer& renderer) const {
  if (renderer.profile == ColorProfile::kNone) return "";
  const std::string bg = Pick(bg_, renderer).Sgr(renderer.profile, true);
  if (bg.empty()) return "";
  return "\x1b[" + bg + "m";
}

// One line of text aligned to `width` cells and styled; alignment blanks carry only the
// background.
std::string Style::StyleLine(std::string_view line, int width, const Renderer& renderer) const {
  const std::string prefix = Prefix(renderer);
  const std::string ws_prefix = WhitespacePrefix(renderer);
  auto blanks = [&](int n) -> std::string {
    if (n <= 0) return "";
    std::string b(static_cast<std::size_t>(n), ' ');
    if (ws_prefix.empty()) return b;
    return ws_prefix + b + std::string(kReset);
  };
  std::string text(line);
  // An empty line gets no codes, since there is nothing to paint.
  if (!prefix.empty() && !text.empty()) text = prefix + text + std::string(kReset);
  // Measured on the bare line, before the escape codes are added.
  const int gap = std::max(0, width - StringWidth(line));
  switch (align_) {
    case Align::kLeft:
      return text + blanks(gap);
    case Align::kRight:
      return blanks(gap) + text;
    case Align::kCenter:
      // An odd gap puts the extra blank on the right: 5 splits into 2 and 3.
      return blanks(gap / 2) + text + blanks(gap - gap / 2);
  }
  return text;
}

// Puts the border around a block of lines `block_width` cells wide.
void Style::AddBorder(std::vector<std::string>& block, int block_width,
                      const Renderer& renderer) const {
  const std::string bfg = Pick(border_fg_, renderer).Sgr(renderer.profile, false);
  auto paint = [&](const std::string& s) {
    if (bfg.empty() || s.empty()) return s;
    return "\x1b[" + bfg + "m" + s + std::string(kReset);
  };
  const Sides& sd = border_sides_;
  // A corner appears only when its side is drawn, which keeps the top and bottom rows in line with
  // the body rows.
  auto edge = [&](const std::string& left, const std::string& fill, const std::string& right) {
    std::string line;
    if (sd.left) line += left;
    // A fill may be wider than one cell: 10 cells take five copies of a 2-cell glyph. The minimum
    // of 1 prevents division by zero when a fill measures 0.
    const int w = std::max(1, StringWidth(fill));
    line += Repeat(fill, block_width / w);
    if (sd.right) line += right;
    return paint(line);
  };
  std::vector<std::string> framed;
  framed.reserve(block.size() + 2);
  if (sd.top && !border_.top.empty()) {
    framed.push_back(edge(border_.top_left, border_.top, border_.top_right));
  }
  for (std::string& l : block) {
    std::string line;
    if (sd.left) line += paint(border_.left);
    // The line is added unpainted, because it already carries its own codes and resets.
    line += l;
    if (sd.right) line += paint(border_.right);
    framed.push_back(std::move(line));
  }
  if (sd.bottom && !border_.bottom.empty()) {
    framed.push_back(edge(border_.bottom_left, border_.bottom, border_.bottom_right));
  }
  block = std::move(framed);
}

std::string Style::Render(std::string_view text) const {
  return Render(text, DefaultRenderer());
}

std::string Style::Render(std::string_view text, const Renderer& renderer) const {
  std::string normalised;
  normalised.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Drops the carriage return of a "\r\n" pair; a lone one is kept.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\t') {
      // A tab's width depends on its column, so fixed blanks keep the measured width true.
      normalised += "    ";
      continue;
    }
    normalised += text[i];
  }
  // Width 20 with padding 2 and 2 leaves 16 cells for text. Padding that uses up the whole width
  // still leaves 1, making the block wider than asked. Here 0 means that no width was set.
  const int inner_width = width_ > 0 ? std::max(1, width_ - padding_.left - padding_.right) : 0;
  std::vector<std::string> lines = Wrap(normalised, inner_width);

  int content_width = inner_width;
  if (content_width == 0) {
    // Without a set width the widest line decides, and StyleLine fills the shorter ones up to it.
    for (const std::string& l : lines)
      content_width = std::max(content_width, StringWidth(l));
  }
  const std::string ws_prefix = WhitespacePrefix(renderer);
  auto blanks = [&](int n) -> std::string {
    if (n <= 0) return "";
    std::string b(static_cast<std::size_t>(n), ' ');
    if (ws_prefix.empty()) return b;
    return ws_prefix + b + std::string(kReset);
  };

  // Text and padding.
  const int block_width = content_width + padding_.left + padding_.right;
  std::vector<std::string> block;
  for (int i = 0; i < padding_.top; ++i)
    block.push_back(blanks(block_width));
  for (const std::string& l : lines) {
    block.push_back(blanks(padding_.left) + StyleLine(l, content_width, renderer) +
                    blanks(padding_.right));
  }
  for (int i = 0; i < padding_.bottom; ++i)
    block.push_back(blanks(block_width));
  // Runs before the border is added, so the filler rows end up inside the frame.
  while (static_cast<int>(block.size()) < height_)
    block.push_back(blanks(block_width));

  if (has_border_) AddBorder(block, block_width, renderer);

  // Margins: plain blanks.
  if (margin_.left > 0 || margin_.right > 0) {
    // Added outside the border and without the background colour, unlike padding.
    const std::string ml(static_cast<std::size_t>(margin_.left), ' ');
    const std::string mr(static_cast<std::size_t>(margin_.right), ' ');
    for (std::string& l : block)
      l = ml + l + mr;
  }
  std::string out;
  for (int i = 0; i < margin_.top; ++i)
    out += "\n";
  for (std::size_t i = 0; i < block.size(); ++i) {
    // Breaks go between lines only, so a block without a bottom margin does not end in a newline.
    if (i > 0) out += "\n";
    out += block[i];
  }
  for (int i = 0; i < margin_.bottom; ++i)
    out += "\n";
  return out;
}

}  // namespace plovet::tui
