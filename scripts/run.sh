#!/usr/bin/env bash
# Installs what is missing, builds, and runs the main job on the embedded
# default: a copy of the sample database (a tQV_Reports table made from the
# sample reports of examples/) is listed, converted in place by `qr2fr batch`
# (with the sample field-name conversion table), converted again (nothing is
# left to do), and listed once more.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh" "$root/build" -DQR2FR_TESTS=OFF
qr2fr="$root/build/src/qr2fr"
db="$root/build/examples/run.sqlite"
"$root/scripts/sample-db.sh" "$root/build" "$db"
server="sqlite:$db"

echo "== Reports before the run"
"$qr2fr" list --server "$server"
echo
echo "== qr2fr batch"
rm -rf "$root/build/examples/backup"
"$qr2fr" batch --server "$server" --table "$root/examples/conversion-table.txt" \
  --backup "$root/build/examples/backup"
echo
echo "== qr2fr batch, a second time"
"$qr2fr" batch --server "$server" --table "$root/examples/conversion-table.txt"
echo
echo "== Reports after the run"
"$qr2fr" list --server "$server"
