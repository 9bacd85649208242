#!/usr/bin/env bash
# `plovet proxy --ssh` as ssh's ProxyCommand, with the real OpenSSH client: commands with their
# exit status and quoting intact, the derived host key, 1 MiB each way byte for byte, an
# interactive terminal with its size and a window change, -L forwarding to a server in the
# plovet, and whole answers after a client's half-close through -L and -W.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/admin-secret"
# The organisation ID and plovet name of the pinned host-key fingerprints.
use_token "acme/org-123/tok-1/secret"
create_plovet box
ssh-keygen -q -t ed25519 -N '' -f "$WORK/id"

# The SSH library is loaded when the proxy starts: other commands start without mapping it, and
# without it the proxy fails with the loader's reason (a test build can name a missing one).
LD_DEBUG=libs "$PLOVET" --version 2>"$WORK/libs.log" >/dev/null
grep -q 'calling init: .*libc\.so' "$WORK/libs.log" || fail "no loader trace"
! grep -q 'libssh' "$WORK/libs.log" || fail "the SSH library was mapped at start-up"
if [ "${E2E_TEST_HOOKS:-1}" = 1 ]; then
  missing=libplovet-no-such-ssh.so.4
  PLOVET_TEST_SSH_LIBRARY=$missing run_plovet proxy --ssh -s box
  expect_status 1
  grep -q "SSH library not available: $missing: cannot open shared object file" <<<"$ERR" ||
    fail "no error naming the library: $ERR"
fi

sshp() {
  ssh -F /dev/null -i "$WORK/id" -o IdentitiesOnly=yes -o BatchMode=yes \
    -o UserKnownHostsFile="${KNOWN_HOSTS:-$WORK/known_hosts}" -o StrictHostKeyChecking=accept-new \
    -o ProxyCommand="$PLOVET proxy --ssh -s box" "$@"
}
run_ssh() {
  set +e
  sshp "$@" >"$OUT_FILE" 2>"$ERR_FILE" </dev/null
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  ERR=$(cat "$ERR_FILE")
}

# A command, its output and its exit status.
run_ssh box 'echo hi; exit 3'
expect_status 3
expect_out_eq "hi"

# Single and double quotes arrive intact.
run_ssh box "printf '%s|' 'it'\\''s here' \"two words\""
expect_status 0
expect_out_eq "it's here|two words|"

# The host key ssh recorded is the one derived for this organisation and plovet.
fp=$(ssh-keygen -lf "$WORK/known_hosts")
[[ "$fp" == *"SHA256:Z+ciTEnaC98Y0TVhbr+745dfMkfz51K731Ide9nBOj4"*"(ED25519)"* ]] ||
  fail "ed25519 host key: $fp"
# (ssh keeps the first value of an option, so the file comes through KNOWN_HOSTS.)
KNOWN_HOSTS="$WORK/known_hosts_ecdsa" run_ssh -o HostKeyAlgorithms=ecdsa-sha2-nistp256 box true
expect_status 0
fp=$(ssh-keygen -lf "$WORK/known_hosts_ecdsa")
[[ "$fp" == *"SHA256:VqYFDEQNrhMkRl6gHeczePJmU4W7SWmo/JKphC1PGSw"*"(ECDSA)"* ]] ||
  fail "ecdsa host key: $fp"
# A second connection finds the recorded key again: no prompt, no warning.
run_ssh box true
expect_status 0
expect_err_eq ""

# 1 MiB up and back down, byte for byte.
head -c 1048576 /dev/urandom >"$WORK/blob"
set +e
sshp box 'cat > blob.bin' <"$WORK/blob"
rc=$?
set -e
[ "$rc" = 0 ] || fail "upload exited $rc"
run_ssh box 'sha256sum blob.bin'
[ "${OUT%% *}" = "$(sha256sum <"$WORK/blob" | cut -d' ' -f1)" ] || fail "uploaded bytes differ: $OUT"
sshp box 'cat blob.bin' </dev/null >"$WORK/blob.back"
cmp -s "$WORK/blob" "$WORK/blob.back" || fail "downloaded bytes differ"

# An interactive terminal: the size ssh announced, then a window change; the local terminal's
# settings are the same afterwards.
# The trap comes first: a change that arrives before it would be ignored by the shell.
remote='trap "stty size; exit 0" WINCH; stty size; while :; do sleep 0.1; done'
run_pty --rows 30 --cols 100 --expect "30 100" --resize 40x120 --expect "40 120" -- \
  sh -c 'stty -g >"$0/stty.before"; "$@"; echo "rc=$?"; stty -g >"$0/stty.after"' "$WORK" \
  ssh -F /dev/null -i "$WORK/id" -o IdentitiesOnly=yes -o BatchMode=yes \
  -o UserKnownHostsFile="$WORK/known_hosts" -o ProxyCommand="$PLOVET proxy --ssh -s box" \
  -tt box "$remote"
expect_status 0
expect_out_contains "rc=0"
cmp -s "$WORK/stty.before" "$WORK/stty.after" || fail "terminal settings changed"

# A shell without a command: the plovet's console, a login shell on the plovet's machine.
run_pty --timeout 60 --expect '@box:~' --send $'exit\r' -- \
  ssh -F /dev/null -i "$WORK/id" -o IdentitiesOnly=yes -o BatchMode=yes \
  -o UserKnownHostsFile="$WORK/known_hosts" -o ProxyCommand="$PLOVET proxy --ssh -s box" -tt box
expect_status 0

# -L: a forwarded port reaches a web server inside the plovet, on the plovet's own loopback.
site="$(plovet_dir box)/home/plovet/site"
mkdir -p "$site"
printf 'through ssh\n' >"$site/index.txt"
rport=8000
"$PLOVET" exec -s box -- python3 -m http.server "$rport" --bind 127.0.0.1 --directory site \
  >/dev/null 2>&1 &
http_pid=$!
lport=$(free_port)
sshp -N -L "$lport:localhost:$rport" box </dev/null >/dev/null 2>"$WORK/tunnel.err" &
tunnel_pid=$!
# The tunnel runs in a subshell (sshp is a function): its ssh is that subshell's child.
stop_tunnel() { pkill -P "$tunnel_pid" 2>/dev/null || true; kill "$tunnel_pid" 2>/dev/null || true; }
trap 'kill $http_pid 2>/dev/null || true; stop_tunnel; e2e_cleanup' EXIT
tunnel_answer() { [ "$(curl -sf --max-time 5 "http://127.0.0.1:$lport/index.txt")" = "through ssh" ]; }
wait_until tunnel_answer
# Each forwarded connection's record and tasks are released as it closes: after ten to warm up,
# forty more connections leave the proxy's address space well below what forty unjoined tasks
# would keep (a stack of 8 MiB each, 320 MiB in all); the bound of 200 MiB leaves room for a
# sanitizer's allocator, which grows by about 110 MiB here on its own.
# The tunnel's own proxy, a child of its ssh (the subshell's child, or the subshell itself when
# it runs ssh in its place): the newest proxy on the machine may be another step's, just ending.
tunnel_proxy() {
  local p
  for p in $(pgrep -P "$tunnel_pid") "$tunnel_pid"; do
    pgrep -P "$p" -f -- "proxy --ssh -s box" && return 0
  done
  return 1
}
proxy_pid=$(tunnel_proxy | head -n1)
[ -n "$proxy_pid" ] || fail "no proxy process under the tunnel's ssh"
vm_kb() { awk '/^VmSize/ {print $2}' "/proc/$proxy_pid/status"; }
for i in $(seq 1 10); do
  tunnel_answer || fail "warm-up request $i through the tunnel"
done
vm_before=$(vm_kb)
for i in $(seq 1 40); do
  tunnel_answer || fail "request $i of forty through the tunnel"
done
vm_after=$(vm_kb)
[ $((vm_after - vm_before)) -lt 204800 ] ||
  fail "the proxy grew by $((vm_after - vm_before)) kB over forty forwarded connections"
# Several connections in a row over the same ssh connection, each answered...
for i in 1 2 3 4 5; do
  tunnel_answer || fail "request $i in a row through the tunnel"
done
# ...and two at once, several times over.
for i in 1 2 3 4; do
  tunnel_answer &
  first=$!
  tunnel_answer || fail "second of two requests at once (round $i)"
  wait "$first" || fail "first of two requests at once (round $i)"
done
# A larger answer beside a small one: 1 MiB through the tunnel, byte for byte.
head -c 1048576 /dev/urandom >"$site/big.bin"
curl -sf --max-time 20 -o "$WORK/big.back" "http://127.0.0.1:$lport/big.bin" &
big=$!
tunnel_answer || fail "request beside a large download"
wait "$big" || fail "large download through the tunnel"
cmp -s "$site/big.bin" "$WORK/big.back" || fail "downloaded bytes through the tunnel differ"
stop_tunnel

# A client that half-closes its connection still gets the whole answer of a target that answers
# once it has read the request: through -L, and through -W, where ssh's end of input is that
# half-close. A quiet connection is closed after the linger (shrunk here), which is the end a
# target that waits for it sees.
[ "${E2E_TEST_HOOKS:-1}" = 1 ] && export PLOVET_TEST_PROXY_LINGER_MS=500
half="$(dirname "$0")/half_close.py"
aport=9100
serve_half_close box reply "$aport" "$WORK/reply.out"
reply_pid=$!
eport=9101
serve_half_close box echo "$eport" "$WORK/echo.out"
echo_pid=$!
wport=9102
serve_half_close box serve "$wport" "$WORK/serve.out"
serve_pid=$!
trap 'kill $http_pid $reply_pid $echo_pid $serve_pid 2>/dev/null || true; stop_tunnel; e2e_cleanup' EXIT
wait_until grep -q up "$WORK/reply.out"
wait_until grep -q up "$WORK/echo.out"
wait_until grep -q up "$WORK/serve.out"
lport=$(free_port)
wlport=$(free_port)
sshp -N -L "$lport:localhost:$aport" -L "$wlport:localhost:$wport" box </dev/null >/dev/null \
  2>"$WORK/tunnel.err" &
tunnel_pid=$!
wait_until python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])))' \
  "$lport"
python3 "$half" answer 300000 >"$WORK/answer.want"
python3 "$half" client "$lport" 300000 >"$WORK/answer.got"
cmp -s "$WORK/answer.want" "$WORK/answer.got" ||
  fail "answer after a half-close through -L: $(stat -c %s "$WORK/answer.got") of $(stat -c %s "$WORK/answer.want") bytes"
if [ "${E2E_TEST_HOOKS:-1}" = 1 ]; then
  # Six connections to the waiting target, each closed after the linger; the proxy gives back
  # every thread and socket they took.
  proxy_pid=$(tunnel_proxy | head -n1)
  [ -n "$proxy_pid" ] || fail "no proxy process under the tunnel's ssh"
  expect_lingers_given_back "$proxy_pid" "$wlport" "$WORK/serve.out" "--ssh"
fi
stop_tunnel
head -c 200000 /dev/urandom >"$WORK/w.in"
set +e
sshp -W "localhost:$eport" box <"$WORK/w.in" >"$WORK/w.out" 2>"$WORK/w.err"
rc=$?
set -e
[ "$rc" = 0 ] || fail "ssh -W exited $rc: $(cat "$WORK/w.err")"
cmp -s "$WORK/w.in" "$WORK/w.out" ||
  fail "echo through -W: $(stat -c %s "$WORK/w.out") of 200000 bytes"
# 16 MiB each way at once: the channel's buffers fill and empty many times over, and every
# step waits for an event (bytes in, room made, window space), never for a timer, so a missed
# wake-up would stall the transfer for good.
head -c 16777216 /dev/urandom >"$WORK/w.in"
set +e
timeout 120 ssh -F /dev/null -i "$WORK/id" -o IdentitiesOnly=yes -o BatchMode=yes \
  -o UserKnownHostsFile="$WORK/known_hosts" -o ProxyCommand="$PLOVET proxy --ssh -s box" \
  -W "localhost:$eport" box <"$WORK/w.in" >"$WORK/w.out" 2>"$WORK/w.err"
rc=$?
set -e
[ "$rc" = 0 ] || fail "ssh -W of 16 MiB exited $rc: $(cat "$WORK/w.err")"
cmp -s "$WORK/w.in" "$WORK/w.out" ||
  fail "echo of 16 MiB through -W: $(stat -c %s "$WORK/w.out") of 16777216 bytes"
unset PLOVET_TEST_PROXY_LINGER_MS

# Remote forwarding is refused.
run_ssh -o ExitOnForwardFailure=yes -R 0:localhost:1 box true
[ "$STATUS" != 0 ] || fail "remote forwarding was accepted"

# What reached the service: the exec requests ran through the plovet's login wrapper.
log=$(admin_get /_stand-in/requests)
n=$(jq '[.[] | select(.target | startswith("/v1/plovets/box/exec?")) | select(.target | contains("sudo"))] | length' <<<"$log")
[ "$n" -ge 5 ] || fail "exec requests with the login wrapper: $n"
echo PASS
