#!/usr/bin/env bash
# Makes a fresh SQLite database with a tQV_Reports table from the sample
# reports of examples/ (built into BUILD/examples by the `examples` target),
# plus one report converted earlier and one empty row.
#
#   scripts/sample-db.sh BUILD DB
set -euo pipefail
build=$1
db=$2
out="$build/examples"
rm -f "$db"
mkdir -p "$(dirname "$db")"
# A report that an earlier run converted already.
"$build/src/qr2fr" convert "$out/labels-inches.qrs" -o "$out/converted-earlier.fr3" --form MAILING \
  2>/dev/null
sqlite3 "$db" <<SQL
create table tQV_Reports (
  acReport varchar(60) primary key,
  acFormName varchar(60),
  acReportData blob,
  acDescription varchar(80));
insert into tQV_Reports values
  ('Invoice', 'INVOICE', readfile('$out/invoice.qrs'), 'Invoice with items'),
  ('Labels', 'MAILING', readfile('$out/labels-inches.qrs'), 'Address labels, two columns'),
  ('Letter', 'LETTERS', readfile('$out/shapes-richtext.qrs'), 'Letter with shapes and rich text'),
  ('Orders', 'ORDERS', readfile('$out/orders-landscape.qrs'), 'Orders, landscape'),
  ('Price list', 'PRICES', readfile('$out/converted-earlier.fr3'), 'Converted earlier'),
  ('Unused', 'ORDERS', x'', 'No stored report');
SQL
