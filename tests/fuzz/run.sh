#!/usr/bin/env bash
# Runs every built fuzz target for a few seconds each, from its seed corpus when it has one.
# usage: tests/fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
build="$1"
seconds="${2:-20}"
src="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
status=0
shopt -s nullglob
for bin in "$build"/tests/fuzz/fuzz_*; do
  [ -x "$bin" ] && [ -f "$bin" ] || continue
  name="$(basename "$bin")"
  work="$build/fuzz-corpus/$name"
  mkdir -p "$work"
  seeds=()
  [ -d "$src/corpus/$name" ] && seeds+=("$src/corpus/$name")
  echo "fuzz: $name for ${seconds}s"
  if ! "$bin" -max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/" \
        "$work" "${seeds[@]}" >"$build/$name.log" 2>&1; then
    echo "fuzz: $name FAILED; see $build/$name.log" >&2
    tail -40 "$build/$name.log" >&2
    status=1
  else
    grep -E 'stat::number_of_executed_units|Done' "$build/$name.log" | tail -2 || true
  fi
done
exit $status
