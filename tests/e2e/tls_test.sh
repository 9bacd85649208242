#!/usr/bin/env bash
# Against a stand-in that serves https: the HTTP library's REST calls (`list`) and the program's
# own TLS WebSocket (`exec`: REST calls, then the exec socket) verify the stand-in's test CA.
source "$(dirname "$0")/lib.sh"
e2e_setup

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
