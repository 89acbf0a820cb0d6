#!/bin/sh
# Builds a libFuzzer target with clang into build-fuzz and runs it for a while.
# Usage: fuzz/run.sh TARGET SECONDS    (e.g. fuzz/run.sh stored_report_fuzz 60)
# Findings are written to build-fuzz/findings-TARGET/; keep real crashers as
# regression files under tests/qrmodel/data/.
set -eu
if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET SECONDS" >&2
  exit 2
fi
target=$1
seconds=$2
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DQR2FR_FUZZ=ON -DQR2FR_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j2 --target "$target"

corpus="$build/corpus-$target"
findings="$build/findings-$target"
mkdir -p "$corpus" "$findings"

if { [ "$target" = stored_report_fuzz ] || [ "$target" = conversion_fuzz ]; } && [ -z "$(ls -A "$corpus")" ]; then
  # Seeds: the smallest valid report, and a few real reports made by the
  # shared tool when it can run here.
  printf '\006\004\000\001\000' >"$corpus/empty.qrs"
  tool="$root/../shared/tools/dfm2qrstream"
  n=0
  for dfm in "$root"/../shared/corpus/quickreport-dfm/*.dfm; do
    [ -f "$dfm" ] || continue
    n=$((n + 1))
    [ $n -gt 8 ] && break
    "$tool" "$dfm" "$corpus/seed-$n.qrs" --designer --embed-datasets >/dev/null 2>&1 || true
  done
fi

exe=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
"$exe" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=1024 -timeout=10 \
  -artifact_prefix="$findings/" "$corpus"
