// Table layout: borders, header rule, cell styles and fitting to a width.
#include "lib/tui/table.h"

#include <gtest/gtest.h>

namespace plovet::tui {
namespace {

constexpr Renderer kPlainTable{ColorProfile::kNone, true};
constexpr Renderer kDark256Table{ColorProfile::kAnsi256, true};

TEST(Table, DrawsAFullBorderWithHeaderRule) {
  Table t;
  t.Headers({"NAME", "STATUS"}).Row({"alpha", "running"}).Row({"b", "日本"});
  EXPECT_EQ(t.Render(kPlainTable),
            "╭─────┬───────╮\n"
            "│NAME │STATUS │\n"
            "├─────┼───────┤\n"
            "│alpha│running│\n"
            "│b    │日本   │\n"
            "╰─────┴───────╯");
  t.BorderRow(true).Border(NormalBorder());
  EXPECT_EQ(t.Render(kPlainTable),
            "┌─────┬───────┐\n"
            "│NAME │STATUS │\n"
            "├─────┼───────┤\n"
            "│alpha│running│\n"
            "├─────┼───────┤\n"
            "│b    │日本   │\n"
            "└─────┴───────┘");
}

TEST(Table, ShowsControlCharactersOfCells) {
  Table t;
  t.Headers({"NAME\x1b]0;t\x07"}).Row({"a\x1b[2Jb"}).Rows({{"\x1b[92mok\x1b[0m"}});
  EXPECT_EQ(t.Render(kPlainTable),
            "╭──────────────╮\n"
            "│NAME\\x1b]0;t\\a│\n"
            "├──────────────┤\n"
            "│a\\x1b[2Jb     │\n"
            "│\x1b[92mok\x1b[0m            │\n"
            "╰──────────────╯");
}

TEST(Table, DrawsOnlyTheHeaderRuleWithStyledPaddedCells) {
  // Only the top character set, outer edges and column lines off: a rule under the header.
  Table t;
  t.Border(BorderSet{.top = "─"})
      .BorderTop(false)
      .BorderBottom(false)
      .BorderLeft(false)
      .BorderRight(false)
      .BorderColumn(false)
      .Headers({"ID", "Cmd"})
      .Row({"s1", "bash"})
      .Row({"s22", "vim"})
      .Styles([](int row, int col) {
        Style s = Style().PaddingRight(2);
        if (row == Table::kHeaderRow) return s.Bold();
        if (row == 1 && col == 1) return s.Foreground(Color::Index(82));
        return s;
      });
  EXPECT_EQ(t.Render(kPlainTable),
            "ID   Cmd   \n"
            "───────────\n"
            "s1   bash  \n"
            "s22  vim   ");
  EXPECT_EQ(t.Render(kDark256Table),
            "\x1b[1mID\x1b[0m   \x1b[1mCmd\x1b[0m   \n"
            "───────────\n"
            "s1   bash  \n"
            "s22  \x1b[38;5;82mvim\x1b[0m   ");
}

TEST(Table, FitsColumnsToTheWidth) {
  Table t;
  t.Headers({"A", "B"}).Row({"one two three", "x"});
  // Wider than needed: the spare cells are spread over the columns, the first ones first.
  EXPECT_EQ(t.Width(20).Render(kPlainTable),
            "╭───────────────┬──╮\n"
            "│A              │B │\n"
            "├───────────────┼──┤\n"
            "│one two three  │x │\n"
            "╰───────────────┴──╯");
  // Narrower: the widest column shrinks and its cell wraps.
  EXPECT_EQ(t.Width(12).Render(kPlainTable),
            "╭────────┬─╮\n"
            "│A       │B│\n"
            "├────────┼─┤\n"
            "│one two │x│\n"
            "│three   │ │\n"
            "╰────────┴─╯");
  // Without wrapping the cell is cut.
  EXPECT_EQ(t.WrapCells(false).Render(kPlainTable),
            "╭────────┬─╮\n"
            "│A       │B│\n"
            "├────────┼─┤\n"
            "│one two…│x│\n"
            "╰────────┴─╯");
  EXPECT_EQ(Table().Render(kPlainTable), "");
}

TEST(Table, FixedColumnsKeepTheirWidthAndTheRestShareTheWidth) {
  Table t;
  t.Border(NormalBorder()).Headers({"A", "B", "C"}).Row({"x", "y", "z"});
  t.ColumnWidth(1, 6).ColumnWidth(2, 4).Width(30);
  const std::string out = t.Render(Renderer{});
  EXPECT_EQ(out.substr(0, out.find('\n')), "┌────────────────┬──────┬────┐");
}

}  // namespace
}  // namespace plovet::tui
