// Table layout and rendering.
#include "lib/tui/table.h"

#include <algorithm>
#include <numeric>

#include "lib/tui/renderer.h"
#include "lib/tui/visible.h"
#include "lib/tui/width.h"

namespace plovet::tui {
namespace {

std::string RepeatText(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i)
    out.append(s);
  return out;
}

// Cells hold outside text (names, messages from the service): their controls are shown.
void MakeVisible(std::vector<std::string>& cells, bool keep_links = false) {
  for (std::string& c : cells)
    c = keep_links ? VisibleControlsKeepLinks(c) : VisibleControls(c);
}

}  // namespace

Table& Table::Headers(std::vector<std::string> headers) {
  headers_ = std::move(headers);
  MakeVisible(headers_);
  return *this;
}
Table& Table::Row(std::vector<std::string> cells) {
  MakeVisible(cells, keep_links_);
  rows_.push_back(std::move(cells));
  return *this;
}
Table& Table::Rows(std::vector<std::vector<std::string>> rows) {
  for (auto& r : rows)
    Row(std::move(r));
  return *this;
}
Table& Table::Border(BorderSet border) {
  border_ = std::move(border);
  return *this;
}
Table& Table::BorderStyle(Style style) {
  border_style_ = std::move(style);
  return *this;
}
Table& Table::BorderTop(bool on) {
  top_ = on;
  return *this;
}
Table& Table::BorderBottom(bool on) {
  bottom_ = on;
  return *this;
}
Table& Table::BorderLeft(bool on) {
  left_ = on;
  return *this;
}
Table& Table::BorderRight(bool on) {
  right_ = on;
  return *this;
}
Table& Table::BorderHeader(bool on) {
  header_line_ = on;
  return *this;
}
Table& Table::BorderColumn(bool on) {
  column_lines_ = on;
  return *this;
}
Table& Table::BorderRow(bool on) {
  row_lines_ = on;
  return *this;
}
Table& Table::Styles(StyleFunc f) {
  style_ = std::move(f);
  return *this;
}
Table& Table::Width(int cells) {
  width_ = std::max(0, cells);
  return *this;
}
Table& Table::WrapCells(bool on) {
  wrap_ = on;
  return *this;
}
Table& Table::ColumnWidth(int col, int cells) {
  fixed_widths_.emplace_back(col, std::max(1, cells));
  return *this;
}
Table& Table::KeepHyperlinks(bool on) {
  keep_links_ = on;
  return *this;
}

std::string Table::Render() const {
  return Render(DefaultRenderer());
}

std::string Table::CellText(int row, std::size_t col) const {
  if (row == kHeaderRow) return col < headers_.size() ? headers_[col] : "";
  const auto& r = rows_[static_cast<std::size_t>(row)];
  return col < r.size() ? r[col] : "";
}

Style Table::CellStyle(int row, std::size_t col) const {
  return style_ ? style_(row, static_cast<int>(col)) : Style();
}

std::vector<int> Table::ColumnWidths(std::size_t ncols) const {
  const int first_row = headers_.empty() ? 0 : kHeaderRow;
  const int nrows = static_cast<int>(rows_.size());
  std::vector<int> widths(ncols, 0);
  for (int row = first_row; row < nrows; ++row) {
    for (std::size_t c = 0; c < ncols; ++c) {
      widths[c] =
          std::max(widths[c], StringWidth(CellText(row, c)) + CellStyle(row, c).HorizontalFrame());
    }
  }
  std::vector<bool> fixed(ncols, false);
  int fixed_total = 0;
  for (const auto& [col, cells] : fixed_widths_) {
    if (col < 0 || static_cast<std::size_t>(col) >= ncols) continue;
    const auto c = static_cast<std::size_t>(col);
    widths[c] = cells;
    fixed[c] = true;
  }
  for (std::size_t c = 0; c < ncols; ++c) {
    if (fixed[c]) fixed_total += widths[c];
  }
  if (width_ <= 0) return widths;
  std::vector<std::size_t> free;
  for (std::size_t c = 0; c < ncols; ++c) {
    if (!fixed[c]) free.push_back(c);
  }
  if (free.empty()) return widths;
  const int vline = StringWidth(border_.left);
  const int frame = (left_ ? vline : 0) + (right_ ? StringWidth(border_.right) : 0) +
                    (column_lines_ ? static_cast<int>(ncols - 1) * vline : 0);
  const int n = static_cast<int>(free.size());
  const int target = std::max(n, width_ - frame - fixed_total);
  int total = 0;
  for (std::size_t c : free)
    total += widths[c];
  if (total < target) {
    // Spread the spare cells evenly, the first columns getting the remainder.
    const int spare = target - total;
    for (int i = 0; i < n; ++i) {
      widths[free[static_cast<std::size_t>(i)]] += spare / n + (i < spare % n ? 1 : 0);
    }
  }
  while (total > target) {
    std::size_t widest = free[0];
    for (std::size_t c : free) {
      if (widths[c] > widths[widest]) widest = c;
    }
    if (widths[widest] <= 1) break;
    --widths[widest];
    --total;
  }
  return widths;
}

std::string Table::Render(const Renderer& renderer) const {
  std::size_t ncols = headers_.size();
  for (const auto& r : rows_)
    ncols = std::max(ncols, r.size());
  if (ncols == 0) return "";
  const int nrows = static_cast<int>(rows_.size());
  const int first_row = headers_.empty() ? 0 : kHeaderRow;
  const std::vector<int> widths = ColumnWidths(ncols);

  auto paint = [&](const std::string& s) {
    return s.empty() ? s : border_style_.Render(s, renderer);
  };
  auto rule = [&](const std::string& left, const std::string& fill, const std::string& mid,
                  const std::string& right) {
    std::string line;
    if (left_) line += left;
    for (std::size_t c = 0; c < ncols; ++c) {
      if (c > 0 && column_lines_) line += mid;
      line += RepeatText(fill, widths[c] / std::max(1, StringWidth(fill)));
    }
    if (right_) line += right;
    return paint(line);
  };

  std::vector<std::string> out;
  if (top_ && !border_.top.empty()) {
    out.push_back(rule(border_.top_left, border_.top, border_.middle_top, border_.top_right));
  }
  for (int row = first_row; row < nrows; ++row) {
    std::vector<std::vector<std::string>> blocks(ncols);
    std::size_t height = 1;
    for (std::size_t c = 0; c < ncols; ++c) {
      const Style st = CellStyle(row, c).Width(widths[c]);
      std::string text = CellText(row, c);
      if (!wrap_) {
        const int room = std::max(1, widths[c] - st.HorizontalFrame());
        std::string first_line = SplitLines(text)[0];
        text = Truncate(first_line, room, "…");
      }
      blocks[c] = SplitLines(st.Render(text, renderer));
      height = std::max(height, blocks[c].size());
    }
    for (std::size_t l = 0; l < height; ++l) {
      std::string line;
      if (left_) line += paint(border_.left);
      for (std::size_t c = 0; c < ncols; ++c) {
        if (c > 0 && column_lines_) line += paint(border_.left);
        if (l < blocks[c].size()) {
          line += blocks[c][l];
          line += std::string(
              static_cast<std::size_t>(std::max(0, widths[c] - StringWidth(blocks[c][l]))), ' ');
        } else {
          line += std::string(static_cast<std::size_t>(widths[c]), ' ');
        }
      }
      if (right_) line += paint(border_.right);
      out.push_back(std::move(line));
    }
    const bool last = row == nrows - 1;
    const bool rule_below = row == kHeaderRow ? header_line_ : (!last && row_lines_);
    if (rule_below && !border_.top.empty()) {
      out.push_back(rule(border_.middle_left, border_.top, border_.middle, border_.middle_right));
    }
  }
  if (bottom_ && !border_.bottom.empty()) {
    out.push_back(
        rule(border_.bottom_left, border_.bottom, border_.middle_bottom, border_.bottom_right));
  }
  std::string s;
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (i > 0) s += "\n";
    s += out[i];
  }
  return s;
}

}  // namespace plovet::tui
