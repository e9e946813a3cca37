#!/usr/bin/env bash
# Builds the game and plays it. With a display the game opens its window (extra arguments go to
# the game: ddz --help). Without one it plays a short demo headless instead: one whole game,
# the computer playing your seat, with screenshots and the game log written to build/demo/.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

"$root/scripts/deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
cmake --preset release >/dev/null
# The game and the pictures, fonts and sounds it loads, generated into the build tree.
cmake --build --preset release -j "$jobs" --target ddz ddz-art-resources ddz-sound-resources

ddz="$root/build/release/apps/ddz/ddz"

if [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  # The game fails fast with a message when the display cannot be opened after all.
  exec "$ddz" "$@"
fi

# No display: a demo game on the game's virtual clock, drawn off screen. Its own profile, so
# that the player's is left alone.
demo="$root/build/demo"
rm -rf "$demo"
mkdir -p "$demo"
cat > "$demo/demo.txt" <<EOF
# The home screen, the table, then one game played by the computer for seat 0.
wait 1
screenshot $demo/1-home.png
tap 1
wait 1
screenshot $demo/2-table.png
autoplay on
until bidStart 30
wait 1.5
screenshot $demo/3-bidding.png
until boss 60
until play 60
until play 60
until play 60
screenshot $demo/4-playing.png
until end 600
autoplay off
screenshot $demo/5-game-over.png
wait 5
screenshot $demo/6-result.png
quit
EOF

echo "ddz: no display (DISPLAY is not set): playing a demo game headless, the computer in your seat"
status=0
SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}" "$ddz" --headless --script "$demo/demo.txt" \
  --profile "$demo/profile" --log "$demo/game.jsonl" || status=$?
if [ "$status" -ne 0 ]; then
  echo "ddz: the demo stopped with status $status (the message above says why)" >&2
  exit "$status"
fi

games="$(grep -c '"event":"end"' "$demo/game.jsonl" || true)"
cat <<EOF
ddz: the demo played $games game; it is in $demo/:
  screenshots   $(cd "$demo" && ls ./*.png | sed 's|^\./||' | tr '\n' ' ')
  game log      game.jsonl (one JSON object per event, docs/selfplay.md)
  script        demo.txt (the player actions it ran, docs/script-format.md)
To play in a window, run scripts/play.sh on a machine with a display (or with DISPLAY set to one),
or start $ddz there. Without a display, ddz --headless --script FILE plays your own script.
EOF
