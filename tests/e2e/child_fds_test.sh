#!/usr/bin/env bash
# The programs plovet starts get the descriptors meant for them and no other: the editor of
# `file edit`, the pager of `help`, the browser opener of a terminal session and the curl of `api`
# each find only standard input, output and error open (curl also the pipe on 3 that carries its
# header), whatever plovet, libcurl and the WebSocket layer had open when they started.
source "$(dirname "$0")/lib.sh"
# What the test's runner left open (its log, say) never reaches the program: it starts with 0 to
# 2 only, so whatever else a child finds came from the program.
for fd in $(ls /proc/$$/fd); do
  if [ "$fd" -gt 2 ] && [ "$fd" -ne 255 ]; then eval "exec $fd>&-"; fi
done
e2e_setup
start_fake --run-commands
use_token
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
create_plovet box
api -X PUT --data-binary $'Welcome\n' \
  "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&path=/etc/motd&workingDir=/home/plovet" \
  >/dev/null

# fd_stub DIR NAME: a program NAME in DIR that lists the descriptors it was started with in
# $WORK/NAME.fds and ends at once.
fd_stub() {
  mkdir -p "$1"
  cat >"$1/$2" <<STUB
#!/bin/sh
LC_ALL=C exec ls -l --time-style=+T /proc/self/fd >"$WORK/$2.fds"
STUB
  chmod +x "$1/$2"
}
# fds_of NAME: "fd target" lines of what NAME found, the directory its listing read left out.
fds_of() {
  [ -s "$WORK/$1.fds" ] || fail "$1 was not started"
  awk 'NR > 1 && $9 !~ "^/proc/[0-9]+/fd$" { print $7, $9 }' "$WORK/$1.fds"
}
# expect_fds NAME WANT: the descriptor numbers NAME found are exactly WANT ("0 1 2").
expect_fds() {
  local got
  got=$(fds_of "$1" | awk '{ print $1 }' | sort -n | tr '\n' ' ')
  [ "$got" = "$2 " ] || fail "$1 inherited descriptors $got (want $2):
$(cat "$WORK/$1.fds")"
}

# The editor, at a terminal; it changes nothing, so nothing is uploaded.
fd_stub "$WORK/stubs" fd-editor
EDITOR=fd-editor run_pty -- "$PLOVET" file edit box:/etc/motd
expect_status 0
expect_fds fd-editor "0 1 2"

# The pager of a help page.
fd_stub "$WORK/stubs" fd-pager
PAGER=fd-pager run_pty -- "$PLOVET" help exec
expect_status 0
expect_fds fd-pager "0 1 2"

# The opener of a browser-open request, started while the session's WebSocket is open.
fd_stub "$WORK/stubs" xdg-open
run_pty --expect 'Opening in browser' -- "$PLOVET" exec -s box --tty -- \
  sh -c "printf '\\033]9999;browser-open;https://example.test/\\007'; sleep 2"
expect_status 0
wait_until test -s "$WORK/xdg-open.fds"
expect_fds xdg-open "0 1 2"

# curl for api: 3 is the pipe that holds the Authorization header, which it is given on purpose.
fd_stub "$WORK/curl-stub" curl
PATH="$WORK/curl-stub:$PATH" run_plovet api /v1/plovets
expect_status 0
expect_fds curl "0 1 2 3"
fds_of curl | grep -Eq '^3 pipe:\[[0-9]+\]$' || fail "curl's descriptor 3 is no pipe: $(fds_of curl)"
echo ok
