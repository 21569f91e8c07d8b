#!/usr/bin/env bash
# Installs what is missing, builds the game (not the tests and benchmarks: ./test.sh builds
# those) and starts it; extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh pelmora pelmora-cli
if [ -x build/pelmora ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    exec xvfb-run -a build/pelmora "$@"
  fi
  exec build/pelmora "$@"
fi
exec build/pelmora-cli "$@"
