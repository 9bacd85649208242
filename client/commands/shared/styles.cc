// The session styles, built once at start-up and never changed.
#include "client/commands/shared/styles.h"

namespace plovet::commands {
namespace {

struct Styles {
  tui::Style help = tui::Style().Foreground(tui::Color::Ansi(241)).MarginTop(1);
  tui::Style selected =
      tui::Style().Foreground(tui::Color::Ansi(230)).Background(tui::Color::Ansi(62)).Bold();
  tui::Style cell = tui::Style().Foreground(tui::Color::Ansi(252));
  tui::Style active = tui::Style().Foreground(tui::Color::Ansi(82)).Bold();
  tui::Style idle = tui::Style().Foreground(tui::Color::Ansi(246));
};

const Styles& S() {
  static const auto* styles = new Styles();
  return *styles;
}

}  // namespace

const tui::Style& SessionHelpStyle() {
  return S().help;
}
const tui::Style& SessionSelectedStyle() {
  return S().selected;
}
const tui::Style& SessionCellStyle() {
  return S().cell;
}
const tui::Style& SessionActiveStyle() {
  return S().active;
}
const tui::Style& SessionIdleStyle() {
  return S().idle;
}

}  // namespace plovet::commands
