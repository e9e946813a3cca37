#!/usr/bin/env bash
# Plays the web build (build/web, made by scripts/web.sh) in Debian's headless chromium.
# Installs the pinned DevTools client (package-lock.json) from npm the first time.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here"
if [ ! -f node_modules/.package-lock.json ] || [ package-lock.json -nt node_modules/.package-lock.json ]; then
  npm ci --no-audit --no-fund --loglevel=error
fi
exec node run.mjs "$@"
