#!/usr/bin/env bash
# Makes the game's sounds into a resource folder: the voice lines of lines.txt (espeak-ng,
# Mandarin read from tone-numbered pinyin), the effects and the music (sox), all as mp3 (lame).
#
#   make-sounds.sh OUT_DIR [JOBS]
#
# Incremental: each file's inputs (its words or its recipe below, and this script) are hashed
# into OUT_DIR/.sound-manifest, and a file whose hash is unchanged is not made again.
set -euo pipefail

# sox dithers with random noise unless asked to repeat itself: the same inputs must give the
# same bytes.
export SOX_OPTS="-R"

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
self="$here/$(basename "${BASH_SOURCE[0]}")"

# --- one file -------------------------------------------------------------------------------

# Male and female readers of the same pinyin voice.
voice_args() {
  case "$1" in
    M) echo "-v cmn-latn-pinyin -p 38 -s 150" ;;
    W) echo "-v cmn-latn-pinyin+f4 -p 62 -s 155" ;;
  esac
}

to_mp3() {  # wav mp3 [bitrate]
  mkdir -p "$(dirname "$2")"
  lame --quiet --noreplaygain -b "${3:-48}" "$1" "$2.tmp" && mv "$2.tmp" "$2"
}

note() {  # file seconds pitch [kind] [gain]
  sox -q -n -r 44100 -c 1 "$1" synth "$2" "${4:-pluck}" "$3" fade 0 "$2" "$(echo "$2 * 0.6" | bc -l)" gain "${5:--6}"
}

# Notes in sequence into one wav: "pitch:seconds" words ("r" is a rest).
sequence() {  # out kind gain notes...
  local out="$1" kind="$2" gain="$3" i=0 parts=()
  shift 3
  local dir
  dir="$(dirname "$out")"
  for n in "$@"; do
    local p="${n%%:*}" d="${n##*:}" f
    f="$dir/seq_$i.wav"
    if [ "$p" = r ]; then
      sox -q -n -r 44100 -c 1 "$f" trim 0 "$d"
    else
      note "$f" "$d" "$p" "$kind" "$gain"
    fi
    parts+=("$f")
    i=$((i + 1))
  done
  sox -q "${parts[@]}" "$out"
}

effect() {  # name wav
  local w="$2" t
  t="$(dirname "$w")"
  case "$1" in
    click) sox -q -n -r 44100 -c 1 "$w" synth 0.035 sine 2200 fade 0 0.035 0.03 gain -4 ;;
    deal) sox -q -n -r 44100 -c 1 "$w" synth 0.14 pinknoise highpass 2500 fade 0.01 0.14 0.12 gain -6 ;;
    bomb)
      sox -q -n -r 44100 -c 1 "$t/a.wav" synth 1.4 brownnoise lowpass 600 fade 0 1.4 1.3 overdrive 12 gain -4
      sox -q -n -r 44100 -c 1 "$t/b.wav" synth 0.6 sine 70:35 fade 0 0.6 0.5 gain -2
      sox -q -m "$t/a.wav" "$t/b.wav" "$w" gain -n -1 ;;
    rocket)
      sox -q -n -r 44100 -c 1 "$t/a.wav" synth 0.9 sine 400:2400 fade 0.05 0.9 0.2 gain -10
      sox -q -n -r 44100 -c 1 "$t/b.wav" synth 0.9 pinknoise highpass 1200 fade 0.1 0.9 0.3 gain -12
      sox -q -m "$t/a.wav" "$t/b.wav" "$t/c.wav"
      sox -q -n -r 44100 -c 1 "$t/d.wav" synth 0.8 brownnoise lowpass 800 fade 0 0.8 0.7 overdrive 8 gain -5
      sox -q "$t/c.wav" "$t/d.wav" "$w" gain -n -1 ;;
    plane)
      sox -q -n -r 44100 -c 1 "$t/a.wav" synth 1.6 sawtooth 95 tremolo 18 60 lowpass 900 fade 0.3 1.6 0.6 gain -10
      sox -q -n -r 44100 -c 1 "$t/b.wav" synth 1.6 pinknoise bandpass 700 500 fade 0.4 1.6 0.6 gain -10
      sox -q -m "$t/a.wav" "$t/b.wav" "$w" gain -n -2 ;;
    win) sequence "$w" pluck -4 C5:0.12 E5:0.12 G5:0.12 C6:0.5 r:0.05 G5:0.12 C6:0.7 ;;
    lose) sequence "$w" pluck -5 A4:0.22 F4:0.22 D4:0.22 A3:0.8 ;;
    music) music "$w" ;;
    *) echo "make-sounds: unknown effect $1" >&2; return 1 ;;
  esac
}

# A 20-second loop on the pentatonic scale: a plucked tune over a soft bass, in stereo.
music() {
  local w="$1" t
  t="$(dirname "$w")/m"
  mkdir -p "$t"
  local e=0.3 q=0.6 h=1.2
  sequence "$t/tune.wav" pluck -9 \
    E5:$e G5:$e A5:$q G5:$e E5:$e D5:$q C5:$e D5:$e E5:$e G5:$e D5:$h \
    E5:$e G5:$e A5:$q C6:$e A5:$e G5:$q E5:$e G5:$e D5:$e E5:$e C5:$h \
    A4:$e C5:$e D5:$q E5:$e D5:$e C5:$q A4:$e C5:$e D5:$e E5:$e G5:$h \
    A5:$e G5:$e E5:$q D5:$e E5:$e G5:$q E5:$e D5:$e C5:$e D5:$e C5:$h
  sequence "$t/bass.wav" triangle -16 \
    C3:$h G2:$h A2:$h E2:$h C3:$h G2:$h F2:$h G2:$h \
    A2:$h E2:$h F2:$h C3:$h F2:$h G2:$h C3:$h C3:$h
  sox -q -m "$t/tune.wav" "$t/bass.wav" -c 2 "$t/mix.wav" reverb 30 50 60 gain -n -3 remix 1 1
  sox -q "$t/mix.wav" "$w" trim 0 19.2
}

one() {  # kind path arg out
  local kind="$1" path="$2" arg="$3" out="$4" tmp
  tmp="$(mktemp -d)"
  trap 'rm -rf "$tmp"' RETURN
  rm -f "$out/$path"
  if [ "$kind" = voice ]; then
    local who="${arg%% *}" words="${arg#* }"
    # shellcheck disable=SC2046
    espeak-ng $(voice_args "$who") -w "$tmp/raw.wav" "$words"
    sox -q "$tmp/raw.wav" -r 22050 -c 1 "$tmp/v.wav" gain -4 highpass 80 gain -n -2 pad 0.02 0.08
    to_mp3 "$tmp/v.wav" "$out/$path" 48
  else
    effect "$arg" "$tmp/e.wav"
    if [ "$arg" = music ]; then to_mp3 "$tmp/e.wav" "$out/$path" 96; else to_mp3 "$tmp/e.wav" "$out/$path" 64; fi
  fi
}

if [ "${1:-}" = --one ]; then
  shift
  one "$@"
  exit $?
fi

# --- the whole set --------------------------------------------------------------------------

out="${1:?usage: make-sounds.sh OUT_DIR [JOBS]}"
jobs="${2:-4}"
mkdir -p "$out"

for tool in espeak-ng sox lame bc; do
  command -v "$tool" >/dev/null || { echo "make-sounds: $tool is missing (scripts/deps.sh installs it)" >&2; exit 1; }
done
if ! espeak-ng --voices=cmn | grep -q cmn-latn-pinyin; then
  echo "make-sounds: espeak-ng has no cmn-latn-pinyin voice" >&2
  exit 1
fi

# Every file as "kind|path|argument".
list="$(mktemp)"
trap 'rm -f "$list" "$list.todo"' EXIT
# A path without "{V}" names its reader itself, as the audio code builds it: "_W" then "." or
# "_" is the female reader, "_M" the male one.
lineno=0
while read -r path words; do
  lineno=$((lineno + 1))
  case "$path" in ''|'#'*) continue ;; esac
  if [[ "$path" == *"{V}"* ]]; then
    for v in M W; do echo "voice|${path//\{V\}/$v}|$v $words"; done
  elif [[ "$path" =~ _([MW])[._] ]]; then
    echo "voice|$path|${BASH_REMATCH[1]} $words"
  else
    echo "make-sounds: lines.txt line $lineno: $path names no voice (_M or _W) and has no {V}" >&2
    exit 1
  fi
done < "$here/lines.txt" > "$list"
cat >> "$list" <<'EOF'
effect|sound/card/card_click.mp3|click
effect|sound/card/card_deal.mp3|deal
effect|sound/card/card_bomb_sound.mp3|bomb
effect|sound/card/card_rocket_sound.mp3|rocket
effect|sound/card/card_plane_sound.mp3|plane
effect|sound/card/game_win.mp3|win
effect|sound/card/game_lose.mp3|lose
effect|sound/music/game_music.mp3|music
EOF

manifest="$out/.sound-manifest"
touch "$manifest"
scripthash="$(sha1sum "$self" | cut -c1-40)"
: > "$list.todo"
newmanifest=""
while IFS='|' read -r kind path arg; do
  h="$(printf '%s|%s|%s|%s' "$scripthash" "$kind" "$path" "$arg" | sha1sum | cut -c1-40)"
  newmanifest+="$h $path"$'\n'
  if [ -s "$out/$path" ] && grep -qxF "$h $path" "$manifest"; then continue; fi
  printf '%s\0%s\0%s\0' "$kind" "$path" "$arg" >> "$list.todo"
done < "$list"

total="$(wc -l < "$list")"
todo=0 running=0 failed=0
while IFS= read -r -d '' kind && IFS= read -r -d '' path && IFS= read -r -d '' arg; do
  "$self" --one "$kind" "$path" "$arg" "$out" &
  todo=$((todo + 1)) running=$((running + 1))
  if [ "$running" -ge "$jobs" ]; then
    wait -n || failed=1
    running=$((running - 1))
  fi
done < "$list.todo"
while [ "$running" -gt 0 ]; do
  wait -n || failed=1
  running=$((running - 1))
done
# Sounds an earlier run made that are no longer listed are removed.
while read -r h path; do
  [ -n "$path" ] || continue
  grep -q " $path\$" <<< "$newmanifest" || rm -f "$out/$path"
done < "$manifest"
# Only files that were made are recorded, so a failed one is tried again next time.
while read -r h path; do
  [ -n "$path" ] && [ -f "$out/$path" ] && [ -s "$out/$path" ] && echo "$h $path"
done <<< "$newmanifest" > "$manifest"
echo "make-sounds: $todo made, $((total - todo)) unchanged"
if [ "$failed" -ne 0 ]; then
  echo "make-sounds: some sounds could not be made" >&2
  exit 1
fi
