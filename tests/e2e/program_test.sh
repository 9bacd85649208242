#!/usr/bin/env bash
# The program as a user meets it: exit statuses with what reaches standard error, the debug
# pre-scan, the version line, help pages through the pager, and start-up failures.
source "$(dirname "$0")/lib.sh"
e2e_setup

# No command word: the root page through the pager, status 2, nothing on standard error.
run_plovet
expect_status 2
expect_err_eq ""
expect_out_eq ""
grep -q '^plovet - Plovet Environment CLI$' "$WORK/pager.out" || fail "root page not paged"
[ "$(cat "$WORK/pager.args")" = "-FRX" ] || fail "default pager arguments: $(cat "$WORK/pager.args")"

# A word that names no command: the same.
run_plovet --no-pager bogus
expect_status 2
expect_err_eq ""
expect_out_contains "plovet - Plovet Environment CLI"

# PAGER with quoted arguments is split by shell rules; --no-pager after the command word.
rm -f "$WORK/pager.out" "$WORK/pager.args"
PAGER='pager --title "two words"' run_plovet help completion
expect_status 0
expect_out_eq ""
[ "$(cat "$WORK/pager.args")" = "--title two words" ] || fail "PAGER split: $(cat "$WORK/pager.args")"
grep -q '^completion - Generate shell completion scripts$' "$WORK/pager.out" || fail "page not paged"
run_plovet help completion --no-pager
expect_status 0
expect_out_contains "completion - Generate shell completion scripts"
expect_out_contains "source <(plovet completion bash)"
run_plovet completion --no-pager -h
expect_status 0
expect_out_contains "completion - Generate shell completion scripts"

# A usage error: the error, a blank line and the usage line of the command reached.
run_plovet completion
expect_status 2
expect_err_eq "Error: completion requires a shell name

Usage: plovet completion <bash|zsh|fish|powershell>"
run_plovet help --bogus
expect_status 2
expect_err_eq "Error: unknown flag: --bogus

Usage: plovet help [command]"

# Any other failure: one error line, status 1.
run_plovet completion tcsh
expect_status 1
expect_err_eq 'Error: invalid argument "tcsh" for "plovet completion"'
run_plovet --no-pager help nope
expect_status 1
expect_err_eq 'Error: no help available for "nope"'

# --version answers on standard output.
run_plovet --version
expect_status 0
[[ "$OUT" =~ ^plovet\ version\ [^[:space:]]+ ]] || fail "version line: $OUT"
expect_err_eq ""

# The debug pre-scan: the exact forms before "--" only, the last one wins.
log="$WORK/debug.log"
run_plovet --no-pager --debug="$log" help help
expect_status 0
[ -f "$log" ] || fail "debug log not created"
# A log the program creates is the user's alone, as its other files are; one that exists keeps
# the mode its owner gave it, and what it held.
[ "$(stat -c %a "$log")" = 600 ] || fail "debug log mode $(stat -c %a "$log")"
printf 'earlier run\n' >"$log"
chmod 644 "$log"
run_plovet --no-pager --debug="$log" help help
expect_status 0
[ "$(stat -c %a "$log")" = 644 ] || fail "an existing debug log's mode became $(stat -c %a "$log")"
[ "$(head -n 1 "$log")" = "earlier run" ] || fail "the existing debug log was not kept"
rm -f "$log"
run_plovet --no-pager --debug="$log" --debug help help
expect_status 0
[ ! -e "$log" ] || fail "a later bare --debug must log to standard output"
run_plovet --no-pager --debug --debug="$log" help help
[ -f "$log" ] || fail "a later --debug=<file> must win"
run_plovet --no-pager --debug= help help
expect_status 0
expect_out_contains "help - Show help for a command"
run_plovet --no-pager help -- --debug
expect_status 1
expect_err_eq 'Error: no help available for "--debug"'
run_plovet --debugx
expect_status 2
expect_err_contains "Error: unknown flag: --debugx"
run_plovet --debug=/nonexistent-dir/debug.log help
expect_status 1
expect_err_eq "Error: Failed to open debug log file: open /nonexistent-dir/debug.log: no such file or directory"

# A configuration that cannot be set up ends the program before any command.
: >"$WORK/not-a-dir"
HOME="$WORK/not-a-dir" run_plovet --no-pager help
expect_status 1
expect_err_contains "Error: Failed to initialize config: "

# The mock flow announces itself.
PLOVET_MOCK_FLOW=1 run_plovet --no-pager help help
expect_status 0
expect_err_eq "Warning: PLOVET_MOCK_FLOW is set: login and creation use fixed test answers, not the service"

# On a terminal, help goes through the pager too, and the usage error reads the same.
rm -f "$WORK/pager.out"
run_pty -- "$PLOVET" help
expect_status 0
grep -q '^plovet - Plovet Environment CLI$' "$WORK/pager.out" || fail "page not paged on a terminal"
run_pty -- "$PLOVET" completion
expect_status 2
expect_out_contains "Error: completion requires a shell name"

# Ctrl-C while the pager shows a page is the pager's: the program waits for it and succeeds.
cat >"$WORK/stubs/int-pager" <<STUB
#!/bin/sh
trap 'echo interrupted >>"$WORK/int.log"' INT
cat >/dev/null
kill -INT 0
echo done >>"$WORK/int.log"
STUB
chmod +x "$WORK/stubs/int-pager"
PAGER=int-pager run_pty -- "$PLOVET" help help
expect_status 0
[ "$(cat "$WORK/int.log")" = "interrupted
done" ] || fail "pager log: $(cat "$WORK/int.log")"

# Nothing was opened in a browser.
[ ! -e "$WORK/xdg-open.log" ] || fail "a browser was opened"
echo ok
