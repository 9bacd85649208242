#!/usr/bin/env bash
# Keys typed at the very moment the console's connection drops: each round a typist sends lines
# a few keys at a time, milliseconds apart, and posts the drop while it types (drop_typist.py),
# so some keys go out just before the drop, some are on their way inside the program when it is
# noticed, and some come after.
# Every line, with its Enter, must reach the remote `cat >file` exactly once and in order.
# DROP_ROUNDS sets the number of drops (20 unless given), DROP_LINES the lines typed in each
# round (4 unless given). DROP_VIA=relay puts a relay in front of the stand-in that cuts the
# connection as a service that goes away without a close frame does: it ends its side and drops
# whatever the program still sends (reset_relay.py); otherwise the stand-in drops it.
source "$(dirname "$0")/lib.sh"
e2e_setup
source "$(dirname "$0")/console_lib.sh"
console_setup
rounds=${DROP_ROUNDS:-20}
lines=${DROP_LINES:-4}
drop_url="$PLOVET_URL/_stand-in/exec/drop"

if [ "${DROP_VIA:-}" = relay ]; then
  relay_port=$(free_port)
  cut_port=$(free_port)
  python3 "$(dirname "$0")/reset_relay.py" "$relay_port" "${FAKE_URL##*:}" 0 "$WORK/upgrades" 0 \
    "$cut_port" >"$WORK/relay.out" 2>&1 &
  relay_pid=$!
  trap 'kill "$relay_pid" 2>/dev/null || true; stop_tmux; e2e_cleanup' EXIT
  wait_until grep -q up "$WORK/relay.out"
  export PLOVET_URL="http://127.0.0.1:$relay_port"
  drop_url="http://127.0.0.1:$cut_port/cut"
fi

start_remote_cat

for i in $(seq 1 "$rounds"); do
  for j in $(seq 1 "$lines"); do printf 'r%s.%s the quick brown fox jumps\n' "$i" "$j" >>"$WORK/want"; done
  before=$(reconnect_waits)
  dropped=$(python3 "$(dirname "$0")/drop_typist.py" "$sock" t "$drop_url" "$WORK/admin-secret" "r$i" "$lines")
  [ "$dropped" = 1 ] || fail "round $i: dropped $dropped connections"
  wait_until waits_above "$before"
  # A key that re-attaches when the round's keys all came before the drop was noticed, and a
  # mark that shows the session is attached again before the next drop.
  type_line "end $i."
  printf 'end %s.\n' "$i" >>"$WORK/want"
  wait_screen "end $i."
done
end_remote_cat
echo "PASS ($rounds drops, $lines lines each)"
