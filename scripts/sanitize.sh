#!/usr/bin/env bash
# The sanitizer builds, each in a tree of its own and without the window:
#   build-asan/  every core test with AddressSanitizer + UndefinedBehaviorSanitizer,
#                assertions on (no NDEBUG), so the invariants the code asserts are checked
#   build-tsan/  the tests of the engine thread, the solve on several threads, the
#                engine driving, the game analysis, matches, corpora and the study
#                dialog with ThreadSanitizer
# Every finding fails the run. Built with clang when it is installed, else g++.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc)}
cxx=${CLANGXX:-$(command -v clang++ || command -v g++)}

build() { # DIR SANITIZER [CMAKE OPTIONS...]
    local dir=$1 sanitizer=$2
    shift 2
    cmake -S . -B "$dir" -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_BUILD_TYPE=Release \
        -DPELMORA_SANITIZE="$sanitizer" -DPELMORA_GUI=OFF "$@" >/dev/null
    cmake --build "$dir" -j"$jobs" --target pelmora_tests >/dev/null
}

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: core tests" >&2
build build-asan address -DPELMORA_ASSERTS=ON
(cd build-asan && ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1 \
    UBSAN_OPTIONS=print_stacktrace=1 ./pelmora_tests --gtest_brief=1)

echo "== ThreadSanitizer: engine thread, solve on several threads, driving, game analysis, matches, study" >&2
build build-tsan thread
(cd build-tsan && TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/../tests/tsan.supp" \
    ./pelmora_tests --gtest_brief=1 \
    --gtest_filter='EngineThreadTest.*:RevEngineDriverTest.*:GameAnalysisTest.*:EngineMatch*:Corpus*:StudyFixture.*:PerfTestRun.*:MessageTargetTest.*:GameControllerTest.*:SolveEveryMoveTest.*:SplitSolveTest.*')
