#!/usr/bin/env bash
# Builds the Debian package qr2fr_VERSION_amd64.deb (VERSION from project() in
# CMakeLists.txt) into dist/, or the folder given: installs what is missing,
# builds the programs, manual pages, icons and samples in build/ (or
# $QR2FR_BUILD), and packs them for /usr with their dependencies declared.
#
#   scripts/package.sh [OUTDIR]
#   sudo apt install ./dist/qr2fr_*_amd64.deb
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$root/dist}" && cd "${1:-$root/dist}" && pwd)
build=${QR2FR_BUILD:-"$root/build"}
"$root/scripts/setup-deps.sh"
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -G Ninja >/dev/null
cmake -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" --target qr2fr qr2frconverter installed-files examples
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >/dev/null
for deb in "$work"/*.deb; do
  mv "$deb" "$out/"
  echo "$out/$(basename "$deb")"
done
