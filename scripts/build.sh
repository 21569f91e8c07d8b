#!/usr/bin/env bash
# Configures and builds a Release tree in build/: the targets named as arguments
# (e.g. "pelmora pelmora-cli"), or everything without arguments.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi
