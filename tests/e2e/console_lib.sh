# tests/e2e/console_lib.sh: what the console tests share. A stand-in with a plovet "box", whose
# own console program starts a login shell, and `plovet console` in a tmux pane of its own
# server, with the terminal's settings recorded before and after.
#
#   source "$(dirname "$0")/console_lib.sh"   # after lib.sh
#   console_setup                              # stand-in, token, plovet box
#   run_console [plovet flags...]              # starts `plovet console -s box` in a new pane
#   wait_screen TEXT; type_line TEXT; finish_console STATUS

api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
admin() { curl -sS -H "X-Stand-In-Secret: $(cat "$WORK/admin-secret")" "$@"; }

# What the login shell of plovet box shows when it waits for a command (the host name is the
# plovet's, the working directory its home).
PROMPT='@box:~'

console_setup() {
  start_fake --run-commands --admin-secret-file "$WORK/admin-secret"
  use_token
  create_plovet box
  BOX_DIR=$(plovet_dir box)
  [ -x "$BOX_DIR/.plovet/bin/plovet-console" ] || fail "the plovet has no console program"
}

# Servers are named after the test's own temporary folder, never its process ID: IDs come
# round quickly on a busy machine, and a name made from one can meet an earlier test's server.
runs=0
sock="${WORK##*/}-$runs"
tmx() { tmux -L "$sock" -f /dev/null "$@"; }
stop_tmux() { tmx kill-server 2>/dev/null || true; }
trap 'stop_tmux; e2e_cleanup' EXIT
screen() { tmx capture-pane -p -t t; }
screen_has() { screen | grep -qF -- "$1"; }
# wait_screen TEXT: waits for TEXT to show in the pane.
wait_screen() {
  eventually screen_has "$1" || fail "\"$1\" not shown; screen: $(screen)"
}
# type_line TEXT: types TEXT and Enter.
type_line() { tmx send-keys -t t -l -- "$1"; tmx send-keys -t t Enter; }
pane_title() { tmx display -p -t t '#{pane_title}'; }

# run_console [flags...]: `plovet --debug=$WORK/debug.log console -s box FLAGS` in a new pane of
# a new server; the wrapper records `stty -g` before and after, and the exit status, and keeps
# the pane (and so its server) until the test ends, however long that takes.
run_console() {
  rm -f "$WORK/before" "$WORK/after" "$WORK/status" "$WORK/debug.log"
  {
    printf 'export PLOVET_URL=%q PLOVET_TOKEN=%q HOME=%q TERM=xterm-256color PATH=%q SHELL=/bin/bash\n' \
      "$PLOVET_URL" "$PLOVET_TOKEN" "$HOME" "$PATH"
    printf 'stty -g >%q\n' "$WORK/before"
    printf '%q --debug=%q console -s box' "$PLOVET" "$WORK/debug.log"
    [ $# -eq 0 ] || printf ' %q' "$@"
    printf '\necho $? >%q.tmp; stty -g >%q; mv %q.tmp %q\n' \
      "$WORK/status" "$WORK/after" "$WORK/status" "$WORK/status"
    printf 'while [ -d %q ] && kill -0 %d 2>/dev/null; do sleep 1; done\n' "$WORK" "$$"
  } >"$WORK/console.sh"
  stop_tmux
  runs=$((runs + 1))
  sock="${WORK##*/}-$runs"
  tmx new-session -d -s t -x 100 -y 30 "bash $WORK/console.sh"
}

# finish_console STATUS: waits for plovet to end with STATUS and the terminal settings to be the
# ones it started with.
finish_console() {
  eventually test -s "$WORK/status" || fail "plovet did not end; screen: $(screen)"
  STATUS=$(cat "$WORK/status")
  OUT=$(screen)
  expect_status "$1"
  [ "$(cat "$WORK/before")" = "$(cat "$WORK/after")" ] || fail "terminal settings changed:
$(cat "$WORK/before")
$(cat "$WORK/after")"
}

# The number of times the reconnection has waited for a key so far.
reconnect_waits() {
  local n
  n=$(grep -c 'Waiting for input to reconnect' "$WORK/debug.log" 2>/dev/null) || true
  echo "${n:-0}"
}
# waits_above N: true once the reconnection has waited for a key more than N times.
waits_above() { [ "$(reconnect_waits)" -gt "$1" ]; }
# drop_and_wait: drops the live exec connection and waits until plovet waits for a key once more,
# so that what is typed next goes to the reconnection and not to the lost connection.
drop_and_wait() {
  local before dropped
  before=$(reconnect_waits)
  dropped=$(admin -X POST "$PLOVET_URL/_stand-in/exec/drop" | jq .dropped)
  [ "$dropped" = 1 ] || fail "dropped $dropped connections"
  eventually waits_above "$before" || fail "plovet did not notice the lost connection; screen: $(screen)"
}

# start_remote_cat: starts the console with a remote `cat >~/typed` in it; what the test types
# for it goes to $WORK/want too. end_remote_cat ends it and the console, and fails unless the
# remote file holds exactly $WORK/want.
start_remote_cat() {
  run_console
  wait_screen "$PROMPT"
  # The first mark shows once the shell has run the line, so the remote terminal is back in
  # line mode and what is typed from then on waits there for cat; the arithmetic keeps the
  # echoed command line from showing a mark itself.
  type_line 'echo "cat-$((0 + 1))"; cat >~/typed; echo "cat-$((1 + 1))"'
  wait_screen 'cat-1'
  : >"$WORK/want"
}

end_remote_cat() {
  tmx send-keys -t t C-d
  wait_screen 'cat-2'
  cmp "$WORK/want" "$BOX_DIR/home/plovet/typed" || fail "what reached the remote differs:
$(diff "$WORK/want" "$BOX_DIR/home/plovet/typed")"
  type_line 'exit 0'
  finish_console 0
}
