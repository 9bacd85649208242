#!/usr/bin/env bash
# The profiling signal as a support engineer uses it: SIGUSR1 to a running plovet starts the
# loopback diagnostics server, names it in /tmp/plovet-pprof-<pid> (mode 0600) and on standard
# error; its endpoints show the program's tasks; other users are refused; a second signal does
# nothing. The program under test is blocked in `help`, waiting for a pager that waits for us.
source "$(dirname "$0")/lib.sh"
e2e_setup

mkfifo "$WORK/release"
cat >"$WORK/stubs/holdpager" <<STUB
#!/bin/sh
cat >/dev/null
touch "$WORK/pager.started"
read _ <"$WORK/release"
STUB
chmod +x "$WORK/stubs/holdpager"

PAGER="$WORK/stubs/holdpager" "$PLOVET" help completion >"$WORK/out" 2>"$WORK/err" </dev/null &
pid=$!
cleanup_pid() {
  kill "$pid" 2>/dev/null || true
  rm -f "/tmp/plovet-pprof-$pid"
  e2e_cleanup
}
trap cleanup_pid EXIT
eventually test -e "$WORK/pager.started" || fail "the pager did not start"

discovery="/tmp/plovet-pprof-$pid"
kill -USR1 "$pid"
announced() { [ -s "$discovery" ] && grep -q pprof "$WORK/err"; }
eventually announced || fail "no discovery file"
[ "$(stat -c %a "$discovery")" = 600 ] || fail "discovery file mode $(stat -c %a "$discovery")"
addr=$(jq -r .addr "$discovery")
[[ "$addr" =~ ^127\.0\.0\.1:[1-9][0-9]*$ ]] || fail "addr: $addr"
[ "$(jq -r .pid "$discovery")" = "$pid" ] || fail "pid in file"
[ "$(jq -c .args "$discovery")" = "[\"$PLOVET\",\"help\",\"completion\"]" ] || fail "args: $(cat "$discovery")"
[ "$(cat "$WORK/err")" = "pprof: http://$addr/debug/pprof/ (pid $pid)" ] || fail "stderr: $(cat "$WORK/err")"

# The task list: the command's thread waiting for its pager, the signal hub, the server.
tasks=$(curl -sf "http://$addr/debug/pprof/tasks")
grep -Eq '^task [0-9]+ \[child wait\]:$' <<<"$tasks" || fail "no child wait: $tasks"
grep -A1 -E '^task [0-9]+ \[child wait\]:$' <<<"$tasks" | grep -qx main || fail "main not waiting: $tasks"
grep -qx 'signal hub' <<<"$tasks" || fail "no signal hub: $tasks"
grep -qx 'debug server' <<<"$tasks" || fail "no server task: $tasks"

[ "$(curl -sf "http://$addr/debug/healthz")" = '{"status":"ok"}' ] || fail "healthz"
health=$(curl -sf "http://$addr/debug/health")
[ "$(jq -r '.task_states["child wait"]' <<<"$health")" = 1 ] || fail "health: $health"
deadlocks=$(curl -sf "http://$addr/debug/deadlocks")
[ "$(jq -c '[.potential_deadlocks, .long_blocked, .blocked_count, .threshold]' <<<"$deadlocks")" = '[[],[],0,"30s"]' ] ||
  fail "deadlocks: $deadlocks"
[ "$(curl -s "http://$addr/debug/pprof/cmdline" | tr '\0' ' ')" = "$PLOVET help completion" ] ||
  fail "cmdline"
[ "$(curl -s -o /dev/null -w '%{http_code}' "http://$addr/debug/pprof/trace")" = 501 ] || fail "trace"

# Another user is refused.
if [ "$(id -u)" = 0 ]; then
  code=$(setpriv --reuid 65534 --regid 65534 --clear-groups \
    curl -s -o /dev/null -w '%{http_code}' "http://$addr/debug/healthz")
  [ "$code" = 403 ] || fail "another user got $code"
fi

# A second signal: no second server, no second line, the program lives on. The signal hub has
# taken it once it is no longer pending for the process.
usr1_pending() { (((0x$(awk '/^ShdPnd:/ {print $2}' "/proc/$pid/status") >> 9) & 1)); }
kill -USR1 "$pid"
eventually eval '! usr1_pending' || fail "the second signal was never taken"
# Nothing marks a second server's absence; one started by mistake would announce itself within
# moments of the signal being taken.
sleep 0.5
kill -0 "$pid" || fail "the second signal ended the program"
[ "$(grep -c pprof "$WORK/err")" = 1 ] || fail "stderr: $(cat "$WORK/err")"

echo >"$WORK/release"
set +e
wait "$pid"
status=$?
set -e
[ "$status" = 0 ] || fail "status $status"

# A running exec: its long-lived threads are in the task list by name while the remote cat
# waits for input that we hold back (input from a pipe is waited on by the io thread).
rm -f "$discovery"
start_fake --run-commands
use_token
curl -sS -H "Authorization: Bearer $PLOVET_TOKEN" -d '{"name":"box"}' "$PLOVET_URL/v1/plovets" >/dev/null
mkfifo "$WORK/input"
"$PLOVET" exec -s box -- cat <"$WORK/input" >"$WORK/exec.out" 2>"$WORK/exec.err" &
pid=$!
exec 7>"$WORK/input"
printf 'first\n' >&7
eventually test -s "$WORK/exec.out" || true
[ "$(cat "$WORK/exec.out")" = first ] || fail "exec did not run: $(cat "$WORK/exec.err")"
discovery="/tmp/plovet-pprof-$pid"
kill -USR1 "$pid"
eventually test -s "$discovery" || fail "no discovery file for exec"
tasks=$(curl -sf "http://$(jq -r .addr "$discovery")/debug/pprof/tasks")
for name in main "signal hub" "exec wait" "exec output" io "exec pinger"; do
  grep -qx "$name" <<<"$tasks" || fail "no task $name: $tasks"
done
printf 'second\n' >&7
exec 7>&-
set +e
wait "$pid"
status=$?
set -e
[ "$status" = 0 ] || fail "exec status $status: $(cat "$WORK/exec.err")"
[ "$(cat "$WORK/exec.out")" = "first
second" ] || fail "exec output: $(cat "$WORK/exec.out")"
echo ok
