#!/usr/bin/env bash
# Automatic forwarding: a port that a process of the session starts listening on in the plovet
# is announced by the stand-in, as the service does, and answers on the same port of 127.0.0.1
# while it stays open; it closes when the listener goes; another session's ports are not this
# session's; odd notices (sent through the administration route) open nothing.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands --admin-secret-file "$WORK/secret"
use_token
secret=$(cat "$WORK/secret")
admin() { curl -sS -H "X-Stand-In-Secret: $secret" "$@"; }
api() { curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" "$@"; }
api -X POST -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null
echo served >"$(plovet_dir box)/home/plovet/index.html"
answers() { [ "$(curl -sf --max-time 5 "http://127.0.0.1:$1/index.html")" = served ]; }
closed() { ! curl -s --max-time 5 -o /dev/null "http://127.0.0.1:$1/"; }

# The first session starts a server, stops it at the first line of input and ends at the second.
port=$(free_port)
mkfifo "$WORK/in"
exec 3<>"$WORK/in"
"$PLOVET" --debug="$WORK/first.log" exec -s box -- sh -c "python3 -m http.server $port --bind 127.0.0.1 >/dev/null 2>&1 & echo started; read _; kill \$!; echo stopped; read _" \
  <"$WORK/in" >"$OUT_FILE" 2>"$ERR_FILE" &
pid=$!
eventually grep -q started "$OUT_FILE" || fail "remote command did not start"
eventually answers "$port" || fail "the port the session opened was not forwarded"
admin "$PLOVET_URL/_stand-in/requests" |
  jq -e '[.[] | select(.target | startswith("/_stand-in/sessions"))] | length == 0' >/dev/null ||
  fail "a port notice went through the administration route"

# Odd notices, and a second one for the same port, open nothing more. Notices are handled in
# the order they come, so once a last good one for another port is forwarded, the odd ones have
# all been seen.
id=$(api "$PLOVET_URL/v1/plovets/box/exec" | jq -r '.sessions[] | select(.is_active) | .id' | head -n1)
[ -n "$id" ] || fail "no session"
listeners() { ss -ltnpH 2>/dev/null | grep -c "pid=$pid," || true; }
[ "$(listeners)" = 1 ] || fail "listeners: $(listeners), want 1"
for p in "$port" 0 70000 -1; do
  admin -X POST -d "{\"event\": \"opened\", \"port\": $p}" \
    "$PLOVET_URL/_stand-in/sessions/box/$id/port" >/dev/null
done
mark=$(free_port)
admin -X POST -d "{\"event\": \"opened\", \"port\": $mark}" \
  "$PLOVET_URL/_stand-in/sessions/box/$id/port" >/dev/null
eventually grep -q "Started proxy.*remote_port=$mark" "$WORK/first.log" ||
  fail "the last notice was not forwarded: $(cat "$WORK/first.log")"
[ "$(listeners)" = 2 ] || fail "listeners: $(listeners), want 2"
answers "$port" || fail "the forward stopped answering"

# The listener goes: the forward closes.
echo >&3
eventually grep -q stopped "$OUT_FILE" || fail "the remote server was not stopped"
eventually closed "$port" || fail "the forward stayed open after the listener went"

# A second session's server is forwarded for that session, not for the first.
port2=$(free_port)
"$PLOVET" exec -s box -- python3 -m http.server "$port2" --bind 127.0.0.1 >/dev/null 2>&1 &
pid2=$!
trap 'kill $pid2 2>/dev/null || true; e2e_cleanup' EXIT
eventually answers "$port2" || fail "the second session's port was not forwarded"
grep -q "Started proxy.*$port" "$WORK/first.log" || fail "the first session's forward is not in its log"
! grep -q "$port2" "$WORK/first.log" || fail "the first session was told of the second's port"

# Forwards end with their session.
echo >&3
set +e
wait "$pid"
STATUS=$?
set -e
expect_status 0
kill -TERM "$pid2"
wait "$pid2" || true
closed "$port2" || fail "the forward outlived the session"
echo "PASS"
