#!/usr/bin/env bash
# Makes the corpus the opening book is built from: the program at a high level
# plays on from the first PLIES plies of every game of games-book-l6 (games
# of good opening play from another engine's book), the first of those
# openings that reaches each position only, so that every line of the book
# ends in a result the strong level played out.
#
# usage: scripts/make-book-corpus.sh OUT_FILE
# environment (defaults in brackets): LEVEL [9]  PLIES [20]
#   CORPUS_DIR [../shared/data beside the checkout]  JOBS [number of processors]
#   BUILD_DIR [build] (where pelmora-cli is)
# The games depend on the data pelmora-cli plays with (the data/ of its build
# tree): see corpora/README.md for the build each corpus was made with.
# Some 2,300 games; at level 9 about 30 minutes on both cores of the
# development machine. Not for tests or CI.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
if [ $# -ne 1 ]; then
    echo "usage: scripts/make-book-corpus.sh OUT_FILE" >&2
    exit 2
fi
OUT="$1"
LEVEL="${LEVEL:-9}"
PLIES="${PLIES:-20}"
CORPUS_DIR="${CORPUS_DIR:-$ROOT/../shared/data}"
JOBS="${JOBS:-$(nproc)}"
# shellcheck source=scripts/built-cli.sh
source "$ROOT/scripts/built-cli.sh" make-book-corpus

OPENINGS="$(mktemp "${TMPDIR:-/tmp}/pelmora-openings.XXXXXX")"
trap 'rm -f "$OPENINGS"' EXIT
# Two characters a ply; the lines in file order, each prefix once.
gzip -dc "$CORPUS_DIR/games-book-l6.txt.gz" | awk -v n=$((2 * PLIES)) '{ p = substr($1, 1, n) } !seen[p]++ { print p }' >"$OPENINGS"
# Every opening that reaches a position of its own, one game each.
"$CLI" corpus --level "$LEVEL" --openings-file "$OPENINGS" --skip-repeats --jobs "$JOBS" --out "$OUT"
