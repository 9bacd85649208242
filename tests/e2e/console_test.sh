#!/usr/bin/env bash
# `plovet console` in a real terminal (a tmux pane): the shell knows the local terminal, the
# window title names the plovet, browser-open requests reach the opener only for web addresses,
# a lost connection is re-attached at the next key, a session that ended meanwhile ends the
# console with 1, and the local terminal's settings are the same before and after every way out.
source "$(dirname "$0")/lib.sh"
e2e_setup
source "$(dirname "$0")/console_lib.sh"
console_setup

# The plovet's own console program: a login shell of the user's kind in the home directory of a
# machine named after the plovet, which knows the local terminal: the description uploaded to
# the plovet is installed where the terminal library finds it.
run_console
wait_screen "$PROMPT"
type_line 'echo "term=$TERM cols=$(tput cols) shell=$SHELL dir=$PWD host=$(hostname)"'
wait_screen 'term=xterm-256color cols=100 shell='
screen | grep -qE 'shell=/(usr/)?bin/bash dir=/home/plovet host=box' || fail "console: $(screen)"
uploaded="$BOX_DIR/usr/share/terminfo/x/xterm-256color"
[ -s "$uploaded" ] || fail "the terminal description was not uploaded"
cmp -s "$uploaded" "$BOX_DIR/home/plovet/.terminfo/x/xterm-256color" ||
  fail "the uploaded description was not installed"
admin "$PLOVET_URL/_stand-in/requests" | jq -r '.[].target' | grep -q 'PLOVET_TERMINFO_DATA' &&
  fail "the uploaded description also travelled in the environment"
# The title names the plovet; a remote title is shown behind it.
[[ "$(pane_title)" == "box: /.plovet/bin/plovet-console" ]] || fail "title: $(pane_title)"
type_line "printf '\\033]0;remote-title\\007'; echo title-\$((1 + 1))"
wait_screen 'title-2'
[ "$(pane_title)" = "box: remote-title" ] || fail "title after the remote's: $(pane_title)"

# Browser-open requests: a web address reaches the opener once; file: and option-like ones never.
type_line "printf '\\033]9999;browser-open;file:///etc/passwd\\007\\033]9999;browser-open;-x\\007'; echo refused-\$((1 + 1))"
wait_screen 'refused-2'
type_line "printf '\\033]9999;browser-open;https://example.test/page?a=1;8080\\033\\\\'; echo open-\$((1 + 1))"
wait_screen 'open-2'
wait_until test -s "$WORK/xdg-open.log"
wait_screen 'Opening in browser: https://example.test/page?a=1'
type_line 'echo "after-$((1 + 1))"'
wait_screen 'after-2'
[ "$(cat "$WORK/xdg-open.log")" = "https://example.test/page?a=1" ] ||
  fail "the opener got: $(cat "$WORK/xdg-open.log")"

# A lost connection: nothing is shown, and the next line typed re-attaches and runs there.
drop_and_wait
type_line 'echo "back-$((40 + 2))"'
wait_screen 'back-42'
targets=$(admin "$PLOVET_URL/_stand-in/requests" | jq -r '.[].target')
grep -qE '^/v1/plovets/box/exec(/[0-9]+|\?(.*&)?id=)' <<<"$targets" ||
  fail "no re-attach reached the stand-in"

# A re-attach refused for a passing reason: nothing is shown, the keys stay pending, and the next
# key tries again with all of them.
drop_and_wait
admin -X POST -d '{"path": "/v1/plovets/box/**", "action": "refuse", "status": 503,
  "body": "{\"error\": \"unavailable\", \"message\": \"upstream timeout\"}"}' \
  "$PLOVET_URL/_stand-in/upgrades" >/dev/null
before=$(reconnect_waits)
tmx send-keys -t t -l 'echo "retr'
wait_until waits_above "$before"
type_line 'ied-$((1 + 1))"'
wait_screen 'retried-2'
screen_has 'Session ended' && fail "a passing refusal ended the session"

# The detach key leaves the session running.
tmx send-keys -t t -H 1c
finish_console 0
expect_out_contains "Detached."

# A session that ended while the connection was down: the re-attach is answered 410.
run_console
wait_screen "$PROMPT"
type_line 'echo "second-$((1 + 1))"'
wait_screen 'second-2'
id=$(api "$PLOVET_URL/v1/plovets/box/exec" | jq -r '[.sessions[] | select(.is_active)][0].id')
[ -n "$id" ] && [ "$id" != null ] || fail "no active session"
drop_and_wait
api -X POST "$PLOVET_URL/v1/plovets/box/exec/$id/kill?signal=KILL&timeout=5s" >/dev/null
tmx send-keys -t t x
finish_console 1
expect_out_contains "[Session ended]"

# The remote shell's own end after a re-attach ends the console with its status.
run_console
wait_screen "$PROMPT"
drop_and_wait
type_line 'exit 7'
finish_console 7

# An upload refused: the description travels in the environment, and the console program
# installs it; exit ends the console with 0.
rm -rf "$BOX_DIR/home/plovet/.terminfo"
admin -X POST -d '{"method": "PUT", "path": "/v1/plovets/*/fs/write", "status": 403,
  "body": "{\"error\": \"forbidden\", \"message\": \"read-only\"}"}' \
  "$PLOVET_URL/_stand-in/answers" >/dev/null
run_console
wait_screen "$PROMPT"
type_line 'echo "cols=$(tput cols)"'
wait_screen 'cols=100'
admin "$PLOVET_URL/_stand-in/requests" | jq -r '.[].target' | grep -q 'PLOVET_TERMINFO_DATA' ||
  fail "the description did not travel in the environment"
cmp -s "$uploaded" "$BOX_DIR/home/plovet/.terminfo/x/xterm-256color" ||
  fail "the description from the environment was not installed"
type_line 'exit'
finish_console 0

# create on a terminal lands in the new plovet's console.
NO_COLOR=1 run_pty --cols 100 --timeout 60 --expect '@fresh:~' --send $'exit\r' -- "$PLOVET" create fresh
expect_status 0
expect_out_contains "Connecting to console..."

echo "PASS"
