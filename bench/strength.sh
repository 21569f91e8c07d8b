#!/usr/bin/env bash
# Engine matches behind docs/strength.md, with pelmora-cli match from the XOT
# openings (each opening played twice, colours swapped, two games at a time).
#
# usage: bench/strength.sh OUT_DIR PAIR [PAIR...]
#   PAIR  nodata:L  level L with the shipped data against level L without data
#         ladder:L  level L against level L-1, both with the shipped data
#         set:L:DIR level L with the data set in DIR (book.dat, perf.dat and its
#                   stage-weights.txt, as scripts/build-data.sh makes it with
#                   SET_DIR) against level L with the shipped data
#   environment: CLI (default build-data/pelmora-cli), OPENINGS (default
#   ../shared/openings/xot-200.txt beside the checkout), COUNT (openings per pair, default all
#   200, so 400 games)
# Each pair writes OUT_DIR/<pair>.txt (the summary) and OUT_DIR/<pair>.log (one
# line per game). bench/strength-tally.sh counts a log, also of a stopped run.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CLI="${CLI:-$ROOT/build-data/pelmora-cli}"
OPENINGS="${OPENINGS:-$ROOT/../shared/openings/xot-200.txt}"
COUNT="${COUNT:-200}"
OUT="${1:?usage: bench/strength.sh OUT_DIR PAIR [PAIR...]}"
shift
mkdir -p "$OUT"

for pair in "$@"; do
    level="${pair#*:}"
    case "$pair" in
        set:*)
            dir="${level#*:}" level="${level%%:*}"
            a="level=$level,data=$dir" b="level=$level" name="l$level-$(basename "$dir")"
            ;;
        nodata:*) a="level=$level" b="level=$level,nodata" name="l$level-nodata" ;;
        ladder:*) a="level=$level" b="level=$((level - 1))" name="l$level-l$((level - 1))" ;;
        *) echo "strength: unknown pair $pair" >&2; exit 2 ;;
    esac
    echo "== $name: A $a, B $b, $COUNT openings"
    "$CLI" match --a "$a" --b "$b" --openings "$OPENINGS" --count "$COUNT" \
        >"$OUT/$name.txt" 2>"$OUT/$name.log"
    cat "$OUT/$name.txt"
done
