#!/usr/bin/env bash
# Installs what is missing, builds, and converts the sample stored reports of
# examples/ into build/examples/*.fr3 (the main job until the database batch
# run exists).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh" "$root/build" -DQR2FR_TESTS=OFF
cmake --build "$root/build" --target examples >/dev/null
out="$root/build/examples"
"$root/build/src/qr2fr" convert "$out"/*.qrs -o "$out" --table "$root/examples/conversion-table.txt"
for f in "$out"/*.qrs; do
  echo "== $(basename "$f")"
  "$root/build/src/qr2fr" inspect "$f" | head -n 12
done
ls -l "$out"/*.fr3
