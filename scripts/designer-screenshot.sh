#!/usr/bin/env bash
# Takes the README's pictures of looking at one report: the report designer
# window on a converted sample (the sample invoice double-clicked in the
# report list of the desktop program, under Xvfb), and `qr2fr render
# --compare` of the same sample.
#
#   scripts/designer-screenshot.sh [DIR]     (default docs/)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/docs"}
build="$root/build"
cmake --build "$build" --target qr2frconverter qr2fr examples >/dev/null
mkdir -p "$out"

"$build/src/qr2fr" render --compare "$build/examples/invoice.qrs" --form INVOICE \
  --table "$root/examples/conversion-table.txt" -o "$out/render-compare.png"
echo "$out/render-compare.png"

db="$build/examples/designer-screenshot.sqlite"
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
# Row 0 of the list is the sample invoice, not yet converted. The fresh
# settings.ini holds no window layout of an earlier session.
QR2FR_DESIGNER_SCREENSHOT="$out/designer-window.png" QR2FR_DESIGNER_ROW=0 \
  xvfb-run -a -s "-screen 0 1400x950x24" "$build/src/qr2frconverter"
echo "$out/designer-window.png"
