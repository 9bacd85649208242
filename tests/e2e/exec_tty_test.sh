#!/usr/bin/env bash
# `plovet exec --tty` in a real terminal (a tmux pane): the window size and its changes reach the
# remote terminal, Ctrl-C is a key for the remote program, the detach key leaves the session
# running, and the local terminal's settings are the same before and after every way out.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/secret"
use_token
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
api -X POST -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null

# A server of its own for every run: a new session never meets a server that is still going away.
# Servers are named after the test's own temporary folder, never its process ID: IDs come
# round quickly on a busy machine, and a name made from one can meet an earlier test's server.
runs=0
sock="${WORK##*/}-$runs"
tmx() { tmux -L "$sock" -f /dev/null "$@"; }
stop_tmux() { tmx kill-server 2>/dev/null || true; }
trap 'stop_tmux; e2e_cleanup' EXIT
screen() { tmx capture-pane -p -t t; }
screen_has() { screen | grep -qF -- "$1"; }
pane_tty() { tmx display -p -t t '#{pane_tty}'; }
local_raw() { stty -a -F "$(pane_tty)" | grep -qw -- -icanon; }

# run_tty ARGS...: starts `plovet exec -s box --tty ARGS` in a new pane; the wrapper records
# `stty -g` before and after and the exit status, and keeps the pane until the test ends.
run_tty() {
  rm -f "$WORK/before" "$WORK/after" "$WORK/status"
  {
    printf 'export PLOVET_URL=%q PLOVET_TOKEN=%q HOME=%q TERM=xterm-256color PATH=%q\n' \
      "$PLOVET_URL" "$PLOVET_TOKEN" "$HOME" "$PATH"
    printf 'echo $$ >%q\n' "$WORK/shell.pid"
    printf 'stty -g >%q\n' "$WORK/before"
    printf '%q exec -s box --tty' "$PLOVET"
    printf ' %q' "$@"
    printf '\necho $? >%q.tmp; stty -g >%q; mv %q.tmp %q\n' \
      "$WORK/status" "$WORK/after" "$WORK/status" "$WORK/status"
    printf 'while [ -d %q ] && kill -0 %d 2>/dev/null; do sleep 1; done\n' "$WORK" "$$"
  } >"$WORK/tty.sh"
  stop_tmux
  runs=$((runs + 1))
  sock="${WORK##*/}-$runs"
  tmx new-session -d -s t -x 90 -y 25 "bash $WORK/tty.sh"
}
finish() { # wanted status
  eventually test -s "$WORK/status" || fail "plovet did not end; screen: $(screen)"
  STATUS=$(cat "$WORK/status")
  OUT=$(screen)
  expect_status "$1"
  [ "$(cat "$WORK/before")" = "$(cat "$WORK/after")" ] || fail "terminal settings changed:
$(cat "$WORK/before")
$(cat "$WORK/after")"
}

# The window's size, and the new size after a resize: the remote program shows its terminal's
# size at the start and on every change of it, and ends once the file "go" appears in its home.
run_tty -- sh -c 'trap "stty size" WINCH; stty size; until [ -e go ]; do sleep 0.1; done'
size=$(tmx display -p -t t '#{pane_height} #{pane_width}')
eventually screen_has "$size" || fail "size $size not shown: $(screen)"
tmx resize-window -t t -x 70 -y 20
new_size=$(tmx display -p -t t '#{pane_height} #{pane_width}')
[ "$new_size" != "$size" ] || fail "the window did not change size"
eventually screen_has "$new_size" || fail "size $new_size not shown after resize: $(screen)"
touch "$(plovet_dir box)/home/plovet/go"
finish 0

# Ctrl-C is a key for the remote terminal: it interrupts the remote shell, which dies of it
# (128 + 2), and one that ignores it ends with its own status.
ctrl_c_case() { # remote-script wanted-status
  run_tty -- sh -c "$1"
  eventually screen_has waiting || fail "remote program did not start: $(screen)"
  # The key must meet the raw local terminal, not the line discipline of a cooked one.
  eventually local_raw || fail "the local terminal is not raw: $(stty -a -F "$(pane_tty)")"
  tmx send-keys -t t -H 03
  finish "$2"
  [[ "$OUT" != *"Error"* ]] || fail "an error was shown: $OUT"
}
ctrl_c_case 'echo waiting; sleep 100' 130
ctrl_c_case 'trap "" INT; echo waiting; sleep 2; exit 4' 4

# The detach key leaves the session running on the service.
run_tty -- sh -c 'echo attached; sleep 120'
eventually screen_has attached || fail "remote program did not start: $(screen)"
tmx send-keys -t t -H 1c
finish 0
expect_out_contains "Detached."
sessions=$(api "$PLOVET_URL/v1/plovets/box/exec")
[ "$(jq '[.sessions[] | select(.command | contains("echo attached"))] | length' <<<"$sessions")" = 1 ] ||
  fail "the detached session is not listed: $sessions"

# SIGTERM to plovet itself ends it with 130 and the terminal given back.
run_tty -- sh -c 'echo running; sleep 120'
eventually screen_has running || fail "remote program did not start: $(screen)"
pid=$(pgrep -P "$(cat "$WORK/shell.pid")" -f "exec -s box --tty" | head -n1)
[ -n "$pid" ] || fail "no plovet process"
kill -TERM "$pid"
finish 130
echo "PASS"
