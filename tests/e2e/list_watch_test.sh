#!/usr/bin/env bash
# list --watch in a real terminal (tmux): the live view follows a state change pushed through the
# stand-in, redraws on a resize, and q and Ctrl-C leave it with the terminal restored.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mgmt_lib.sh"
e2e_setup
mgmt_setup
# A server of its own for every view: a new session never meets a server that is still going
# away after kill-server.
runs=0
TMUX_SOCK="$WORK/tmux-$runs.sock"
# tmux keeps and shows the table's box drawing only under a UTF-8 locale.
export LC_ALL=C.UTF-8
tm() { tmux -u -S "$TMUX_SOCK" "$@"; }
trap 'tm kill-server 2>/dev/null || true; e2e_cleanup' EXIT

run_plovet create box --skip-console
expect_status 0
run_plovet create web --skip-console
expect_status 0

screen() { tm capture-pane -p -t w; }
# wait_screen TEXT [SECONDS]: until the pane shows TEXT.
wait_screen() {
  local deadline=$((SECONDS + ${2:-E2E_WAIT}))
  while ! screen | grep -qF -- "$1"; do
    [ $SECONDS -lt $deadline ] || fail "screen never showed: $1
$(screen)"
    sleep 0.05
  done
}

# start_watch: the view in a 100x30 window; after it ends the shell records the status and the
# terminal's settings.
start_watch() {
  rm -f "$WORK/stty.txt"
  tm kill-server 2>/dev/null || true
  runs=$((runs + 1))
  TMUX_SOCK="$WORK/tmux-$runs.sock"
  tm -f /dev/null new-session -d -s w -x 100 -y 30 \
    "env HOME='$HOME' PATH='$PATH' TERM=xterm-256color bash -c 'echo BEFORE-MARK; \"$PLOVET\" list --watch; echo EXIT=\$?; stty -a >\"$WORK/stty.txt\"; sleep 120'"
  tm set-option -t w remain-on-exit on >/dev/null
  wait_screen "LAST RUNNING"
}

start_watch
wait_screen "box"
wait_screen "web"
screen | grep -q "acme: 0 / 10 running" || fail "header counts: $(screen)"
[[ "$(screen)" != *BEFORE-MARK* ]] || fail "the view is not on the alternate screen"

# A state change pushed through the admin route shows within moments.
start=$(date +%s%N)
stand_in_admin POST plovets/web/status '{"status":"running"}' >/dev/null
wait_screen "running (" 5
elapsed_ms=$(( ($(date +%s%N) - start) / 1000000 ))
echo "state change shown after ${elapsed_ms} ms"
wait_screen "acme: 1 / 10 running"
# The running row sorts first.
first=$(screen | grep -E '^│' | sed -n 2p)
[[ "$first" == *web* ]] || fail "running plovet not first: $(screen)"

# A narrower window redraws the table at its width.
tm resize-window -t w -x 60 -y 20
deadline=$((SECONDS + E2E_WAIT))
until [ "$(screen | grep -m1 '^┌' | tr -d '\n' | wc -m)" = 60 ]; do
  [ $SECONDS -lt $deadline ] || fail "no redraw at 60 columns: $(screen)"
  sleep 0.05
done

# q leaves: status 0, the normal screen is back and the terminal is out of raw mode.
tm send-keys -t w q
wait_screen "EXIT=0"
screen | grep -q BEFORE-MARK || fail "normal screen not restored: $(screen)"
[[ "$(screen)" != *"LAST RUNNING"* ]] || fail "the view stayed on the screen"
eventually test -s "$WORK/stty.txt" || fail "no terminal settings after the view ended"
grep -qw icanon "$WORK/stty.txt" && grep -qw echo "$WORK/stty.txt" ||
  fail "terminal left in raw mode: $(cat "$WORK/stty.txt")"

# Ctrl-C leaves the same way.
start_watch
tm send-keys -t w C-c
wait_screen "EXIT=0"
eventually test -s "$WORK/stty.txt" || fail "no terminal settings after the view ended"
grep -qw icanon "$WORK/stty.txt" || fail "terminal left in raw mode after Ctrl-C"

# The stream request carried the token and asked for the feed.
req=$(requests_of GET /v1/plovets | jq -c 'select(any(.headers[]; .name == "Accept" and .value == "application/x-ndjson"))' | head -n1)
[ -n "$req" ] || fail "no stream request reached the service"
[[ "$req" == *'"Bearer <redacted>"'* ]] || fail "stream request without the token: $req"

echo "ok"
