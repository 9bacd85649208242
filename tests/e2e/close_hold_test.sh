#!/usr/bin/env bash
# A service that ends its WebSockets with a normal close frame and then keeps the TCP connection
# open (close_hold.py): every command that meets such an end ends at once for its user, with
# all that came before it (exec, proxy -W, a forwarded port, and through ssh a session's command
# and -W), answers the close, and closes the connection itself within its bound when it lives
# on.
source "$(dirname "$0")/lib.sh"
e2e_setup
# The organisation the SSH host key is derived for comes from the token.
use_token "acme/org-123/tok-1/secret"
HERE=$E2E_DIR
# How long a command may take before it counts as hung: the shipped bound on the peer's close
# is two seconds, and nothing here waits for it in the foreground.
LIMIT=15

: >"$WORK/held.log"
python3 "$HERE/close_hold.py" serve "$WORK/held.log" >"$WORK/svc.out" 2>&1 &
svc_pid=$!
trap 'kill $svc_pid ${fwd_pid:-} 2>/dev/null || true; e2e_cleanup' EXIT
wait_until grep -q '^up ' "$WORK/svc.out"
export PLOVET_URL="http://127.0.0.1:$(sed -n 's/^up //p' "$WORK/svc.out")"

# Standard input that stays open and never ends, as a user's terminal or ssh's pipe: a FIFO
# this shell holds open for writing.
mkfifo "$WORK/never"
exec 7<>"$WORK/never"
# bounded NAME command...: runs the command with that input and its output in $WORK/NAME.out;
# fails when it is still running after LIMIT seconds. Status in $STATUS.
bounded() {
  local name=$1
  shift
  set +e
  timeout "$LIMIT" "$@" <&7 >"$WORK/$name.out" 2>"$WORK/$name.err"
  STATUS=$?
  set -e
  [ "$STATUS" != 124 ] || fail "$name: still running after $LIMIT s: $(cat "$WORK/$name.err")"
}
# held_line PATH N: the N-th line of the service's log for PATH, once it is there.
held_count_at_least() { [ "$(grep -c "^$1 " "$WORK/held.log")" -ge "$2" ]; }
held_line() {
  wait_until held_count_at_least "$1" "$2"
  grep "^$1 " "$WORK/held.log" | sed -n "$2p"
}
# expect_answered LINE: the program answered the close frame with its own, code 1000.
expect_answered() {
  [[ "$1" == *" reply 1000 held "* ]] || fail "the close was not answered: $1"
}

# exec: the output and exit report, then the close; and a session that ends with the close
# alone, without exit report, which is the lost connection it has always been.
bounded exec "$PLOVET" exec -s box -- true
[ "$STATUS" = 0 ] || fail "exec: status $STATUS: $(cat "$WORK/exec.err")"
[ "$(cat "$WORK/exec.out")" = "hello from box" ] || fail "exec: output $(cat "$WORK/exec.out")"
expect_answered "$(held_line /v1/plovets/box/exec 1)"
bounded noexit "$PLOVET" exec -s noexit -- true
[ "$STATUS" = 1 ] || fail "exec without exit report: status $STATUS"
[ "$(cat "$WORK/noexit.err")" = "Error: connection closed" ] ||
  fail "exec without exit report: $(cat "$WORK/noexit.err")"
[ "$(cat "$WORK/noexit.out")" = "hello from noexit" ] || fail "exec without exit report: output"
expect_answered "$(held_line /v1/plovets/noexit/exec 1)"

# proxy -W: every byte, then the end.
python3 "$HERE/close_hold.py" greeting localhost:80 >"$WORK/greeting.want"
bounded stdio "$PLOVET" proxy -s box -W 80
[ "$STATUS" = 0 ] || fail "proxy -W: status $STATUS: $(cat "$WORK/stdio.err")"
cmp -s "$WORK/greeting.want" "$WORK/stdio.out" ||
  fail "proxy -W: $(stat -c %s "$WORK/stdio.out") of $(stat -c %s "$WORK/greeting.want") bytes"
expect_answered "$(held_line /v1/plovets/box/proxy 1)"

# A forwarded port: connection after connection gets every byte and its end, and the program,
# which lives on, closes each held connection within its bound and gives back its sockets.
lport=$(free_port)
"$PLOVET" proxy -s box "$lport:80" >"$WORK/fwd.out" 2>"$WORK/fwd.err" &
fwd_pid=$!
wait_until python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])))' \
  "$lport"
held_line /v1/plovets/box/proxy 2 >/dev/null
before=$(threads_and_sockets "$fwd_pid")
python3 "$HERE/close_hold.py" read "$lport" 50 "$LIMIT" >"$WORK/fwd.got" ||
  fail "a forwarded connection did not end"
cmp -s "$WORK/greeting.want" "$WORK/fwd.got" || fail "forwarded port: the bytes differ"
held_line /v1/plovets/box/proxy 52 >/dev/null
while read -r held; do
  expect_answered "$held"
  # Closed by the program itself, which lives on, within its bound and a margin.
  awk '{ exit !($NF < 10) }' <<<"$held" || fail "a held connection lasted: $held"
done < <(grep '^/v1/plovets/box/proxy ' "$WORK/held.log" | tail -n +3)
no_more_sockets() {
  local now
  now=$(threads_and_sockets "$fwd_pid")
  [ "${now#* }" -le "${before#* }" ]
}
wait_until no_more_sockets
kill "$fwd_pid"
wait "$fwd_pid" 2>/dev/null || true
fwd_pid=

# ssh through the SSH proxy: a session's command, with and without exit report (then ssh has
# no exit status to give, 255), and -W.
ssh-keygen -q -t ed25519 -N '' -f "$WORK/id"
sshp() { # PLOVET: ssh's arguments up to the destination, through the proxy for PLOVET
  SSHP=(ssh -F /dev/null -i "$WORK/id" -o IdentitiesOnly=yes -o BatchMode=yes
    -o UserKnownHostsFile="$WORK/known_hosts" -o StrictHostKeyChecking=accept-new
    -o ProxyCommand="$PLOVET proxy --ssh -s $1")
}
sshp box
bounded ssh_exec "${SSHP[@]}" box true
[ "$STATUS" = 0 ] || fail "ssh command: status $STATUS: $(cat "$WORK/ssh_exec.err")"
[ "$(cat "$WORK/ssh_exec.out")" = "hello from box" ] || fail "ssh command: output"
expect_answered "$(held_line /v1/plovets/box/exec 2)"
sshp noexit
bounded ssh_noexit "${SSHP[@]}" noexit true
[ "$STATUS" = 255 ] || fail "ssh command without exit report: status $STATUS"
[ "$(cat "$WORK/ssh_noexit.out")" = "hello from noexit" ] ||
  fail "ssh command without exit report: output"
expect_answered "$(held_line /v1/plovets/noexit/exec 2)"
sshp box
bounded ssh_w "${SSHP[@]}" -W localhost:80 box
[ "$STATUS" = 0 ] || fail "ssh -W: status $STATUS: $(cat "$WORK/ssh_w.err")"
cmp -s "$WORK/greeting.want" "$WORK/ssh_w.out" ||
  fail "ssh -W: $(stat -c %s "$WORK/ssh_w.out") of $(stat -c %s "$WORK/greeting.want") bytes"
expect_answered "$(held_line /v1/plovets/box/proxy 53)"

! grep -q ' unknown$' "$WORK/held.log" || fail "requests the service does not know: $(cat "$WORK/held.log")"
echo PASS
