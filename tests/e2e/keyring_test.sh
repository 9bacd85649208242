#!/usr/bin/env bash
# The hidden keyring browser in tmux: it lists the stored tokens masked under their sources,
# shows one in full, deletes one, and leaves the terminal as it found it.
source "$(dirname "$0")/lib.sh"
with_secret_service "$@"
e2e_setup
start_platform
command -v tmux >/dev/null || fail "tmux is not installed"

run_plovet keyring
expect_status 0
expect_out_eq "No accessible tokens found."

run_plovet login
expect_status 0
for t in acme/org_1/tok_2/manual-secret-value beta/org_2/tok_3/other-secret-value; do
  printf '%s\n' "$t" | "$PLOVET" auth setup --token - >/dev/null || fail "auth setup failed"
done

tmx() { tmux -L "${WORK##*/}" -f /dev/null "$@"; }
screen() { tmx capture-pane -p -t e2e; }
wait_screen() { wait_until bash -c "tmux -L ${WORK##*/} capture-pane -p -t e2e | grep -qF -- \"\$1\"" _ "$1"; }
trap 'tmx kill-server 2>/dev/null || true; e2e_cleanup' EXIT
tmx new-session -d -s e2e -x 100 -y 30 "bash --norc --noprofile"
tmx send-keys -t e2e "NO_COLOR=1 '$PLOVET' keyring; stty -a >'$WORK/stty'; echo BROWSER-\"\"DONE" Enter
wait_screen "Keyring Browser"
out=$(screen)
[[ "$out" == *"user@example.test"*"1 token"* ]] || fail "no user source: $out"
[[ "$out" == *"Org tokens"*"2 tokens"* ]] || fail "no manual source: $out"

tmx send-keys -t e2e Down Enter
wait_screen "****-value"
[[ "$(screen)" != *"manual-secret-value"* ]] || fail "the value was shown unmasked"
tmx send-keys -t e2e v
wait_screen "acme/org_1/tok_2/manual-secret-value"
tmx send-keys -t e2e d
wait_screen "Removed acme token from local keyring (token not deactivated on server)"
[[ "$(screen)" != *"acme"$'\n'* ]] || fail "the deleted row is still listed: $(screen)"
tmx send-keys -t e2e Escape
wait_screen "1 token"
tmx send-keys -t e2e q
# The typed line holds the quotes, so only the command's own output matches.
wait_screen "BROWSER-DONE"
grep -q -- ' icanon' "$WORK/stty" || fail "the terminal was left in raw mode: $(cat "$WORK/stty")"
grep -q -- ' echo ' "$WORK/stty" || fail "echo was left off"
[ -z "$(secret_lookup plovets-cli:manual-tokens "plovets:org:$FAKE_URL:acme")" ] ||
  fail "the deleted token is still in the keyring"
[ -n "$(secret_lookup plovets-cli:stand-in-user "plovets:org:$FAKE_URL:stand-in-org")" ] ||
  fail "the login's token went too"
[ -n "$(secret_lookup plovets-cli:manual-tokens "plovets:org:$FAKE_URL:beta")" ] ||
  fail "the other manual token went too"

# A hand-made organisation whose entry records the bare name that version-0 files carried: the
# browser's read moves its token to the canonical key, and deleting its row removes it there.
jq --arg u "$FAKE_URL" '.urls[$u].orgs.gamma = {name: "gamma", keyring_key: "gamma",
  plovets: {gamma: {name: "gamma"}}}' "$HOME/.plovets/plovets.json" >"$WORK/global.json"
mv "$WORK/global.json" "$HOME/.plovets/plovets.json"
printf %s "gamma/org_3/tok_4/gamma-secret-value" |
  secret-tool store --label=old service plovets-cli:manual-tokens username gamma
tmx send-keys -t e2e "clear; NO_COLOR=1 '$PLOVET' keyring; echo BROWSER-\"\"AGAIN" Enter
wait_screen "Org tokens"
tmx send-keys -t e2e Down Enter
wait_screen "gamma"
tmx send-keys -t e2e Down d
wait_screen "Removed gamma token from local keyring (token not deactivated on server)"
tmx send-keys -t e2e q
wait_screen "BROWSER-AGAIN"
for key in gamma "plovets:org:$FAKE_URL:gamma"; do
  [ -z "$(secret_lookup plovets-cli:manual-tokens "$key")" ] || fail "gamma's token is still stored under $key"
done
[ -n "$(secret_lookup plovets-cli:manual-tokens "plovets:org:$FAKE_URL:beta")" ] ||
  fail "the other manual token went too"
echo PASS
