#!/usr/bin/env bash
# A console session that loses its connection again and again: after each drop one line is typed,
# whose first key re-attaches. Every key must reach the remote exactly once and in order, which a
# remote `cat >file` shows. SOAK_COUNT sets the number of drops (20 unless given).
source "$(dirname "$0")/lib.sh"
e2e_setup
source "$(dirname "$0")/console_lib.sh"
console_setup
count=${SOAK_COUNT:-20}

start_remote_cat
for i in $(seq 1 "$count"); do
  drop_and_wait
  line="line $i: the quick brown fox"
  type_line "$line"
  printf '%s\n' "$line" >>"$WORK/want"
  wait_screen "line $i:"
done
end_remote_cat
echo "PASS ($count drops)"
