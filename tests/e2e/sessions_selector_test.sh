#!/usr/bin/env bash
# The session selector of `plovet sessions list` in a real terminal (a tmux pane): the arrow keys
# move the marker, k kills the marked session and shows the refreshed list, Esc leaves, Enter
# attaches; the terminal's settings are the same afterwards on every path.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands
use_token
create_plovet box
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
session_id() {
  api "$PLOVET_URL/v1/plovets/box/exec" |
    jq -r --arg c "$1" '.sessions[] | select(.command == $c) | .id | tostring'
}
has_sessions() { [ "$(api "$PLOVET_URL/v1/plovets/box/exec" | jq '.sessions | length')" = "$1" ]; }

# Servers are named after the test's own temporary folder, never its process ID: IDs come
# round quickly on a busy machine, and a name made from one can meet an earlier test's server.
runs=0
sock="${WORK##*/}-$runs"
tmx() { tmux -L "$sock" -f /dev/null "$@"; }
stop_tmux() { tmx kill-server 2>/dev/null || true; }
trap 'stop_tmux; e2e_cleanup' EXIT
screen() { tmx capture-pane -p -t t; }
screen_has() { screen | grep -qF -- "$1"; }
# run_in_pane ARGS...: `plovet ARGS` in a new pane of a new server, with `stty -g` recorded
# before and after and the exit status.
run_in_pane() {
  rm -f "$WORK/before" "$WORK/after" "$WORK/status"
  {
    printf 'export PLOVET_URL=%q PLOVET_TOKEN=%q HOME=%q TERM=xterm-256color PATH=%q\n' \
      "$PLOVET_URL" "$PLOVET_TOKEN" "$HOME" "$PATH"
    printf 'stty -g >%q\n' "$WORK/before"
    printf '%q' "$PLOVET"
    printf ' %q' "$@"
    printf '\necho $? >%q.tmp; stty -g >%q; mv %q.tmp %q\n' \
      "$WORK/status" "$WORK/after" "$WORK/status" "$WORK/status"
    # The pane, and so its server, stays until the test ends.
    printf 'while [ -d %q ] && kill -0 %d 2>/dev/null; do sleep 1; done\n' "$WORK" "$$"
  } >"$WORK/pane.sh"
  stop_tmux
  runs=$((runs + 1))
  sock="${WORK##*/}-$runs"
  tmx new-session -d -s t -x 100 -y 30 "bash $WORK/pane.sh"
}
finish() {
  eventually test -s "$WORK/status" || fail "plovet did not end; screen: $(screen)"
  STATUS=$(cat "$WORK/status")
  OUT=$(screen)
  expect_status "$1"
  [ "$(cat "$WORK/before")" = "$(cat "$WORK/after")" ] || fail "terminal settings changed"
}

# Two detached terminal sessions.
for n in 1 2; do
  run_pty --expect "ready-$n" --send '\x1c' -- "$PLOVET" exec -s box --tty -- \
    sh -c "echo rea\"\"dy-$n; while sleep 0.3; do echo ti\"\"ck-$n; done"
  expect_status 0
done
id1=$(session_id 'sh -c echo rea""dy-1; while sleep 0.3; do echo ti""ck-1; done')
id2=$(session_id 'sh -c echo rea""dy-2; while sleep 0.3; do echo ti""ck-2; done')
[ -n "$id1" ] && [ -n "$id2" ] || fail "the detached sessions are not listed"
first=$(printf '%s\n%s\n' "$id1" "$id2" | LC_ALL=C sort | head -n1)
second=$(printf '%s\n%s\n' "$id1" "$id2" | LC_ALL=C sort | tail -n1)

# Down moves the marker to the second row, k kills it, the refreshed list has one row, Esc leaves.
run_in_pane sessions list -s box
eventually screen_has "enter attach" || fail "no selector: $(screen)"
screen | grep -qE "→ +$first " || fail "marker not on the first row: $(screen)"
screen_has "Connected to plovet box" || fail "no header: $(screen)"
tmx send-keys -t t Down
eventually sh -c "tmux -L '$sock' capture-pane -p -t t | grep -qE '→ +$second '" ||
  fail "marker did not move: $(screen)"
tmx send-keys -t t k
eventually screen_has "Session $second killed." || fail "no kill: $(screen)"
eventually has_sessions 1 || fail "the session still runs"
tmx send-keys -t t Escape
finish 0
[[ "$OUT" != *"Error"* ]] || fail "an error was shown: $OUT"

# Enter attaches to the marked session; the detach key leaves it running.
run_in_pane sessions list -s box
eventually screen_has "enter attach" || fail "no selector: $(screen)"
tmx send-keys -t t Enter
# The output kept while detached is replayed at once and may scroll the line out of the pane.
eventually sh -c "tmux -L '$sock' capture-pane -p -S - -t t | grep -qF 'Attaching to session $first...'" ||
  fail "no attach: $(screen)"
# The session's ticks show the attach runs; the detach key then reaches it.
tick=$([ "$first" = "$id1" ] && echo tick-1 || echo tick-2)
eventually screen_has "$tick" || fail "no output of the attached session: $(screen)"
tmx send-keys -t t -H 1c
finish 0
screen_has "Detached from session $first." || fail "no detach line: $(screen)"
has_sessions 1 || fail "the session did not survive the detach"

# q leaves without a choice.
run_in_pane sessions list -s box
eventually screen_has "enter attach" || fail "no selector: $(screen)"
tmx send-keys -t t q
finish 0
api -X POST "$PLOVET_URL/v1/plovets/box/exec/$first/kill?signal=KILL&timeout=1s" >/dev/null
echo PASS
