#!/usr/bin/env bash
# Takes the README's screenshot of the desktop program: the main window after
# a batch run over the sample database, under Xvfb, from the real program.
#
#   scripts/screenshot.sh [OUT.png]     (default docs/main-window.png)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs/main-window.png"}
build="$root/build"
cmake --build "$build" --target qr2frconverter qr2fr >/dev/null
db="$build/examples/screenshot.sqlite"
"$root/scripts/sample-db.sh" "$build" "$db"
# The program reads settings.ini beside itself; keep an operator's own file.
settings="$build/src/settings.ini"
saved=""
if [ -f "$settings" ]; then
  saved=$(mktemp)
  cp "$settings" "$saved"
fi
restore() {
  if [ -n "$saved" ]; then mv "$saved" "$settings"; else rm -f "$settings"; fi
}
trap restore EXIT
printf '[DATABASE]\nUSERNAME=\nPASSWORD=\nSERVER=sqlite:%s\nDATABASE=\nWINDOWS_AUTH=0\n\n[COMMON]\nCONVERSION_TABLE=%s\nFONT_NAME=Tahoma\n' \
  "$db" "$root/examples/conversion-table.txt" >"$settings"
mkdir -p "$(dirname "$out")"
QR2FR_SCREENSHOT="$out" xvfb-run -a -s "-screen 0 1280x900x24" "$build/src/qr2frconverter"
echo "$out"
