// A two-field form on the real terminal, for the tmux screen test: prints what was answered
// and whether the terminal settings came back unchanged.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "lib/tui/form.h"

int main() {
  using namespace plovet;
  termios before{};
  ::tcgetattr(STDIN_FILENO, &before);
  tui::Input name;
  name.Title("Name your thing").Placeholder("swift-amber-owl");
  tui::Confirm sure;
  sure.Title("Create it?").Affirmative("Yes, create").Negative("No");
  const base::Error err = tui::Form({&name, &sure}).Run({}, {});
  termios after{};
  ::tcgetattr(STDIN_FILENO, &after);
  const bool restored = before.c_iflag == after.c_iflag && before.c_oflag == after.c_oflag &&
                        before.c_lflag == after.c_lflag && before.c_cflag == after.c_cflag &&
                        std::memcmp(before.c_cc, after.c_cc, sizeof before.c_cc) == 0;
  std::printf("result: name=%s confirm=%s err=%s restored=%s\n", name.GetValue().c_str(),
              sure.GetValue() ? "yes" : "no", err.Message().c_str(), restored ? "yes" : "no");
  return err ? 1 : 0;
}
