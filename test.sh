#!/usr/bin/env bash
# Installs what is missing, builds and runs every test.
#   ./test.sh              the normal build (build/) and every test
#   ./test.sh --sanitize   the sanitizer builds instead (scripts/sanitize.sh)
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh --tests
if [ "${1:-}" = "--sanitize" ]; then
    exec scripts/sanitize.sh
fi
scripts/build.sh
export QT_QPA_PLATFORM=offscreen
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 600
