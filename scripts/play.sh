#!/usr/bin/env bash
# Builds the game and starts it.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
"$root/scripts/deps.sh"

jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset release >/dev/null
cmake --build --preset release -j "$jobs"

bin="$root/build/release/apps"
if [ -x "$bin/ddz/ddz" ]; then
  exec "$bin/ddz/ddz" "$@"
fi
if [ -x "$bin/ddz-selfplay/ddz-selfplay" ]; then
  echo "ddz: the game's window is not built yet; playing ten games headless at the real table instead."
  exec "$bin/ddz-selfplay/ddz-selfplay" --games 10 --log - "$@"
fi
echo "ddz: the table is not built yet; starting the card rules console (ddz-engine)."
echo "ddz: type one JSON request per line, for example {\"op\":\"classify\",\"cards\":[53,52]}; Ctrl-D ends."
exec "$bin/ddz-engine/ddz-engine" "$@"
