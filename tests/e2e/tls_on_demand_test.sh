#!/usr/bin/env bash
# The TLS library is loaded when a command first needs it: --version and help start without it,
# and once loaded, one copy serves both the HTTP library's https requests and the program's own
# TLS WebSocket in the same process (`plovet exec` over https: REST calls, then the exec socket).
source "$(dirname "$0")/lib.sh"
e2e_setup

# Every command starts the update check on a thread of its own, and the check reaches the release
# store through the HTTP library, which brings the TLS library with it: on a loaded machine that
# thread may get that far before a short command ends. A check recorded just now keeps it from
# starting, so what is seen is the start-up alone.
mkdir -p "$HOME/.plovets"
chmod 700 "$HOME/.plovets"
printf '{"version": "1", "last_version_check": "%s"}' "$(date -u +%Y-%m-%dT%H:%M:%SZ)" \
  >"$HOME/.plovets/plovets.json"
chmod 600 "$HOME/.plovets/plovets.json"
for args in "--version" "--no-pager help exec"; do
  # shellcheck disable=SC2086
  LD_DEBUG=libs "$PLOVET" $args >/dev/null 2>"$WORK/ld.log" </dev/null || fail "plovet $args failed"
  grep -q "calling init" "$WORK/ld.log" || fail "no loader trace for plovet $args"
  if grep -E "libssl|libcrypto" "$WORK/ld.log"; then
    fail "plovet $args loaded the TLS library at start"
  fi
done

start_fake --tls --run-commands
ca=$(sed -n 's/^test CA certificate: //p' "$WORK/fake.err")
[ -s "$ca" ] || fail "no test CA from the stand-in"
[[ "$PLOVET_URL" == https://* ]] || fail "the stand-in does not serve https: $PLOVET_URL"
export SSL_CERT_FILE="$ca"
use_token
curl -sS --cacert "$ca" -H "Authorization: Bearer $PLOVET_TOKEN" -X POST -d '{"name":"box"}' \
  "$PLOVET_URL/v1/plovets" >/dev/null

run_plovet list
expect_status 0
expect_out_contains "box"

run_plovet exec -s box -- sh -c 'echo over-tls; echo err >&2; exit 4'
expect_status 4
expect_out_eq "over-tls"
expect_err_eq "err"
