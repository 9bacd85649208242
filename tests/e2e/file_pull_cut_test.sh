#!/usr/bin/env bash
# file pull replaces its target only once the whole file arrived: a pull stopped by SIGTERM or
# Ctrl-C before, during or after the body, or cut off by the service, leaves an existing file
# byte for byte and with its mode, leaves no temporary file beside it, and never makes a new
# file; a finished pull keeps an existing file's mode and gives a new one the remote permission
# bits (never set-uid, set-gid or sticky) less the umask.
HERE=$(cd "$(dirname "$0")" && pwd)
source "$HERE/lib.sh"
e2e_setup
start_fake --run-commands
use_token
create_plovet box
head -c 300000 /dev/urandom >"$WORK/big.bin"
curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" -X PUT --data-binary @"$WORK/big.bin" \
  "$PLOVET_URL/v1/plovets/box/fs/write?mkdirParents=true&mode=0644&path=/srv/big.bin&workingDir=/" \
  >/dev/null
[ -f "$(plovet_dir box)/srv/big.bin" ] || fail "no remote file"

# relay MODE: cut_read.py in front of the stand-in; $RELAY_URL, $RELAY_PID.
relay() {
  local port
  port=$(free_port)
  rm -f "$WORK/stage"
  # Emptied here: the background job's own redirection may come after the wait below has
  # read the "up" of the relay before.
  : >"$WORK/relay.out"
  python3 "$HERE/cut_read.py" "$port" "$FAKE_URL" "$1" "$WORK/stage" \
    >"$WORK/relay.out" 2>&1 &
  RELAY_PID=$!
  wait_until grep -q up "$WORK/relay.out"
  RELAY_URL="http://127.0.0.1:$port"
}
stop_relay() {
  kill "$RELAY_PID" 2>/dev/null || true
  wait "$RELAY_PID" 2>/dev/null || true
}
# The target's directory holds nothing but what it held before the pull.
no_leftovers() {
  local left
  left=$(ls -A "$WORK/cwd" | grep -v -x -e notes.txt || true)
  [ -z "$left" ] || fail "$1: left behind: $left"
}
# The shell starts background commands with SIGINT ignored; the pull gets it at its default.
with_default_sigint() {
  exec python3 -c 'import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$@"
}

cd "$WORK/cwd"
printf 'precious' >notes.txt
chmod 0640 notes.txt
for mode in before during after; do
  for sig in TERM INT; do
    for target in notes.txt fresh.bin; do
      what="$target, $sig $mode the body"
      relay "$mode"
      set +e
      PLOVET_URL=$RELAY_URL with_default_sigint "$PLOVET" file pull box:/srv/big.bin "$target" \
        >"$OUT_FILE" 2>"$ERR_FILE" </dev/null &
      pid=$!
      wait_until grep -qx "$mode" "$WORK/stage"
      kill -"$sig" "$pid"
      wait "$pid"
      STATUS=$?
      set -e
      stop_relay
      [ "$sig" = TERM ] && want=143 || want=130
      [ "$STATUS" = "$want" ] || fail "$what: status $STATUS, want $want: $(cat "$ERR_FILE")"
      [ "$(cat notes.txt)" = precious ] || fail "$what: the local file changed"
      [ "$(stat -c %a notes.txt)" = 640 ] || fail "$what: the local file's mode changed"
      no_leftovers "$what"
    done
  done
done

# The service ends the connection half-way through the file.
relay cut
for target in notes.txt fresh.bin; do
  PLOVET_URL=$RELAY_URL run_plovet file pull box:/srv/big.bin "$target"
  expect_status 1
  expect_err_eq "Error: read /srv/big.bin: the connection ended before the whole file arrived"
  [ "$(cat notes.txt)" = precious ] || fail "a cut pull changed the local file"
  no_leftovers "cut, $target"
done
stop_relay

# Finished pulls: an existing file takes the new bytes and keeps its mode; a new one gets the
# remote permission bits less the umask, without the set-uid, set-gid and sticky bits.
relay whole
PLOVET_URL=$RELAY_URL run_plovet file pull box:/srv/big.bin notes.txt
stop_relay
expect_status 0
cmp "$WORK/big.bin" notes.txt || fail "a finished pull did not replace the file"
[ "$(stat -c %a notes.txt)" = 640 ] || fail "a replaced file lost its mode"
no_leftovers "finished pull"
for remote_mode in 4755 2750 1777 7700; do
  chmod "$remote_mode" "$(plovet_dir box)/srv/big.bin"
  for mask in 022 077; do
    rm -f fresh.bin
    (umask "$mask" && run_plovet file pull box:/srv/big.bin fresh.bin && expect_status 0)
    cmp "$WORK/big.bin" fresh.bin || fail "pulled file differs"
    want=$(printf '%o' $((0$remote_mode & 0777 & ~0$mask)))
    got=$(stat -c %a fresh.bin)
    [ "$got" = "$want" ] || fail "remote $remote_mode, umask $mask: pulled as $got, want $want"
  done
done
echo PASS
