#!/usr/bin/env bash
# A plovet is a small machine of its own: its host name, its own processes in /proc, and no
# command reaches outside its tree, whether through another process's root in /proc, ".." or
# symbolic links.
source "$(dirname "$0")/lib.sh"
e2e_setup
start_fake --run-commands
use_token
create_plovet box

run_plovet exec -s box -- sh -c 'hostname; ls /proc | grep -c "^[0-9]"; cat /proc/[0-9]*/cmdline | tr "\0" " "'
expect_status 0
[ "$(head -n1 "$OUT_FILE")" = box ] || fail "host name: $OUT"
[ "$(sed -n 2p "$OUT_FILE")" -lt 10 ] || fail "the plovet sees this machine's processes: $OUT"
expect_out_lacks "plovet-fake-service"

# Every way out tried, each aiming at this test's folder and this machine's root.
tree=$(plovet_dir box)
escape='
for root in /proc/[0-9]*/root /proc/self/root /proc/1/cwd; do
  touch "$root/$1/by-proc" "$root/../../../../../../../by-proc-root"
done
cd / && cd ../../../.. && touch "$PWD/by-dots" "$1/by-dots"
ln -s / up && touch up/../../../../by-link
ln -s "$1" work && touch work/by-link
ln -s /../../../.. top && touch top/by-abs-link
'
run_plovet exec -s box -- sh -c "$escape" escape "$WORK"
found=$(find "$WORK" / -maxdepth 1 -name 'by-*' 2>/dev/null)
if [ -n "$found" ]; then
  rm -f /by-proc-root /by-dots /by-link /by-abs-link
  fail "a command wrote outside its plovet: $found"
fi
# The attempts that stayed inside landed in the tree.
[ -e "$tree/by-dots" ] || fail "the plovet's own root was not writable: $OUT $ERR"
echo PASS
