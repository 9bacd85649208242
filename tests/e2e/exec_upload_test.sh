#!/usr/bin/env bash
# `plovet exec --file` when a source cannot be uploaded or the user stops the uploads: a source
# that is not a readable regular file fails before anything is sent, and a signal during a slow
# upload ends the program at once without running the command.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/admin-secret"
use_token
create_plovet box
admin() { curl -sS -H "X-Stand-In-Secret: $(cat "$WORK/admin-secret")" "$@"; }
# The targets of the requests for the plovet that reached the stand-in since the log was last
# cleared (the update check asks for the latest release on its own).
targets() { admin_get /_stand-in/requests | jq -r '.[].target | select(startswith("/v1/plovets/box"))'; }

# Sources that are no readable regular file: a directory, a named pipe (which no one writes), a
# device and a link that leads nowhere it can be opened. Each fails with its reason before any
# request, and the remote file of the same name keeps its content.
mkdir -p "$(plovet_dir box)/home/plovet"
printf 'kept' >"$(plovet_dir box)/home/plovet/z"
mkfifo "$WORK/fifo"
ln -s loop "$WORK/loop"
printf 'fine' >"$WORK/fine.txt"
# Bounded: a source opened in a way that waits (a named pipe without a writer) would hang.
run_bounded() {
  set +e
  timeout -k 5 30 "$PLOVET" "$@" >"$OUT_FILE" 2>"$ERR_FILE" </dev/null
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  ERR=$(cat "$ERR_FILE")
}
while IFS='|' read -r source reason; do
  admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
  # The readable file beside it is not uploaded either.
  run_bounded exec -s box --dir /home/plovet --file "$WORK/fine.txt:fine" --file "$source:z" \
    -- echo ran
  expect_status 1
  expect_err_eq "Error: failed to upload files: reading $source: $reason"
  expect_out_lacks "ran"
  [ -z "$(targets)" ] || fail "requests reached the stand-in for $source: $(targets)"
  [ "$(cat "$(plovet_dir box)/home/plovet/z")" = kept ] || fail "the remote z changed for $source"
  [ ! -e "$(plovet_dir box)/home/plovet/fine" ] || fail "fine.txt was uploaded beside $source"
done <<CASES
$WORK|read $WORK: is a directory
$WORK/fifo|read $WORK/fifo: not a regular file
/dev/null|read /dev/null: not a regular file
$WORK/loop|open $WORK/loop: too many levels of symbolic links
CASES

# A signal at any moment of the run acts at once, with the status a signal gives during a start
# (SIGQUIT detaches); the command never starts. The moments: while the organisation is resolved
# (its token asked of a system keyring that never answers), while the upload's request waits on
# a slow link before any of it got through, during the upload, and once the upload is done, while
# the command's start waits on the link. The link passes what plovet sends at 256 KiB a second,
# and the source is a sparse file of a GiB (more than an hour at that rate).
truncate -s 1G "$WORK/big"
python3 - "$WORK/bus" "$WORK/bus.log" <<'PY' &
import socket, sys, threading
s = socket.socket(socket.AF_UNIX)
s.bind(sys.argv[1])
s.listen(8)
while True:
    c, _ = s.accept()
    with open(sys.argv[2], "a") as f:
        f.write("connected\n")
    threading.Thread(target=lambda c=c: [None for _ in iter(lambda: c.recv(4096), b"")],
                     daemon=True).start()
PY
bus_pid=$!
link_pid=""
trap 'kill $bus_pid $link_pid 2>/dev/null || true; e2e_cleanup' EXIT
# start_link HOLD: the slow link in front of the stand-in, holding its HOLD-th connection
# (0: none); its port in $link_port, its events in $WORK/link.events.
start_link() {
  [ -z "$link_pid" ] || { kill "$link_pid"; wait "$link_pid" 2>/dev/null || true; }
  : >"$WORK/link.events"
  : >"$WORK/link.out"
  python3 "$E2E_DIR/slow_link.py" 0 "${FAKE_URL##*:}" 262144 "$1" "$WORK/link.events" \
    >"$WORK/link.out" 2>&1 &
  link_pid=$!
  wait_until grep -q '^up ' "$WORK/link.out"
  link_port=$(awk '{print $2}' "$WORK/link.out")
}
write_orgs "$FAKE_URL" acme
# Job control on: a background job of a script otherwise starts with SIGINT and SIGQUIT ignored.
set -m
while read -r phase hold event source sig want; do
  event=${event/_/ }
  admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
  : >"$WORK/bus.log"
  if [ "$phase" = resolving ]; then
    events="$WORK/bus.log"
    (unset PLOVET_TOKEN; DBUS_SESSION_BUS_ADDRESS="unix:path=$WORK/bus" exec "$PLOVET" exec \
      -o acme -s box --file "$WORK/$source:up" -- echo ran) >"$OUT_FILE" 2>"$ERR_FILE" </dev/null &
  else
    start_link "$hold"
    events="$WORK/link.events"
    PLOVET_URL="http://127.0.0.1:$link_port" "$PLOVET" exec -s box --file "$WORK/$source:up" \
      -- echo ran >"$OUT_FILE" 2>"$ERR_FILE" </dev/null &
  fi
  pid=$!
  wait_until grep -qx "$event" "$events"
  kill "-$sig" "$pid"
  # The bound only catches a signal that was not acted upon: each moment lasts far longer.
  for _ in $(seq 1 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "SIG$sig in phase $phase was not acted upon"; }
  set +e
  wait "$pid"
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  ERR=$(cat "$ERR_FILE")
  [ "$STATUS" = "$want" ] || fail "SIG$sig in phase $phase: status $STATUS, want $want"
  expect_out_lacks "ran"
  if [ "$sig" = QUIT ]; then expect_out_eq $'\r\nDetached.\r'; fi
  ! targets | grep -q '/exec' || fail "an exec request followed SIG$sig in phase $phase: $(targets)"
done <<CASES
resolving 0 connected big INT 130
resolving 0 connected big TERM 130
resolving 0 connected big QUIT 0
before 1 held_1 big INT 130
before 1 held_1 big TERM 130
before 1 held_1 big QUIT 0
during 0 slow_1 big INT 130
during 0 slow_1 big TERM 130
during 0 slow_1 big QUIT 0
after 2 held_2 fine.txt INT 130
after 2 held_2 fine.txt TERM 130
after 2 held_2 fine.txt QUIT 0
CASES
set +m
echo PASS
