#!/usr/bin/env bash
# Installs what is missing, builds, turns the sample descriptions of examples/
# into stored reports and converts each into build/examples/*.fr3 with the
# sample field-name conversion table (the main job until the database batch
# run exists).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"
"$root/scripts/build.sh" "$root/build" -DQR2FR_TESTS=OFF
cmake --build "$root/build" --target examples >/dev/null
out="$root/build/examples"
qr2fr="$root/build/src/qr2fr"
# Each sample belongs to one form of the business application.
declare -A forms=([invoice]=INVOICE [orders-landscape]=ORDERS [shapes-richtext]=LETTERS
  [labels-inches]=MAILING)
for name in invoice orders-landscape shapes-richtext labels-inches; do
  echo "== $name (form ${forms[$name]})"
  "$qr2fr" inspect "$out/$name.qrs" | head -n 8
  "$qr2fr" convert "$out/$name.qrs" -o "$out/$name.fr3" --form "${forms[$name]}" \
    --table "$root/examples/conversion-table.txt"
  echo "-> $out/$name.fr3 ($(wc -c <"$out/$name.fr3") bytes)"
done
