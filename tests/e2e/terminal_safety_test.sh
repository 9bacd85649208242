#!/usr/bin/env bash
# Hostile text from the service reaches a real terminal (tmux) only as visible text: an error
# answer whose message sets the window title and clears the screen, and a .plovet name that the
# error line repeats, change neither the pane's title nor anything on it but the error line.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mgmt_lib.sh"
e2e_setup
mgmt_setup
export LC_ALL=C.UTF-8
# Each pane gets a server of its own: a kill-server returns before the old server has gone, and
# a new session started on its socket at that moment dies with it.
panes=0
TMUX_SOCK="$WORK/tmux-$panes.sock"
tm() { tmux -u -S "$TMUX_SOCK" "$@"; }
kill_servers() {
  local s
  for s in "$WORK"/tmux-*.sock; do tmux -S "$s" kill-server 2>/dev/null || true; done
  return 0
}
trap 'kill_servers; e2e_cleanup' EXIT

run_plovet create box --skip-console
expect_status 0

screen() { tm capture-pane -p -t w; }
title() { tm display-message -p -t w '#{pane_title}'; }

# in_pane DIR ARGS...: runs plovet in DIR in a fresh pane whose title was set to SAFE-TITLE
# and which shows BEFORE-MARK above; waits for the exit status line.
in_pane() {
  local dir=$1
  shift
  tm kill-server 2>/dev/null || true
  panes=$((panes + 1))
  TMUX_SOCK="$WORK/tmux-$panes.sock"
  tm -f /dev/null new-session -d -s w -x 160 -y 30 \
    "cd '$dir' && env HOME='$HOME' PATH='$PATH' PLOVET_URL='$PLOVET_URL' TERM=xterm-256color bash -c 'printf \"\\033]2;SAFE-TITLE\\033\\\\\"; echo BEFORE-MARK; \"$PLOVET\" $*; echo EXIT=\$?; sleep 120'"
  tm set-option -t w remain-on-exit on >/dev/null
  local deadline=$((SECONDS + E2E_WAIT))
  while ! screen | grep -q '^EXIT='; do
    [ $SECONDS -lt $deadline ] || fail "the command never ended:
$(screen)"
    sleep 0.05
  done
}

# expect_pane ERROR_LINE: the title is still SAFE-TITLE and the pane holds exactly
# BEFORE-MARK, the error line and the exit status.
expect_pane() {
  [ "$(title)" = "SAFE-TITLE" ] || fail "pane title changed to: $(title)"
  local want
  want=$(printf 'BEFORE-MARK\n%s\nEXIT=1' "$1")
  [ "$(screen | sed '/^$/d')" = "$want" ] || fail "pane differs; want:
$want
got:
$(screen)"
}

# A 500 answer whose message sets the title and clears the screen.
stand_in_admin POST answers "$(jq -cn '{method: "GET", path: "/v1/plovets", status: 500,
  headers: {"Content-Type": "application/json"},
  body: ({error: "boom", message: "\u001b]0;PWNED\u0007\u001b[2J\u001b[Hgone"} | tojson)}')" \
  >/dev/null
in_pane "$WORK/cwd" list
expect_pane 'Error: failed to list plovets: \x1b]0;PWNED\a\x1b[2J\x1b[Hgone'

# A .plovet file naming a plovet with a title sequence in it; the not-found error repeats it.
mkdir -p "$WORK/cwd/repo"
printf '{"plovet": "b\\u001b]0;pwned\\u0007ox"}' >"$WORK/cwd/repo/.plovet"
in_pane "$WORK/cwd/repo" info
expect_pane 'Error: failed to get plovet info: plovet not found: b\x1b]0;pwned\aox'
echo "PASS"
