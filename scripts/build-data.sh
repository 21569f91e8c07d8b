#!/usr/bin/env bash
# Remakes the shipped data from the game corpora with the program's own study
# commands:
#   data/perf.dat               pattern statistics of every corpus
#   data/order.dat              the solver's move-order statistics, of the
#                               order corpora
#   data/book.dat               opening book of the book corpus
#   src/eval/FittedWeights.inc  least-squares stage weights, move numbers 20-59
# and rebuilds pelmora-cli so that its evaluation carries the new weights.
#
# usage: scripts/build-data.sh [CORPUS_DIR]
#   CORPUS_DIR  holds the corpora named by a bare name (default ../shared/data
#               beside the checkout)
# environment: BUILD_DIR (default build-data), the build tree the commands run
#              in; the script empties its data/perf.dat and data/book.dat.
#   CORPORA      the corpora, in registration order: NAME for NAME.txt.gz in
#                CORPUS_DIR, DIR/NAME for DIR/NAME.txt.gz in the checkout
#                (default: corpora/games-s20261216-l7, the program's own
#                level-7 games; see corpora/README.md)
#   ORDER_CORPORA the corpora of data/order.dat, named the same way, in
#                registration order (default: the three corpora of
#                ../shared/data, whose wider variety of games orders the
#                solver's moves better than the program's own games do)
#   BOOK_CORPUS  the corpus the book is made of, named the same way
#                (default corpora/games-book20-l9, level-9 games from the
#                openings of games-book-l6)
#   BOOK_MOVES   moves of each game that go into the book (default 30; 0 keeps
#                whole games): book-register --moves. The leaf of each line
#                carries the game's final result.
#   FIT          plain (default) or floors: pelmora-cli study regression --fit
#   SET_DIR      when set, the data set goes there instead of the repository:
#                book.dat, perf.dat and stage-weights.txt (the pattern-mode
#                fit, as pelmora-cli match reads it with data=SET_DIR), and
#                nothing in the checkout changes
#
# Takes about a minute on one core and about 500 MB of scratch space for the
# regression data (in a temporary directory, removed at the end). Running it
# twice gives byte-identical files.
set -euo pipefail

ROOT="$(cd "$(dirname "$0")/.." && pwd)"
CORPUS_DIR="${1:-$ROOT/../shared/data}"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-data}"
case "$BUILD_DIR" in /*) ;; *) BUILD_DIR="$ROOT/$BUILD_DIR" ;; esac

# Registration order matters for the statistics (scores are scaled down past
# 60,000) and for the order of the book's children: keep it fixed.
CORPORA="${CORPORA:-corpora/games-s20261216-l7}"
BOOK_CORPUS="${BOOK_CORPUS:-corpora/games-book20-l9}"
BOOK_MOVES="${BOOK_MOVES:-30}"
ORDER_CORPORA="${ORDER_CORPORA:-games-random10-l6 games-random8-l6 games-book-l6}"
SET_DIR="${SET_DIR:-}"

corpus_file() { # name
    case "$1" in
    */*) echo "$ROOT/$1.txt.gz" ;;
    *) echo "$CORPUS_DIR/$1.txt.gz" ;;
    esac
}

for name in $CORPORA $BOOK_CORPUS $ORDER_CORPORA; do
    if [ ! -r "$(corpus_file "$name")" ]; then
        echo "build-data: $(corpus_file "$name") not found" >&2
        exit 1
    fi
done

START=$(date +%s)
WORK="$(mktemp -d "${TMPDIR:-/tmp}/pelmora-data.XXXXXX")"
trap 'rm -rf "$WORK"' EXIT

echo "== building pelmora-cli in $BUILD_DIR"
cmake -S "$ROOT" -B "$BUILD_DIR" -DCMAKE_BUILD_TYPE=Release -DPELMORA_GUI=OFF >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)" --target pelmora-cli >/dev/null
CLI="$BUILD_DIR/pelmora-cli"

echo "== unpacking the corpora"
: >"$WORK/all.txt"
# Unpacked as WORK/<corpus name with '/' as '_'>.txt.
unpacked() { echo "$WORK/${1//\//_}.txt"; }
for name in $CORPORA; do
    gzip -dc "$(corpus_file "$name")" >"$(unpacked "$name")"
    cat "$(unpacked "$name")" >>"$WORK/all.txt"
done
[ -e "$(unpacked "$BOOK_CORPUS")" ] || gzip -dc "$(corpus_file "$BOOK_CORPUS")" >"$(unpacked "$BOOK_CORPUS")"
echo "$(wc -l <"$WORK/all.txt") games"

# The solver's order statistics first, in perf.dat's place: PERF登録 of each
# order corpus into empty statistics (ten sections of 0 records), 保存.
DATA="$BUILD_DIR/data"
if [ -z "$SET_DIR" ]; then
    echo "== the solver's order statistics"
    head -c 40 /dev/zero >"$DATA/perf.dat"
    ARGS=()
    for name in $ORDER_CORPORA; do
        [ -e "$(unpacked "$name")" ] || gzip -dc "$(corpus_file "$name")" >"$(unpacked "$name")"
        ARGS+=(perf-register "$(unpacked "$name")")
    done
    "$CLI" study "${ARGS[@]}" save
    cp "$DATA/perf.dat" "$WORK/order.dat"
fi

# Start from empty statistics and a book holding the root only (f5, no
# children, result 0), so nothing earlier is kept.
head -c 40 /dev/zero >"$DATA/perf.dat"
printf '\045\000\000' >"$DATA/book.dat"

echo "== PERF登録 of every corpus, BOOK登録 of the book corpus, 保存"
ARGS=()
for name in $CORPORA; do
    ARGS+=(perf-register "$(unpacked "$name")")
done
ARGS+=(book-register "$(unpacked "$BOOK_CORPUS")" --moves "$BOOK_MOVES" save)
"$CLI" study "${ARGS[@]}"

# A new study object, so its engine evaluates with the statistics just saved.
echo "== 回帰分析ﾌｧｲﾙ作成 over every corpus, 回帰分析"
"$CLI" study regression-files "$WORK/all.txt" --stat-dir "$WORK/stat" regression --stat-dir "$WORK/stat" --fit "${FIT:-plain}"

if [ -n "$SET_DIR" ]; then
    echo "== the data set goes to $SET_DIR"
    mkdir -p "$SET_DIR"
    cp "$DATA/perf.dat" "$DATA/book.dat" "$SET_DIR/"
    cp "$WORK/stat/A_Result.txt" "$SET_DIR/stage-weights.txt"
    cp "$WORK/stat/B_Result.txt" "$SET_DIR/simple-weights.txt"
    ls -l "$SET_DIR"
    echo "== done in $(($(date +%s) - START)) s"
    exit 0
fi

echo "== copying the results into the repository"
cp "$DATA/perf.dat" "$ROOT/data/perf.dat"
cp "$WORK/order.dat" "$ROOT/data/order.dat"
cp "$DATA/book.dat" "$ROOT/data/book.dat"

# Each result line: the coefficients with "% #-11g," then " // NN" (the move
# number). The text of every coefficient is kept as written.
emit_table() { # result-file  table-name  columns-constant  expected-count
    awk -v name="$2" -v cols="$3" -v want="$4" '
        BEGIN { printf "constexpr double %s[FIT_STAGES][%s] = {\n", name, cols }
        {
            n = split($0, f, ",")
            stage = f[n]; sub(/^[ \t]*\/\/[ \t]*/, "", stage); sub(/[ \t\r]*$/, "", stage)
            if (n - 1 != want || stage != 20 + NR - 1) {
                printf "build-data: bad line %d of the result: %s\n", NR, $0 > "/dev/stderr"
                exit 1
            }
            line = "    {"
            for (i = 1; i < n; i++) {
                v = f[i]; gsub(/[ \t]/, "", v)
                line = line v (i < n - 1 ? ", " : "")
            }
            printf "%s}, // %d\n", line, stage
        }
        END {
            if (NR != 40) {
                printf "build-data: %d result lines instead of 40\n", NR > "/dev/stderr"
                exit 1
            }
            print "};"
        }' "$1"
}

INC="$WORK/FittedWeights.inc"
{
    echo "// Generated by scripts/build-data.sh from the least-squares fits of the"
    echo "// final disc margin (A_Result.txt, B_Result.txt); do not edit by hand."
    echo "// One row per move number 20-59, in the column order of the weight tables;"
    echo "// a weight turns its term into final disc margin from black's point of view."
    echo "constexpr int FIT_FIRST_STAGE = 20;"
    echo "constexpr int FIT_STAGES = 40;"
    echo
    echo "// corners, corner access, X-squares, mobility, pattern types 0-9"
    emit_table "$WORK/stat/A_Result.txt" g_aStageWeightFit STAGE_COLUMNS 14
    echo
    echo "// corners, corner access, X-squares, mobility, edge anchors"
    emit_table "$WORK/stat/B_Result.txt" g_aSimpleWeightFit SIMPLE_COLUMNS 5
} >"$INC"
# Replace the file only when it changed, so an unchanged fit rebuilds nothing.
if ! cmp -s "$INC" "$ROOT/src/eval/FittedWeights.inc"; then
    cp "$INC" "$ROOT/src/eval/FittedWeights.inc"
fi

echo "== rebuilding pelmora-cli with the fitted weights"
cmake --build "$BUILD_DIR" -j"$(nproc)" --target pelmora-cli >/dev/null
"$CLI" think --level 1 --record F5 >/dev/null

ls -l "$ROOT/data/perf.dat" "$ROOT/data/order.dat" "$ROOT/data/book.dat" "$ROOT/src/eval/FittedWeights.inc"
echo "== done in $(($(date +%s) - START)) s"
