#!/bin/sh
# Instructions per self-play game as callgrind counts them, the game alone (--bare) and at the
# real table: the count of 1,500 games less the count of 500 games from the same start, over
# 1,000, so that start-up and building the table drop out. Counts do not move with the load of
# the machine, so two builds compare exactly (build the older one in a worktree of its own).
#
#   bench/selfplay_instructions.sh build/release/apps/ddz-selfplay/ddz-selfplay [OTHER_BUILD...]
#
# Needs valgrind. Each count plays its games under callgrind: a few minutes per build.
set -eu
[ $# -gt 0 ] || { echo "usage: $0 DDZ_SELFPLAY..." >&2; exit 2; }
count() {  # binary, games, extra flag
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$1" --games "$2" --start 1700000000 $3 2>&1 >/dev/null |
        sed -n 's/.*Collected : //p'
}
for bin in "$@"; do
    for mode in bare table; do
        flag=
        [ "$mode" = bare ] && flag=--bare
        few=$(count "$bin" 500 "$flag")
        many=$(count "$bin" 1500 "$flag")
        echo "$bin $mode: $(((many - few) / 1000)) instructions a game"
    done
done
