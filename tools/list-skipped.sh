#!/usr/bin/env bash
# Lists the tests of a CTest build folder's last run that were skipped, each
# with the reason that the test gave (GoogleTest's "Skipped" message), since
# CTest's own summary names them without it.
#   tools/list-skipped.sh BUILD_DIR
set -euo pipefail
log="$1/Testing/Temporary/LastTest.log"
[ -f "$log" ] || exit 0
awk '
  /^[0-9]+\/[0-9]+ Testing: / { name = $3; reason = ""; in_reason = 0; next }
  /: Skipped$/ { in_reason = 1; next }
  in_reason && /^\[  SKIPPED \]/ { in_reason = 0; next }
  in_reason && NF > 0 { reason = reason (reason == "" ? "" : " ") $0; next }
  /^<end of output>$/ { in_reason = 0; next }
  /^Skip regular expression found in output/ {
    if (name != "") printf "  skipped: %s: %s\n", name, (reason == "" ? "(no reason given)" : reason)
    name = ""
  }
' "$log"
