#!/usr/bin/env bash
# file edit while its editor runs, in a terminal: Ctrl-C and Ctrl-\ belong to the editor (one that
# ignores them goes on, and what it saves is uploaded); SIGTERM or SIGHUP sent to the program ends
# the editor (killed in the end when it ignores the signal too), removes the temporary copy,
# uploads nothing, says so and ends with the signal's status.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --admin-secret-file "$WORK/secret"
use_token
export TMPDIR="$WORK/tmp"
mkdir -p "$TMPDIR"
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
admin() { curl -sS -H "X-Stand-In-Secret: $(cat "$WORK/secret")" "$@"; }
read_file() { api "$PLOVET_URL/v1/plovets/box/fs/read?path=$1&workingDir=/home/plovet"; }
writes() {
  admin "$PLOVET_URL/_stand-in/requests" | jq '[.[] | select(.method == "PUT")] | length'
}
api -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null
api -X PUT --data-binary $'original\n' \
  "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0644&path=/etc/app.conf&workingDir=/home/plovet" \
  >/dev/null

# The editor ignores the signals named in IGNORE, records its own pid, the program's and the
# temporary file, and saves once a line is typed.
cat >"$WORK/editor.sh" <<SCRIPT
#!/bin/sh
trap '' \$IGNORE
printf '%s %s %s\n' "\$\$" "\$PPID" "\$1" >"$WORK/editor.pids"
echo EDITING
read line
printf 'saved\n' >>"\$1"
SCRIPT
chmod +x "$WORK/editor.sh"
export EDITOR="$WORK/editor.sh"

# Ctrl-C and Ctrl-\ typed while the editor runs leave the program waiting for it.
IGNORE="INT QUIT" run_pty --timeout 30 --expect EDITING --send '\x03' --send '\x1c' \
  --send 'save\r' -- "$PLOVET" file edit box:/etc/app.conf
expect_status 0
[ "$(read_file /etc/app.conf)" = $'original\nsaved' ] || fail "the save was not uploaded"
[ -z "$(ls -A "$TMPDIR")" ] || fail "temporary files left: $(ls -A "$TMPDIR")"

# signal | what the editor ignores
while read -r sig ignore; do
  what="SIG$sig to the program, the editor ignoring '$ignore'"
  rm -f "$WORK/editor.pids"
  admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
  set +e
  IGNORE=$ignore "$E2E_PTY" --timeout 30 -- "$PLOVET" file edit box:/etc/app.conf \
    >"$OUT_FILE" 2>"$ERR_FILE" &
  pty_pid=$!
  wait_until test -s "$WORK/editor.pids"
  read -r editor_pid plovet_pid tmp <"$WORK/editor.pids"
  [ -e "$tmp" ] || fail "$what: no temporary file while the editor runs"
  kill -"$sig" "$plovet_pid"
  wait "$pty_pid"
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  want=$((128 + $(kill -l "$sig")))
  [ "$STATUS" = "$want" ] || fail "$what: status $STATUS, want $want"
  expect_out_contains "Error: editing ended by SIG$sig: the editor was ended and nothing was uploaded"
  ! kill -0 "$editor_pid" 2>/dev/null || fail "$what: the editor still runs"
  [ ! -e "$tmp" ] || fail "$what: the temporary file was left"
  [ "$(writes)" = 0 ] || fail "$what: something was uploaded"
  [ "$(read_file /etc/app.conf)" = $'original\nsaved' ] || fail "$what: the file changed"
done <<'CASES'
TERM INT QUIT
HUP INT QUIT
TERM INT QUIT TERM HUP
CASES
echo "file edit signals: ok"
