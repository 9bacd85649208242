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
STORE_PID=
trap 'kill_servers; [ -z "$STORE_PID" ] || kill "$STORE_PID" 2>/dev/null || true; e2e_cleanup' EXIT

run_plovet create box --skip-console
expect_status 0

screen() { tm capture-pane -p -t w; }
title() { tm display-message -p -t w '#{pane_title}'; }

# in_pane DIR ARGS...: runs plovet ($PANE_PLOVET when set) in DIR in a fresh pane whose title was
# set to SAFE-TITLE and which shows BEFORE-MARK above, with the variables of $PANE_ENV
# ("NAME=value ..."); waits for the exit status line.
in_pane() {
  local dir=$1
  shift
  tm kill-server 2>/dev/null || true
  panes=$((panes + 1))
  TMUX_SOCK="$WORK/tmux-$panes.sock"
  tm -f /dev/null new-session -d -s w -x 160 -y 30 \
    "cd '$dir' && env HOME='$HOME' PATH='$PATH' PLOVET_URL='$PLOVET_URL' TERM=xterm-256color ${PANE_ENV:-} bash -c 'printf \"\\033]2;SAFE-TITLE\\033\\\\\"; echo BEFORE-MARK; \"${PANE_PLOVET:-$PLOVET}\" $*; echo EXIT=\$?; sleep 120'"
  tm set-option -t w remain-on-exit on >/dev/null
  local deadline=$((SECONDS + E2E_WAIT))
  while ! screen | grep -q '^EXIT='; do
    [ $SECONDS -lt $deadline ] || fail "the command never ended:
$(screen)"
    sleep 0.05
  done
}

# expect_pane ERROR_LINE: the title is still SAFE-TITLE and the pane holds exactly
# BEFORE-MARK, the error line and the exit status 1. expect_pane_shows STATUS TEXT: the same with
# TEXT and STATUS.
expect_pane() { expect_pane_shows 1 "$1"; }
expect_pane_shows() {
  [ "$(title)" = "SAFE-TITLE" ] || fail "pane title changed to: $(title)"
  local want
  want=$(printf 'BEFORE-MARK\n%s\nEXIT=%s' "$2" "$1")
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

# The service's answer to a kill, printed as it came but for its controls.
stand_in_admin POST answers "$(jq -cn '{method: "POST", path: "/v1/plovets/box/exec/7/kill",
  status: 200, body: "\u001b]0;PWNED\u0007\u001b[2J\u001b[Hkilled\n"}')" >/dev/null
in_pane "$WORK/cwd" sessions kill -s box 7
expect_pane_shows 0 '\x1b]0;PWNED\a\x1b[2J\x1b[Hkilled'

# A release store whose manifest names a version that sets the title and clears the screen:
# refused by the update notice after a command and by the upgrade, whose copy stays as it was.
if [ "${E2E_TEST_HOOKS:-0}" = 1 ]; then
  store="$WORK/store"
  mkdir -p "$store/channels" "$store/9.9.9" "$WORK/data2" "$WORK/bin"
  printf '9.9.9\n' >"$store/channels/release"
  printf '{"version":"\\u001b]0;PWNED\\u0007\\u001b[2J9.9"}' >"$store/9.9.9/manifest.json"
  "$FAKE_SERVICE" --data-dir "$WORK/data2" --releases "$store" >"$WORK/store.out" 2>"$WORK/store.err" &
  STORE_PID=$!
  wait_until test -s "$WORK/store.out"
  PANE_ENV="UPGRADE_CHECK=true PLOVET_RELEASE_URL=$(head -n 1 "$WORK/store.out")/client"
  in_pane "$WORK/cwd" list
  [ "$(title)" = "SAFE-TITLE" ] || fail "pane title changed to: $(title)"
  screen | head -n 1 | grep -qx BEFORE-MARK || fail "the pane was cleared: $(screen)"
  screen | grep -q 'box' || fail "no listing: $(screen)"
  screen | grep -q '^EXIT=0$' || fail "list failed: $(screen)"
  screen | grep -q 'Upgrade available' && fail "a notice of the refused version: $(screen)"
  grep -q '^GET /client/9.9.9/manifest.json 200$' "$WORK/store.err" || fail "no check was made"

  cp "$PLOVET" "$WORK/bin/plovet"
  PANE_PLOVET="$WORK/bin/plovet" in_pane "$WORK/cwd" upgrade --force
  expect_pane 'Checking for updates...
Error: manifest of version "9.9.9" names version "\x1b]0;PWNED\a\x1b[2J9.9"'
  cmp -s "$PLOVET" "$WORK/bin/plovet" || fail "the program was changed"
  PANE_ENV=
fi
echo "PASS"
