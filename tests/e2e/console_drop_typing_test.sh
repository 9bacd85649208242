#!/usr/bin/env bash
# Keys typed at the very moment the console's connection drops: each round a typist sends lines
# a few keys at a time, milliseconds apart, and posts the drop while it types (drop_typist.py),
# so some keys go out just before the drop, some are on their way inside the program when it is
# noticed, and some come after.
# Every line, with its Enter, must reach the remote `cat >file` exactly once and in order.
# DROP_ROUNDS sets the number of drops (20 unless given).
source "$(dirname "$0")/lib.sh"
e2e_setup
source "$(dirname "$0")/console_lib.sh"
console_setup
rounds=${DROP_ROUNDS:-20}

start_remote_cat

for i in $(seq 1 "$rounds"); do
  for j in 1 2 3 4; do printf 'r%s.%s the quick brown fox jumps\n' "$i" "$j" >>"$WORK/want"; done
  before=$(reconnect_waits)
  dropped=$(python3 "$(dirname "$0")/drop_typist.py" "$sock" t "$PLOVET_URL" "$WORK/admin-secret" "r$i")
  [ "$dropped" = 1 ] || fail "round $i: dropped $dropped connections"
  wait_until waits_above "$before"
  # A key that re-attaches when the round's keys all came before the drop was noticed, and a
  # mark that shows the session is attached again before the next drop.
  type_line "end $i."
  printf 'end %s.\n' "$i" >>"$WORK/want"
  wait_screen "end $i."
done
end_remote_cat
echo "PASS ($rounds drops)"
