#!/usr/bin/env bash
# Makes a large game corpus in pieces with pelmora-cli corpus: chunk c holds
# games [c * CHUNK, (c + 1) * CHUNK) of one fixed seed, in its own file
#   OUT_DIR/games-s<SEED>-l<LEVEL>-r<PLIES>-<c, five digits>.txt
# Chunks already made are skipped, so the script can be run again and again
# (in several sessions) until every chunk is there. A chunk that was stopped
# (Ctrl-C, a session ending) leaves its finished games, in order, in
# <chunk>.part; the next run makes only the rest of that chunk and joins the
# two. Every game depends on the seed and its number alone, so removing the
# files and running the script again makes the same bytes.
#
# usage: scripts/make-corpus.sh OUT_DIR [CHUNKS]
#   CHUNKS  how many chunks (default 4)
# environment (defaults in brackets):
#   SEED [20261215]  LEVEL [6] (a level or a range such as 5-7)
#   PLIES [8] (random plies of each opening; 8 plies give at most some
#   264,000 distinct openings, so take 10 or more beyond about 100,000 games)
#   CHUNK [10000] (games per chunk)
#   FIRST_CHUNK [0] (the chunks before it are left to another run: the same
#   seed with another LEVEL from there on keeps every opening distinct)
#   JOBS [number of processors]  BUILD_DIR [build] (where pelmora-cli is)
#   DATA [none] a data set the engines play with instead of the program's
#   data/ (pelmora-cli corpus --data); give its name in OUT_DIR's name, as the
#   chunk names do not show it
#
# Not for tests or CI: a chunk of 10000 games takes some 11 minutes of
# processor time at level 6 (about 7 at level 5, 22 at level 7; measured on
# the 2-core development machine), so several minutes even on both cores.
# To use the chunks with scripts/build-data.sh: cat them, gzip -9n the result
# and put it beside the other corpora.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 1 ]; then
    echo "usage: scripts/make-corpus.sh OUT_DIR [CHUNKS]" >&2
    exit 2
fi
OUT_DIR="$1"
CHUNKS="${2:-4}"
SEED="${SEED:-20261215}"
LEVEL="${LEVEL:-6}"
PLIES="${PLIES:-8}"
CHUNK="${CHUNK:-10000}"
JOBS="${JOBS:-$(nproc)}"
# shellcheck source=scripts/built-cli.sh
source "$ROOT/scripts/built-cli.sh" make-corpus
mkdir -p "$OUT_DIR"

corpus() { # first-game games out
    local data=()
    [ -n "${DATA:-}" ] && data=(--data "$DATA")
    "$CLI" corpus "${data[@]}" --level "$LEVEL" --random-plies "$PLIES" --seed "$SEED" --jobs "$JOBS" \
        --first-game "$1" --games "$2" --out "$3"
}

FIRST_CHUNK="${FIRST_CHUNK:-0}"
for ((c = FIRST_CHUNK; c < CHUNKS; c++)); do
    name="$OUT_DIR/games-s$SEED-l$LEVEL-r$PLIES-$(printf '%05d' "$c").txt"
    if [ -e "$name" ]; then
        echo "== chunk $c: $name is there"
        continue
    fi
    first=$((c * CHUNK))
    part="$name.part"
    done_games=0
    if [ -e "$part" ]; then
        done_games=$(wc -l <"$part")
    fi
    if [ "$done_games" -gt "$CHUNK" ]; then
        echo "make-corpus: $part holds more than $CHUNK games; remove it" >&2
        exit 1
    fi
    echo "== chunk $c: games $first-$((first + CHUNK - 1)), $done_games made before"
    if [ "$done_games" -eq 0 ]; then
        # Stopped: the finished games are in $part, and the script ends.
        corpus "$first" "$CHUNK" "$part"
    elif [ "$done_games" -lt "$CHUNK" ]; then
        rest="$name.rest"
        status=0
        corpus $((first + done_games)) $((CHUNK - done_games)) "$rest" || status=$?
        if [ -e "$rest" ]; then
            cat "$part" "$rest" >"$part.new"
            mv "$part.new" "$part"
            rm -f "$rest"
        fi
        [ "$status" -eq 0 ] || exit "$status"
    fi
    mv "$part" "$name"
done
echo "== $CHUNKS chunks in $OUT_DIR"
