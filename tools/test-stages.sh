#!/usr/bin/env bash
# make test: every stage in turn, each announced as it begins. A failing stage
# does not stop the others; the summary at the end names each stage's result
# and time, and the tests that were skipped with their reasons. The exit
# status is non-zero when any stage failed.
set -uo pipefail
cd "$(dirname "$0")/.."
MAKE_CMD=${MAKE:-make}

stages=(
  "test-normal|build and every test (unit, end-to-end, display bridge)|${BUILD:-build}"
  "test-windows|Windows build and its end-to-end tests under Wine|${BUILD:-build}"
  "package-check|Debian package (checked by lintian) and Windows zip, unpacked and run, the Japanese guide's examples run|"
  "test-sanitize|address and undefined-behaviour sanitizer build and every test|${SAN_BUILD:-build-sanitize}"
  "fuzz|fuzz targets, ${FUZZ_SECONDS:-45} s each|"
)
total=${#stages[@]}
results=()
skips=$(mktemp)
trap 'rm -f "$skips"' EXIT
failed=0

for i in "${!stages[@]}"; do
  IFS='|' read -r target title build_dir <<<"${stages[$i]}"
  n=$((i + 1))
  echo
  echo "==> stage $n of $total: $title ($(date -u +%H:%M:%S))"
  start=$(date +%s)
  "$MAKE_CMD" --no-print-directory "$target"
  status=$?
  seconds=$(($(date +%s) - start))
  if [ -n "$build_dir" ]; then
    listed=$(tools/list-skipped.sh "$build_dir")
    if [ -n "$listed" ]; then
      echo "Skipped in stage $n, with their reasons:"
      echo "$listed"
      { echo "stage $n:"; echo "$listed"; } >>"$skips"
    fi
  fi
  if [ $status -eq 0 ]; then
    results+=("stage $n of $total: passed in ${seconds} s: $title")
  else
    results+=("stage $n of $total: FAILED (status $status) after ${seconds} s: $title")
    failed=1
  fi
  echo "<== stage $n of $total: $([ $status -eq 0 ] && echo passed || echo FAILED) in ${seconds} s"
done

echo
echo "==> make test: summary"
printf '%s\n' "${results[@]}"
if [ -s "$skips" ]; then
  echo "Skipped tests, with their reasons:"
  cat "$skips"
fi
if [ $failed -ne 0 ]; then
  echo "make test: FAILED"
  exit 1
fi
echo "make test: every stage passed"
