// Styled terminal text: colours (16, 256 and 24-bit, adaptive light/dark pairs), attributes,
// padding, margins, borders, width and alignment, rendered for a colour profile.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace plovet::tui {

/// What a terminal can show. kNone renders plain text (no escapes at all: output that is not a
/// terminal); kMonochrome keeps attributes such as bold and reverse but no colours (a terminal
/// with NO_COLOR); the others show 16, 256 or 2^24 colours.
enum class ColorProfile { kNone, kMonochrome, kAnsi, kAnsi256, kTrueColor };

/// A terminal colour: none (the default), one of the 16 ANSI colours, an index of the 256-colour
/// palette or a 24-bit RGB value. Colours the profile cannot show are mapped to the nearest one
/// it can.
class Color {
 public:
  Color() = default;
  /// One of the 16 ANSI colours, 0 to 15 (clamped).
  static Color Ansi(int index);
  /// A 256-colour palette index, 0 to 255 (clamped); 0 to 15 are the ANSI colours.
  static Color Index(int index);
  static Color Rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b);
  /// "196" (a palette index) or "#rrggbb" / "#rgb"; anything else gives no colour.
  static Color Parse(std::string_view text);

  [[nodiscard]] bool empty() const { return kind_ == Kind::kNone; }
  /// The SGR parameters that select this colour under `profile` ("38;5;82", "91", "48;2;1;2;3"),
  /// empty when there is no colour or the profile shows none.
  [[nodiscard]] std::string Sgr(ColorProfile profile, bool background) const;

  friend bool operator==(const Color&, const Color&) = default;

 private:
  enum class Kind { kNone, kAnsi, kIndex, kRgb };
  Kind kind_ = Kind::kNone;
  std::uint8_t index_ = 0;
  std::uint8_t r_ = 0, g_ = 0, b_ = 0;
};

/// A colour pair: `light` on a light terminal background, `dark` on a dark one.
struct AdaptiveColor {
  Color light{};
  Color dark{};
  friend bool operator==(const AdaptiveColor&, const AdaptiveColor&) = default;
};
/// The adaptive pair of two 256-colour palette indices.
AdaptiveColor Adaptive(int light, int dark);

/// Where styles are rendered: the colour profile and the terminal background.
struct Renderer {
  ColorProfile profile = ColorProfile::kNone;
  bool dark_background = true;
};

/// Characters of a box border. Empty strings draw nothing on that side.
struct BorderSet {
  std::string top{};
  std::string bottom{};
  std::string left{};
  std::string right{};
  std::string top_left{};
  std::string top_right{};
  std::string bottom_left{};
  std::string bottom_right{};
  // Joins used by tables: where a horizontal rule meets the left and right edges and the
  // column lines, and where the column lines meet the top and bottom edges.
  std::string middle_left{};
  std::string middle_right{};
  std::string middle{};
  std::string middle_top{};
  std::string middle_bottom{};
};
BorderSet NormalBorder();   // ┌─┐ │ └─┘
BorderSet RoundedBorder();  // ╭─╮ │ ╰─╯
BorderSet ThickBorder();    // ┏━┓ ┃ ┗━┛
BorderSet DoubleBorder();   // ╔═╗ ║ ╚═╝
BorderSet HiddenBorder();   // blanks
BorderSet AsciiBorder();    // +-+ | +-+

/// Which sides of a border are drawn.
struct Sides {
  bool top = true;
  bool right = true;
  bool bottom = true;
  bool left = true;
};

enum class Align { kLeft, kCenter, kRight };

struct Spacing {
  int top = 0;
  int right = 0;
  int bottom = 0;
  int left = 0;
};

/// An immutable text style. Builders return a changed copy, so styles are built once and shared
/// freely between threads:
///   const Style kKey = Style().Foreground(Adaptive(240, 245)).Width(14);
///
/// Rendering, in order: the text is split at line feeds and, with a width, word-wrapped to the
/// width less the horizontal padding; each line is aligned to the block width (blanks added),
/// colours and attributes are applied line by line (the blanks of alignment and padding carry
/// only the background), then padding, border and margins are added around the block.
class Style {
 public:
  Style Foreground(Color c) const { return Foreground(AdaptiveColor{c, c}); }
  Style Foreground(AdaptiveColor c) const;
  Style Background(Color c) const { return Background(AdaptiveColor{c, c}); }
  Style Background(AdaptiveColor c) const;
  Style Bold() const;
  Style Faint() const;
  Style Italic() const;
  Style Underline() const;
  Style Reverse() const;

  Style Padding(int all) const { return Padding(all, all, all, all); }
  Style Padding(int vertical, int horizontal) const {
    return Padding(vertical, horizontal, vertical, horizontal);
  }
  Style Padding(int top, int right, int bottom, int left) const;
  Style PaddingTop(int n) const;
  Style PaddingRight(int n) const;
  Style PaddingBottom(int n) const;
  Style PaddingLeft(int n) const;
  Style Margin(int top, int right, int bottom, int left) const;
  Style MarginTop(int n) const;
  Style MarginRight(int n) const;
  Style MarginBottom(int n) const;
  Style MarginLeft(int n) const;

  /// A border on the given sides (all four by default).
  Style Border(const BorderSet& border, Sides sides = {}) const;
  Style BorderForeground(AdaptiveColor c) const;
  Style BorderForeground(Color c) const { return BorderForeground(AdaptiveColor{c, c}); }

  /// The block width in cells: text plus padding, without border and margins. 0 = as wide as
  /// the widest line.
  Style Width(int cells) const;
  /// The minimum number of lines of text plus vertical padding. 0 = as many as the text has.
  Style Height(int lines) const;
  Style AlignHorizontal(Align a) const;

  /// Renders with the process's default renderer (see DefaultRenderer in renderer.h).
  [[nodiscard]] std::string Render(std::string_view text) const;
  [[nodiscard]] std::string Render(std::string_view text, const Renderer& renderer) const;

  /// The SGR sequence that starts this style's text ("\x1b[1;38;5;82m"), empty for a plain
  /// style or a profile without colour.
  [[nodiscard]] std::string Prefix(const Renderer& renderer) const;

  [[nodiscard]] int GetWidth() const { return width_; }
  [[nodiscard]] Spacing GetPadding() const { return padding_; }
  /// Cells taken left and right by padding and border.
  [[nodiscard]] int HorizontalFrame() const;

 private:
  // A copy with one field changed; the builders are all of this form.
  template <class T>
  [[nodiscard]] Style With(T Style::*field, T value) const {
    Style s = *this;
    s.*field = std::move(value);
    return s;
  }
  // A copy with one side of the padding or margin changed (negative counts as 0).
  [[nodiscard]] Style WithSide(Spacing Style::*box, int Spacing::*side, int n) const;
  void AddBorder(std::vector<std::string>& block, int block_width, const Renderer& renderer) const;
  std::string WhitespacePrefix(const Renderer& renderer) const;
  std::string StyleLine(std::string_view line, int width, const Renderer& renderer) const;

  AdaptiveColor fg_{};
  AdaptiveColor bg_{};
  bool bold_ = false;
  bool faint_ = false;
  bool italic_ = false;
  bool underline_ = false;
  bool reverse_ = false;
  Spacing padding_{};
  Spacing margin_{};
  bool has_border_ = false;
  BorderSet border_{};
  Sides border_sides_{};
  AdaptiveColor border_fg_{};
  int width_ = 0;
  int height_ = 0;
  Align align_ = Align::kLeft;
};

/// The SGR reset.
inline constexpr std::string_view kReset = "\x1b[0m";

}  // namespace plovet::tui
