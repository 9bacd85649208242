#!/usr/bin/env bash
# `plovet proxy` as a user meets it: a local port forwarded to a web server in the plovet (each
# plovet has a loopback of its own), a busy port held by another plovet (named) or by another
# program (not named), SIGTERM's shutdown lines, -W relaying a request and its answer through a
# pipe, and whole answers after the client's end of input in both modes.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/admin-secret"
use_token
create_plovet box
create_plovet other

# A web server in each plovet, on the same port and address, as users start them.
rport=8000
serve() { # plovet text
  mkdir -p "$(plovet_dir "$1")/home/plovet/site"
  printf '%s\n' "$2" >"$(plovet_dir "$1")/home/plovet/site/hello.txt"
  "$PLOVET" exec -s "$1" -- python3 -m http.server "$rport" --bind 127.0.0.1 --directory site \
    >"$WORK/http-$1.out" 2>&1 &
}
serve box 'hello from the plovet'
box_http=$!
serve other 'hello from the other plovet'
other_http=$!
# And one on this machine, which no proxy target may reach.
mkdir -p "$WORK/host-site"
printf 'from the client machine\n' >"$WORK/host-site/hello.txt"
hport=$(free_port)
python3 -m http.server "$hport" --bind 127.0.0.1 --directory "$WORK/host-site" >/dev/null 2>&1 &
host_http=$!
trap 'kill $box_http $other_http $host_http ${proxy_pid:-} ${holder_pid:-} 2>/dev/null || true; e2e_cleanup' EXIT
wait_until curl -sf -o /dev/null "http://127.0.0.1:$hport/hello.txt"

# Port mode: the banner, then curl through the forwarded port.
lport=$(free_port)
"$PLOVET" proxy -s box "$lport:$rport" >"$WORK/proxy.out" 2>"$WORK/proxy.err" &
proxy_pid=$!
wait_until curl -sf -o /dev/null "http://127.0.0.1:$lport/hello.txt"
body=$(curl -sf "http://127.0.0.1:$lport/hello.txt")
[ "$body" = "hello from the plovet" ] || fail "forwarded answer: $body"
# An organisation from the environment alone has no name.
[ "$(cat "$WORK/proxy.out")" = "
Proxying through plovet box...
  Port mapping: localhost:$lport -> remote:$rport" ] || fail "banner: $(cat "$WORK/proxy.out")"

# The same port again: held by the running proxy, which is this program.
run_plovet proxy -s box "$lport:$rport"
expect_status 1
expect_err_contains "Error: failed to create proxy sessions: local port $lport is already in use by another plovet process (pid $proxy_pid, command \"plovet\"). A running \`plovet exec\` has auto-forwarded this port; stop that plovet exec or restart it with \`--no-port-forward\`
failed to create proxy for port $lport: failed to listen on port $lport: "

# A port held by another program: only the library's failure.
oport=$(free_port)
python3 -c 'import socket,sys,time; s=socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(); print("up", flush=True); time.sleep(600)' \
  "$oport" >"$WORK/holder.out" &
holder_pid=$!
wait_until grep -q up "$WORK/holder.out"
run_plovet proxy -s box "$oport"
expect_status 1
expect_err_contains "Error: failed to create proxy sessions: failed to create proxy for port $oport: failed to listen on port $oport: "
[[ "$ERR" != *"another plovet process"* ]] || fail "a foreign holder was named: $ERR"
kill "$holder_pid"

# SIGTERM: the shutdown lines and status 0.
kill -TERM "$proxy_pid"
set +e
wait "$proxy_pid"
rc=$?
set -e
proxy_pid=
[ "$rc" = 0 ] || fail "proxy after SIGTERM exited $rc: $(cat "$WORK/proxy.err")"
out=$(cat "$WORK/proxy.out")
[[ "$out" == *"

Shutting down proxy...
Proxy stopped." ]] || fail "shutdown lines: $out"
curl -s -o /dev/null "http://127.0.0.1:$lport/" && fail "the forwarded port is still open"

# -W: a request piped in, its answer on standard output, nothing else there.
set +e
printf 'GET /hello.txt HTTP/1.0\r\n\r\n' | "$PLOVET" proxy -s box -W ":$rport" \
  >"$WORK/stdio.out" 2>"$WORK/stdio.err"
rc=$?
set -e
[ "$rc" = 0 ] || fail "proxy -W exited $rc: $(cat "$WORK/stdio.err")"
head -n1 "$WORK/stdio.out" | grep -q '^HTTP/1.0 200' || fail "-W answer: $(cat "$WORK/stdio.out")"
[ "$(tail -n1 "$WORK/stdio.out")" = "hello from the plovet" ] || fail "-W body: $(cat "$WORK/stdio.out")"
[ ! -s "$WORK/stdio.err" ] || fail "-W wrote to stderr: $(cat "$WORK/stdio.err")"

# Both plovets' servers run, each behind its own plovet's proxy.
via_w() { # plovet target
  printf 'GET /hello.txt HTTP/1.0\r\n\r\n' | "$PLOVET" proxy -s "$1" -W "$2" 2>/dev/null || true
}
wait_until sh -c "printf 'GET /hello.txt HTTP/1.0\r\n\r\n' | '$PLOVET' proxy -s other -W :$rport 2>/dev/null | grep -q 'other plovet'"
[ "$(via_w other ":$rport" | tail -n1)" = "hello from the other plovet" ] || fail "other plovet's server"
# 127.0.0.1 and localhost in a target are the plovet's, never this machine's.
for target in "127.0.0.1:$hport" "localhost:$hport" "[::1]:$hport"; do
  [[ "$(via_w box "$target")" != *"client machine"* ]] || fail "$target reached this machine"
done

# A client that half-closes its connection to a forwarded port still gets the whole answer of a
# target that answers once it has read the request; so does -W, whose input ends.
half="$(dirname "$0")/half_close.py"
aport=9100
serve_half_close box reply "$aport" "$WORK/reply.out"
reply_pid=$!
# A target that waits for the end of its input, which it sees only once the linger closes a
# quiet connection.
wport=9101
serve_half_close box serve "$wport" "$WORK/serve.out"
serve_pid=$!
trap 'kill $box_http $other_http $host_http $reply_pid $serve_pid ${proxy_pid:-} ${holder_pid:-} 2>/dev/null || true; e2e_cleanup' EXIT
wait_until grep -q up "$WORK/reply.out"
wait_until grep -q up "$WORK/serve.out"
lport=$(free_port)
wlport=$(free_port)
PLOVET_TEST_PROXY_LINGER_MS=500 "$PLOVET" proxy -s box "$lport:$aport" "$wlport:$wport"   >"$WORK/proxy.out" 2>"$WORK/proxy.err" &
proxy_pid=$!
wait_until python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])))' \
  "$lport"
python3 "$half" answer 300000 >"$WORK/answer.want"
python3 "$half" client "$lport" 300000 >"$WORK/answer.got"
cmp -s "$WORK/answer.want" "$WORK/answer.got" ||
  fail "answer after a half-close: $(stat -c %s "$WORK/answer.got") of $(stat -c %s "$WORK/answer.want") bytes"
if [ "${E2E_TEST_HOOKS:-1}" = 1 ]; then
  # After the linger each waiting connection is closed (the target sees its end, and its answer
  # reaches nobody), and every thread and socket it took is given back.
  expect_lingers_given_back "$proxy_pid" "$wlport" "$WORK/serve.out" "port mode"
fi
kill -TERM "$proxy_pid"
wait "$proxy_pid" || fail "proxy after SIGTERM: $(cat "$WORK/proxy.err")"
proxy_pid=
python3 "$half" answer 1000 >"$WORK/answer.want"
{ head -c 999 /dev/zero | tr '\0' x; echo; } | "$PLOVET" proxy -s box -W ":$aport" >"$WORK/stdio.out" \
  2>"$WORK/stdio.err" || fail "proxy -W to a target that answers the request: $(cat "$WORK/stdio.err")"
cmp -s "$WORK/answer.want" "$WORK/stdio.out" || fail "-W answer after the end of input"
if [ "${E2E_TEST_HOOKS:-1}" = 1 ]; then
  # -W to a target that waits for its end: closed after the linger, a clean end.
  printf 'request\n' | PLOVET_TEST_PROXY_LINGER_MS=500 timeout 20 "$PLOVET" proxy -s box -W ":$wport" \
    >"$WORK/stdio.out" 2>"$WORK/stdio.err" || fail "proxy -W after the linger: $(cat "$WORK/stdio.err")"
  [ ! -s "$WORK/stdio.out" ] || fail "-W answer after the linger's close: $(cat "$WORK/stdio.out")"
  wait_until grep -q '^ended 8$' "$WORK/serve.out"
fi

# A bad -W target fails before any dial.
run_plovet proxy -s box -W 70000
expect_status 1
expect_err_eq 'Error: failed to establish proxy connection: invalid port in address ":70000": must be 1-65535'
# A bad port word is a failure of the forwards (status 1), not of the command line (status 2,
# with the usage page), and nothing is printed before it.
run_plovet proxy -s box 99999
expect_status 1
expect_out_eq ""
expect_err_eq 'Error: invalid port number: 99999'
run_plovet proxy -s box
expect_status 2
expect_err_contains 'Error: proxy requires at least one port number'

# What reached the service: the proxy upgrades of plovet box.
log=$(admin_get /_stand-in/requests)
n=$(jq '[.[] | select(.target == "/v1/plovets/box/proxy")] | length' <<<"$log")
[ "$n" -ge 3 ] || fail "proxy upgrades in the log: $n"
echo PASS
