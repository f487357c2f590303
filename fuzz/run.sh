#!/usr/bin/env bash
# Runs the fuzz targets built in BUILD_DIR for SECONDS each, one after the
# other on one core, with a fixed seed, a memory limit and a limit per input.
# New inputs go to BUILD_DIR/corpus/<target>, findings to
# BUILD_DIR/artifacts/. Exits non-zero when a target finds a fault.
#
#   fuzz/run.sh BUILD_DIR SECONDS [TARGET...]
set -euo pipefail

build=$1
seconds=$2
shift 2
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(read_value scan_numbers write_record whole_run chart_page class_list workbook)
here=$(cd "$(dirname "$0")" && pwd)

declare -A max_len=([read_value]=4096 [scan_numbers]=80 [write_record]=4096 [whole_run]=24576 [chart_page]=4096 [class_list]=4096 [workbook]=4096)

status=0
for t in "${targets[@]}"; do
  corpus="$build/corpus/$t"
  log="$build/fuzz_$t.log"
  mkdir -p "$corpus" "$build/artifacts"
  args=(-seed=1 -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 -max_len="${max_len[$t]}"
        -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-")
  [ -f "$here/$t.dict" ] && args+=(-dict="$here/$t.dict")
  echo "== fuzz_$t, ${seconds} s"
  if "$build/fuzz_$t" "${args[@]}" "$corpus" "$here/corpus/$t" > "$log" 2>&1; then
    grep -E '^#[0-9]+[[:space:]]+DONE|^stat::(number_of_executed_units|peak_rss_mb)' "$log" || true
  else
    status=1
    echo "fuzz_$t found a fault (log: $log):"
    tail -n 40 "$log"
  fi
done
exit $status
