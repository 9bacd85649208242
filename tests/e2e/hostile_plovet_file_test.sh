#!/usr/bin/env bash
# A .plovet in a checked-out repository may be anything a repository can hold: a link to an
# endless device, a FIFO, a huge file. Commands run there end promptly, pass over the file and
# say why in the debug log, naming it.
source "$(dirname "$0")/lib.sh"
source "$(dirname "$0")/mgmt_lib.sh"
e2e_setup
mgmt_setup
run_plovet create box --skip-console
expect_status 0

check_passed_over() {  # <case> <reason in the debug log>
  local dir="$WORK/repo-$1"
  rm -f "$WORK/debug.log"
  # The bound only catches a run that hangs or reads without end.
  set +e
  (cd "$dir" && PWD="$dir" timeout 30 "$PLOVET" --debug="$WORK/debug.log" list \
    >"$OUT_FILE" 2>"$ERR_FILE" </dev/null)
  STATUS=$?
  set -e
  OUT=$(cat "$OUT_FILE")
  expect_status 0
  expect_out_eq "box"
  grep -qF "read $dir/.plovet: $2" "$WORK/debug.log" ||
    fail "$1: the debug log does not name the file: $(grep -F .plovet "$WORK/debug.log" || true)"
}

mkdir -p "$WORK/repo-zero" "$WORK/repo-fifo" "$WORK/repo-huge"
ln -s /dev/zero "$WORK/repo-zero/.plovet"
mkfifo "$WORK/repo-fifo/.plovet"
head -c 200000 /dev/zero | tr '\0' ' ' >"$WORK/repo-huge/.plovet"
check_passed_over zero "not a regular file"
check_passed_over fifo "not a regular file"
check_passed_over huge "file is larger than 65536 bytes"

# use and the reading agree on a .plovet that links to a directory: use writes the file inside
# it, and the next command there finds it.
mkdir -p "$WORK/shared" "$WORK/repo-dir"
ln -s "$WORK/shared" "$WORK/repo-dir/.plovet"
cd "$WORK/repo-dir"
run_plovet use box
expect_status 0
[ "$(jq -r .plovet "$WORK/shared/selected")" = box ] || fail "use did not write through the link"
run_plovet --debug="$WORK/debug.log" info
expect_status 0
grep -qF 'Found plovet name from .plovet file' "$WORK/debug.log" || fail "the file was not read"
echo ok
