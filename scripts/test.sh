#!/usr/bin/env bash
# Builds the project and runs the whole test suite.
#   scripts/test.sh              release build, every test (and the web build's, once scripts/web.sh
#                                has configured it)
#   scripts/test.sh --sanitize   the same suite under ASan+UBSan
#   scripts/test.sh --fuzz [S]   builds the fuzz targets with clang and runs each for S seconds (default 20)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh"

jobs="$(nproc 2>/dev/null || echo 2)"
mode="${1:-}"

case "$mode" in
  ""|--release)
    cmake --preset release >/dev/null
    cmake --build --preset release -j "$jobs"
    ctest --preset release -j "$jobs"
    # The web build, once configured (scripts/web.sh): brought up to date and played in
    # headless chromium.
    if [ -f "$root/build/web-work/obj/build.ninja" ]; then
      "$root/scripts/web.sh"
      "$root/tests/web/run.sh"
    fi
    ;;
  --sanitize)
    cmake --preset asan >/dev/null
    cmake --build --preset asan -j "$jobs"
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --preset asan -j "$jobs"
    ;;
  --fuzz)
    seconds="${2:-20}"
    cmake --preset fuzz >/dev/null
    cmake --build --preset fuzz -j "$jobs"
    "$root/tests/fuzz/run.sh" "$root/build/fuzz" "$seconds"
    ;;
  *)
    echo "usage: scripts/test.sh [--sanitize | --fuzz [SECONDS]]" >&2
    exit 2
    ;;
esac
