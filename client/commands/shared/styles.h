// The styles of the session list and session selector (256-colour palette indices).
#pragma once

#include "lib/tui/style.h"

namespace plovet::commands {

/// Grey 241 with one blank line above: the key-help line under the selector.
const tui::Style& SessionHelpStyle();
/// Pale yellow 230 on slate blue 62, bold: the selected row.
const tui::Style& SessionSelectedStyle();
/// Light grey 252: ordinary cells, also in the non-interactive list.
const tui::Style& SessionCellStyle();
/// Bright green 82, bold: the status cell of an active session.
const tui::Style& SessionActiveStyle();
/// Grey 246: the status cell of an idle session.
const tui::Style& SessionIdleStyle();

}  // namespace plovet::commands
