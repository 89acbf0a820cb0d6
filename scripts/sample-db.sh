#!/usr/bin/env bash
# Copies the sample database that the `examples` target writes
# (BUILD/examples/reports.sqlite) to DB and adds an empty row, so that a run
# over the copy meets every kind of row and leaves the original as it was.
#
#   scripts/sample-db.sh BUILD DB
set -euo pipefail
build=$1
db=$2
cmake --build "$build" --target examples >/dev/null
mkdir -p "$(dirname "$db")"
cp "$build/examples/reports.sqlite" "$db"
chmod u+w "$db"
sqlite3 "$db" "insert into tQV_Reports (acReport, acFormName, acReportData, acDescription)
  values ('unused', 'ORDERS', x'', 'No stored report yet');"
