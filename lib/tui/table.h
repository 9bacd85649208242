// Text tables: headers, rows, a border with switchable lines, a style per cell, and a width
// that columns are fitted to.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "lib/tui/style.h"

namespace plovet::tui {

/// A table rendered to text. Column widths are the widest cell of each column (cell style
/// padding included); with a width set, columns grow evenly to fill it or the widest shrink
/// until the table fits, and cells wrap (or are cut, without wrapping) to their column.
class Table {
 public:
  /// The row index the style function receives for header cells.
  static constexpr int kHeaderRow = -1;
  using StyleFunc = std::function<Style(int row, int col)>;

  Table& Headers(std::vector<std::string> headers);
  Table& Row(std::vector<std::string> cells);
  Table& Rows(std::vector<std::vector<std::string>> rows);
  Table& Border(BorderSet border);
  Table& BorderStyle(Style style);
  /// Which lines are drawn. Outer edges, the rule under the header, lines between columns and
  /// between rows; all but the row lines are on by default.
  Table& BorderTop(bool on);
  Table& BorderBottom(bool on);
  Table& BorderLeft(bool on);
  Table& BorderRight(bool on);
  Table& BorderHeader(bool on);
  Table& BorderColumn(bool on);
  Table& BorderRow(bool on);
  /// Style of each cell; its foreground, attributes and padding apply, its width is replaced by
  /// the column's.
  Table& Styles(StyleFunc f);
  /// The total width in cells, borders included; 0 = natural width.
  Table& Width(int cells);
  /// Wrap cell text to the column (default) or cut it with "…".
  Table& WrapCells(bool on);
  /// Gives column `col` exactly `cells` cells (cell padding included); with a table width the
  /// other columns share what is left.
  Table& ColumnWidth(int col, int cells);
  /// Cells added from now on keep well-formed OSC 8 hyperlinks (see VisibleControlsKeepLinks);
  /// every other control is still shown. For links this program built from cleaned parts.
  Table& KeepHyperlinks(bool on);

  [[nodiscard]] std::string Render() const;
  [[nodiscard]] std::string Render(const Renderer& renderer) const;

 private:
  [[nodiscard]] std::string CellText(int row, std::size_t col) const;
  [[nodiscard]] Style CellStyle(int row, std::size_t col) const;
  /// Each column's width: its widest cell, then fitted to the table width.
  [[nodiscard]] std::vector<int> ColumnWidths(std::size_t ncols) const;

  std::vector<std::string> headers_;
  std::vector<std::vector<std::string>> rows_;
  BorderSet border_ = RoundedBorder();
  Style border_style_;
  bool top_ = true;
  bool bottom_ = true;
  bool left_ = true;
  bool right_ = true;
  bool header_line_ = true;
  bool column_lines_ = true;
  bool row_lines_ = false;
  StyleFunc style_;
  int width_ = 0;
  bool wrap_ = true;
  std::vector<std::pair<int, int>> fixed_widths_;
  bool keep_links_ = false;
};

}  // namespace plovet::tui
