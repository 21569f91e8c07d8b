#!/usr/bin/env bash
# Installs what is missing, builds and starts the game; extra arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")"
scripts/deps.sh
scripts/build.sh
if [ -x build/pelmora ]; then
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != offscreen ]; then
    exec xvfb-run -a build/pelmora "$@"
  fi
  exec build/pelmora "$@"
fi
exec build/pelmora-cli "$@"
