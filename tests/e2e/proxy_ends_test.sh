#!/usr/bin/env bash
# How forwarded connections end, as a user meets it: `proxy -W` interrupted while its target
# keeps the connection open ends with status 0 every time, and in port mode local clients that
# write and go away while the service has not answered the proxy request give back the threads
# and descriptors they took.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/admin-secret"
use_token
create_plovet box

# A target in the plovet that keeps each connection open until its input ends.
tport=9100
serve_half_close box serve "$tport" "$WORK/serve.out"
serve_pid=$!
trap 'kill $serve_pid ${proxy_pid:-} ${silent_pid:-} 2>/dev/null || true; e2e_cleanup' EXIT
wait_until grep -q up "$WORK/serve.out"

# -W interrupted by SIGTERM or SIGINT while standard input is still open (a pipe nobody writes
# to): the interrupt is the result, whatever the closing of the connection made the copies
# report. Each run waits until its connection reached the target.
mkfifo "$WORK/in"
exec 3<>"$WORK/in"
upgrades() { admin_get /_stand-in/requests | jq '[.[] | select(.target == "/v1/plovets/box/proxy")] | length'; }
more_upgrades_than() { [ "$(upgrades)" -gt "$1" ]; }
runs=${E2E_PROXY_INTERRUPTS:-12}
for i in $(seq "$runs"); do
  sig=TERM
  [ $((i % 2)) = 0 ] && sig=INT
  before=$(upgrades)
  # A background job of a script ignores SIGINT unless told otherwise.
  env --default-signal=INT "$PLOVET" proxy -s box -W ":$tport" <"$WORK/in" >"$WORK/w.out" \
    2>"$WORK/w.err" &
  proxy_pid=$!
  wait_until more_upgrades_than "$before"
  sleep 0.2
  kill -"$sig" "$proxy_pid"
  if ! timeout 20 tail --pid="$proxy_pid" -f /dev/null; then
    kill -KILL "$proxy_pid"
    fail "proxy -W still runs 20 s after SIG$sig (run $i)"
  fi
  set +e
  wait "$proxy_pid"
  rc=$?
  set -e
  proxy_pid=
  [ "$rc" = 0 ] || fail "proxy -W after SIG$sig (run $i) exited $rc: $(cat "$WORK/w.err")"
  [ "$(cat "$WORK/w.err")" = "
Shutting down proxy...
Proxy stopped." ] || fail "proxy -W after SIG$sig (run $i) wrote: $(cat "$WORK/w.err")"
  [ ! -s "$WORK/w.out" ] || fail "proxy -W after SIG$sig (run $i) wrote on stdout: $(cat "$WORK/w.out")"
done
exec 3>&-

# Port mode through a service that never answers the proxy request: each local client
# connects, writes a request and closes. The attempts wait for the answer until the linger has
# passed, and then every thread and descriptor they took is given back.
threads_and_fds() { # pid: "THREADS FDS"
  echo "$(ls "/proc/$1/task" | wc -l) $(ls "/proc/$1/fd" | wc -l)"
}
no_more_than() { # pid "THREADS FDS"
  local now
  now=$(threads_and_fds "$1")
  [ "${now% *}" -le "${2% *}" ] && [ "${now#* }" -le "${2#* }" ]
}
held_is() { [ "$(tail -n1 "$WORK/silent.out")" = "$1" ]; }
opened_is() { [ "$(grep -c '^open' "$WORK/silent.out")" = "$1" ]; }
clients() { # count
  python3 - "$lport" "$1" <<'PY'
import socket, sys
for _ in range(int(sys.argv[2])):
    c = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
    c.sendall(b"GET / HTTP/1.0\r\n\r\n")
    c.close()
PY
}
python3 "$(dirname "$0")/silent_proxy.py" "$WORK/silent.port" >"$WORK/silent.out" 2>&1 &
silent_pid=$!
wait_until test -s "$WORK/silent.port"
lport=$(free_port)
PLOVET_URL="http://127.0.0.1:$(cat "$WORK/silent.port")" PLOVET_TEST_PROXY_LINGER_MS=4000 \
  "$PLOVET" proxy -s box "$lport:80" >"$WORK/p.out" 2>"$WORK/p.err" &
proxy_pid=$!
wait_until python3 -c 'import socket,sys; socket.create_connection(("127.0.0.1", int(sys.argv[1])))' \
  "$lport"
# A first client, so that what the first connection starts for good is in the baseline.
wait_until held_is "gone 0"
clients 1
wait_until opened_is 2
wait_until held_is "gone 0"
before=$(threads_and_fds "$proxy_pid")
clients 12
wait_until opened_is 14
during=$(threads_and_fds "$proxy_pid")
wait_until held_is "gone 0"
wait_until no_more_than "$proxy_pid" "$before"
echo "threads and descriptors: before $before, with 12 unanswered $during, after $(threads_and_fds "$proxy_pid")" >&2
kill -TERM "$proxy_pid"
wait "$proxy_pid" || fail "proxy after SIGTERM: $(cat "$WORK/p.err")"
proxy_pid=
echo PASS
