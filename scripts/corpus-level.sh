#!/usr/bin/env bash
# Prints the games of one level from the chunks scripts/make-corpus.sh made,
# in chunk order, one game a line. A chunk of a level range (its name says
# l5-7) holds games of every level of the range; pelmora-cli corpus
# --print-levels tells the level of each of its games from the seed and the
# game's number alone, so the split needs nothing but the chunk names. A
# chunk of one level is taken whole when it is the level asked for.
#
# usage: scripts/corpus-level.sh LEVEL CHUNK...
#   e.g. scripts/corpus-level.sh 7 corpus/games-s20261215-*.txt | gzip -9n > games-l7.txt.gz
# environment: BUILD_DIR [build] (where pelmora-cli is), CHUNK [10000] (the
#   games per chunk the corpus was made with)
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -lt 2 ]; then
    echo "usage: scripts/corpus-level.sh LEVEL CHUNK..." >&2
    exit 2
fi
WANT="$1"
shift
# shellcheck source=scripts/built-cli.sh
source "$ROOT/scripts/built-cli.sh" corpus-level
LEVELS="$(mktemp "${TMPDIR:-/tmp}/pelmora-levels.XXXXXX")"
trap 'rm -f "$LEVELS"' EXIT

for chunk in "$@"; do
    # games-s<SEED>-l<LEVEL or L-H>-r<PLIES>-<chunk number>.txt
    name="$(basename "$chunk")"
    if [[ ! "$name" =~ ^games-s([0-9]+)-l([0-9]+(-[0-9]+)?)-r[0-9]+-([0-9]+)\.txt$ ]]; then
        echo "corpus-level: $chunk is not a chunk of make-corpus.sh" >&2
        exit 1
    fi
    seed="${BASH_REMATCH[1]}"
    level="${BASH_REMATCH[2]}"
    number=$((10#${BASH_REMATCH[4]}))
    games=$(wc -l <"$chunk")
    if [[ "$level" != *-* ]]; then
        [ "$level" = "$WANT" ] && cat "$chunk"
        continue
    fi
    # Chunk c begins at game c * CHUNK of the seed's sequence.
    size="${CHUNK:-10000}"
    "$CLI" corpus --games "$games" --print-levels --level "$level" --seed "$seed" \
        --first-game $((number * size)) >"$LEVELS"
    if [ "$(wc -l <"$LEVELS")" != "$games" ]; then
        echo "corpus-level: could not read the levels of $chunk" >&2
        exit 1
    fi
    paste -d '\t' "$LEVELS" "$chunk" | awk -F '\t' -v want="$WANT" '$1 == want { print $2 }'
done
