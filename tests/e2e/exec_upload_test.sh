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
while IFS='|' read -r source reason; do
  admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
  # The readable file beside it is not uploaded either.
  run_plovet exec -s box --dir /home/plovet --file "$WORK/fine.txt:fine" --file "$source:z" \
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

# A signal during a slow upload stops it at once, with the status a signal gives during a start;
# the command never starts. The relay passes what plovet sends at 64 KiB a second, and the
# source is a sparse file of a GiB (hours at that rate).
truncate -s 1G "$WORK/big"
relay_port=$(free_port)
python3 "$(dirname "$0")/reset_relay.py" "$relay_port" "${FAKE_URL##*:}" 0 "$WORK/upgrades" 65536 \
  >>"$WORK/relay.out" 2>&1 &
relay_pid=$!
trap 'kill $relay_pid 2>/dev/null || true; e2e_cleanup' EXIT
wait_until grep -q up "$WORK/relay.out"
# Job control on: a background job of a script otherwise starts with SIGINT and SIGQUIT ignored.
set -m
while read -r sig want; do
  admin -X DELETE "$PLOVET_URL/_stand-in/requests" >/dev/null
  : >"$WORK/relay.out"
  PLOVET_URL="http://127.0.0.1:$relay_port" "$PLOVET" exec -s box --file "$WORK/big:big" \
    -- echo ran >"$OUT_FILE" 2>"$ERR_FILE" </dev/null &
  pid=$!
  wait_until grep -q slow "$WORK/relay.out"
  kill "-$sig" "$pid"
  # Bounded only to catch a hang: the upload had hours to go.
  for _ in $(seq 1 600); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "SIG$sig did not stop the upload"; }
  set +e
  wait "$pid"
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  expect_status "$want"
  expect_out_lacks "ran"
  if [ "$sig" = QUIT ]; then expect_out_eq $'\r\nDetached.\r'; fi
  ! targets | grep -q '/exec' || fail "an exec request followed SIG$sig: $(targets)"
done <<CASES
INT 130
TERM 130
QUIT 0
CASES
set +m
echo PASS
