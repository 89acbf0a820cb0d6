#!/usr/bin/env bash
# Converts every sample, corpus, test and synthetic report with the given qr2fr
# into OUTDIR, time stamps blanked, so that two builds can be compared byte for
# byte:
#   bench/output_check.sh OLD/qr2fr /tmp/before
#   bench/output_check.sh build/src/qr2fr /tmp/after
#   diff -r /tmp/before /tmp/after && echo same
# Inputs come from build/ (the examples and qr2fr-make-synthetic targets) and
# ../shared (corpus and dfm2qrstream).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
qr2fr=$(realpath "$1")
out=$2
build=${BUILD_DIR:-$root/build}
shared=$root/../shared
cmake --build "$build" --target examples qr2fr-make-synthetic >/dev/null

rm -rf "$out"
mkdir -p "$out"/in "$out"/one "$out"/many "$out"/resave "$out"/inspect "$out"/cache
in=$out/in

# Inputs: samples, test files, corpus (designer and plain classes), synthetic.
cp "$build"/examples/*.qrs "$in"/
for f in "$root"/tests/*/data/*.qrs; do cp "$f" "$in/test-$(basename "$f")"; done
if [ -x "$shared/tools/dfm2qrstream" ]; then
  for f in "$shared"/corpus/quickreport-dfm/*.dfm; do
    stem=$(basename "$f" .dfm)
    "$shared/tools/dfm2qrstream" "$f" "$in/corpus-d-$stem.qrs" --designer --module FormX \
      >/dev/null 2>&1 || rm -f "$in/corpus-d-$stem.qrs"
    "$shared/tools/dfm2qrstream" "$f" "$in/corpus-p-$stem.qrs" >/dev/null 2>&1 ||
      rm -f "$in/corpus-p-$stem.qrs"
  done
fi
for n in 10 100 1000 10000; do "$build/bench/qr2fr-make-synthetic" "$n" "$in/synthetic-$n.qrs"; done

blank_time_stamps() {
  sed -i -E 's/ReportOptions\.(CreateDate|LastChange)="[^"]*"/ReportOptions.\1=""/g' "$@"
}

export XDG_CACHE_HOME=$out/cache
declare -A forms=([invoice]=INVOICE [orders-landscape]=ORDERS [shapes-richtext]=LETTERS
  [labels-inches]=MAILING)
# One process per report, samples also with their form and table.
for f in "$in"/*.qrs; do
  stem=$(basename "$f" .qrs)
  "$qr2fr" convert "$f" -o "$out/one/$stem.fr3" >"$out/one/$stem.log" 2>&1 || true
  "$qr2fr" inspect "$f" --json >"$out/inspect/$stem.json" 2>&1 || true
  if [ -n "${forms[$stem]:-}" ]; then
    "$qr2fr" convert "$f" -o "$out/one/$stem-table.fr3" --form "${forms[$stem]}" \
      --table "$root/examples/conversion-table.txt" --set-font Tahoma --decrease-font 1 \
      >"$out/one/$stem-table.log" 2>&1 || true
    cp "$XDG_CACHE_HOME/qr2fr/test.fr3" "$out/one/$stem-test.fr3"
  fi
done
# All reports in one process, as a batch does it.
"$qr2fr" convert "$in"/*.qrs -o "$out/many" >"$out/many.log" 2>&1 || true
# The XML reader and writer on real documents.
for f in "$shared"/corpus/fr3/*.fr3; do
  "$qr2fr" resave "$f" -o "$out/resave/$(basename "$f")" >/dev/null 2>&1 || true
done
# Logs name the report by its path; keep the file name only.
sed -i "s|$in/||g" "$out"/one/*.log "$out"/many.log
blank_time_stamps "$out"/one/*.fr3 "$out"/many/*.fr3 "$out"/resave/*.fr3
rm -rf "$out/cache" "$in"
echo "$(find "$out" -type f | wc -l) files in $out"
