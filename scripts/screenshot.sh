#!/usr/bin/env bash
# Takes the README's screenshots of the desktop program: the main window
# after a batch run over the sample database, and optionally while the run is
# under way, under Xvfb, from the real program.
#
#   scripts/screenshot.sh [OUT.png] [--size WxH] [--running RUNNING.png [--at N]]
#
# OUT.png defaults to docs/main-window.png; --size gives the window's size
# (the screen is made to fit), --running pictures the window as it starts the
# report after N are done (2 unless given).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out="$root/docs/main-window.png"
size=""
running=""
at=2
while [ $# -gt 0 ]; do
  case $1 in
    --size) size=$2; shift 2 ;;
    --running) running=$2; shift 2 ;;
    --at) at=$2; shift 2 ;;
    -*) echo "screenshot.sh: unknown option $1" >&2; exit 2 ;;
    *) out=$1; shift ;;
  esac
done
screen="1280x1024"
if [ -n "$size" ]; then
  w=${size%x*}
  h=${size#*x}
  screen="$(( w > 1280 ? w : 1280 ))x$(( h > 1024 ? h : 1024 ))"
fi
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
# The run's originals go to a folder of the script's, not the operator's.
backups=$(mktemp -d)
restore() {
  if [ -n "$saved" ]; then mv "$saved" "$settings"; else rm -f "$settings"; fi
  rm -rf "$backups"
}
trap restore EXIT
printf '[DATABASE]\nUSERNAME=\nPASSWORD=\nSERVER=sqlite:%s\nDATABASE=\nWINDOWS_AUTH=0\n\n[COMMON]\nCONVERSION_TABLE=%s\nFONT_NAME=Tahoma\n\n[BACKUP]\nFOLDER=%s\n' \
  "$db" "$root/examples/conversion-table.txt" "$backups" >"$settings"
mkdir -p "$(dirname "$out")"
[ -z "$running" ] || mkdir -p "$(dirname "$running")"
QR2FR_SCREENSHOT="$out" QR2FR_SCREENSHOT_SIZE="$size" QR2FR_SCREENSHOT_RUNNING="$running" \
  QR2FR_SCREENSHOT_AT="$at" xvfb-run -a -s "-screen 0 ${screen}x24" "$build/src/qr2frconverter"
echo "$out"
[ -z "$running" ] || echo "$running"
