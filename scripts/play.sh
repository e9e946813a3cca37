#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game (ddz --help).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

# A window needs a display; say so at once rather than build for nothing or wait for one.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "ddz: no display to open a window on (DISPLAY is not set); to play without one, run a script headless:" \
       "build/release/apps/ddz/ddz --headless --script FILE (docs/script-format.md)" >&2
  exit 1
fi

"$root/scripts/deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs" --target ddz

# The game fails fast with a message when the display cannot be opened after all.
exec "$root/build/release/apps/ddz/ddz" "$@"
