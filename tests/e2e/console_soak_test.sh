#!/usr/bin/env bash
# A console session that loses its connection again and again: after each drop one line is typed,
# whose first key re-attaches. Every key must reach the remote exactly once and in order, which a
# remote `cat >file` shows. SOAK_COUNT sets the number of drops (20 unless given).
source "$(dirname "$0")/lib.sh"
e2e_setup
source "$(dirname "$0")/console_lib.sh"
console_setup
count=${SOAK_COUNT:-20}

run_console
wait_screen "$PROMPT"
type_line 'cat >~/typed; echo "cat-$((1 + 1))"'
sleep 0.2 # cat must have the terminal before the first line is typed
: >"$WORK/want"
for i in $(seq 1 "$count"); do
  drop_and_wait
  line="line $i: the quick brown fox"
  type_line "$line"
  printf '%s\n' "$line" >>"$WORK/want"
  wait_screen "line $i:"
done
tmx send-keys -t t C-d
wait_screen 'cat-2'
cmp "$WORK/want" "$BOX_DIR/home/plovet/typed" || fail "what reached the remote differs:
$(diff "$WORK/want" "$BOX_DIR/home/plovet/typed")"
type_line 'exit 0'
finish_console 0
echo "PASS ($count drops)"
