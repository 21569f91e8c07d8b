#!/usr/bin/env bash
# Builds one fuzz target with clang (libFuzzer, ASan and UBSan) in build-fuzz/
# and runs it on its corpus for a number of seconds.
#
#   fuzz/run.sh TARGET SECONDS     e.g. fuzz/run.sh pmv 60
#   fuzz/run.sh --list             the targets, one a line
#
# The corpus grows in build-fuzz/corpus/TARGET, seeded from fuzz/corpus/TARGET
# and, for the data files, from data/. A finding stops the run with the
# crashing input written to build-fuzz/crash-*; the exit status is then not 0.
# Extra libFuzzer options go in FUZZ_OPTIONS; JOBS sets the build's jobs.
set -euo pipefail
cd "$(dirname "$0")/.."

targets() { for f in fuzz/*.cpp; do basename "$f" .cpp; done; }
if [ "${1:-}" = "--list" ]; then
    targets
    exit 0
fi
all=" $(targets | tr '\n' ' ')"
if [ $# -ne 2 ] || [[ $all != *" $1 "* ]] || ! [[ $2 =~ ^[0-9]+$ ]]; then
    echo "usage: fuzz/run.sh TARGET SECONDS   (targets:$all)" >&2
    exit 2
fi
target=$1
seconds=$2

clang=${CLANGXX:-$(command -v clang++ || true)}
if [ -z "$clang" ]; then
    echo "fuzz/run.sh: clang++ is needed (Debian package clang)" >&2
    exit 2
fi
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER="$clang" -DCMAKE_BUILD_TYPE=Release \
    -DPELMORA_FUZZ=ON -DPELMORA_GUI=OFF -DPELMORA_TESTS=OFF >/dev/null
cmake --build build-fuzz -j"${JOBS:-2}" --target "fuzz_$target" >/dev/null

corpus=build-fuzz/corpus/$target
mkdir -p "$corpus"
if [ -d "fuzz/corpus/$target" ]; then
    cp -n "fuzz/corpus/$target"/* "$corpus"/ 2>/dev/null || true
fi
case $target in
    book_dat) cp -n data/book.dat "$corpus"/ ;;
    perf_dat) cp -n data/perf.dat "$corpus"/ ;;
esac

cd build-fuzz
# shellcheck disable=SC2086
exec "fuzz/fuzz_$target" -max_total_time="$seconds" -print_final_stats=1 ${FUZZ_OPTIONS:-} \
    "corpus/$target"
