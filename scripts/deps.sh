#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the program need, when any is missing.
#   scripts/deps.sh           what the build and the program need
#   scripts/deps.sh --tests   that and what only the tests need (clang-format for the format check)
# When another apt or dpkg run holds the package lock, waits for it (up to LOCK_WAIT seconds,
# ten minutes unless set) instead of failing.
set -euo pipefail
PACKAGES=(build-essential cmake libgtest-dev libgmock-dev qt6-base-dev qt6-multimedia-dev
          qt6-translations-l10n fonts-noto-cjk xvfb xauth)
[ "${1:-}" = "--tests" ] && PACKAGES+=(clang-format)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}" >&2
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
export DEBIAN_FRONTEND=noninteractive
WAIT=(-o "DPkg::Lock::Timeout=${LOCK_WAIT:-600}")
$SUDO apt-get "${WAIT[@]}" update -qq
$SUDO apt-get "${WAIT[@]}" install -y -qq --no-install-recommends "${missing[@]}"
