#!/usr/bin/env bash
# Automatic forwarding: a port that the remote command opens answers on the same port of
# 127.0.0.1 while the session runs and the port stays open; a port outside 1-65535 opens nothing.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/secret"
use_token
secret=$(cat "$WORK/secret")
admin() { curl -sS -H "X-Stand-In-Secret: $secret" "$@"; }
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
wait_for() { # command... ; polls up to 15 s
  local _
  for _ in $(seq 1 300); do "$@" && return 0; sleep 0.05; done
  return 1
}
api -X POST -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null

# A port free on both the local loopback address and the plovet's own (127.0.0.2).
port=$(python3 -c '
import socket
for _ in range(50):
    a = socket.socket(); a.bind(("127.0.0.1", 0)); p = a.getsockname()[1]
    b = socket.socket()
    try:
        b.bind(("127.0.0.2", p)); print(p); break
    except OSError:
        pass
    finally:
        a.close(); b.close()
')
[ -n "$port" ] || fail "no free port"

mkfifo "$WORK/in"
exec 3<>"$WORK/in"
"$PLOVET" exec -s box -- sh -c "echo served >index.html; python3 -m http.server $port --bind 127.0.0.2 >/dev/null 2>&1 & echo started; read _; kill \$!" \
  <"$WORK/in" >"$OUT_FILE" 2>"$ERR_FILE" &
pid=$!
wait_for grep -q started "$OUT_FILE" || fail "remote command did not start"
wait_for curl -sf -o /dev/null "http://127.0.0.2:$port/" || fail "the remote server did not start"
id=$(api "$PLOVET_URL/v1/plovets/box/exec" | jq -r '.sessions[] | select(.is_active) | .id' | head -n1)
[ -n "$id" ] || fail "no session"
listeners() { ss -ltnpH 2>/dev/null | grep -c "pid=$pid," || true; }
before=$(listeners)

port_notice() { # event port
  admin -X POST -d "{\"event\": \"$1\", \"port\": $2}" \
    "$PLOVET_URL/_stand-in/sessions/box/$id/port" >/dev/null
}
port_notice opened "$port"
wait_for curl -sf -o /dev/null "http://127.0.0.1:$port/index.html" ||
  fail "the forwarded port does not answer"
[ "$(curl -sf "http://127.0.0.1:$port/index.html")" = "served" ] || fail "wrong answer"
# A second notice for the same port changes nothing.
port_notice opened "$port"
[ "$(curl -sf "http://127.0.0.1:$port/index.html")" = "served" ] || fail "wrong answer"

# Ports no listener can have open nothing.
port_notice opened 0
port_notice opened 70000
port_notice opened -1
sleep 0.3
[ "$(listeners)" = "$((before + 1))" ] || fail "listeners: $(listeners), want $((before + 1))"

port_notice closed "$port"
wait_for sh -c "! curl -s -o /dev/null 'http://127.0.0.1:$port/'" || fail "the forward stayed open"

# The forward opens again and ends with the session.
port_notice opened "$port"
wait_for curl -sf -o /dev/null "http://127.0.0.1:$port/index.html" || fail "no forward"
echo >&3
set +e
wait "$pid"
STATUS=$?
set -e
expect_status 0
curl -s -o /dev/null "http://127.0.0.1:$port/" && fail "the forward outlived the session"
echo "PASS"
