#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs them for a while.
#   fuzz/run.sh TARGET SECONDS   one target, e.g. fuzz/run.sh stored_report_fuzz 60
#   fuzz/run.sh all SECONDS      every target, two at a time (the test script's run)
# Each run goes on from what earlier runs kept (build-fuzz/corpus-TARGET/), seeded
# afresh from the regression files under tests/*/data/ and from the shared corpus:
# stored reports made by dfm2qrstream where it runs, the component lists inside
# them, and report documents. A crash, hang, leak or running out of memory fails
# the run and leaves its reproducer in build-fuzz/findings-TARGET/; keep real ones
# as regression files under tests/*/data/.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET|all SECONDS" >&2
  exit 2
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-fuzz"
shared="$root/../shared"
all=(conversion_fuzz stored_report_fuzz component_stream_fuzz report_xml_fuzz)
if [ "$1" = all ]; then targets=("${all[@]}"); else targets=("$1"); fi
seconds=$2

# Line tables are all a finding's stack trace needs, and they build faster.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DQR2FR_FUZZ=ON -DQR2FR_TESTS=OFF \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

# Seeds, made again each run: stored reports (qrs), component lists (list),
# report documents (fr3).
seeds="$build/seeds"
rm -rf "$seeds"
mkdir -p "$seeds/qrs" "$seeds/list" "$seeds/fr3"
printf '\006\004\000\001\000' >"$seeds/qrs/smallest.qrs"
for f in "$root"/tests/*/data/*; do
  case "$f" in
    *.qrs) cp "$f" "$seeds/qrs/" ;;
    *.bin) cp "$f" "$seeds/list/" ;;
    *.fr3) cp "$f" "$seeds/fr3/" ;;
  esac
done
if [ -x "$shared/tools/dfm2qrstream" ]; then
  for dfm in "$shared"/corpus/quickreport-dfm/*.dfm; do
    [ -f "$dfm" ] || continue
    "$shared/tools/dfm2qrstream" "$dfm" "$seeds/qrs/corpus-$(basename "$dfm" .dfm).qrs" \
      --designer --embed-datasets >/dev/null 2>&1 || true
  done
fi
# The main component list follows its tag (256, little-endian) and "TPF0".
python3 - "$seeds/qrs" "$seeds/list" <<'EOF'
import pathlib, sys
for qrs in pathlib.Path(sys.argv[1]).glob("*.qrs"):
    data = qrs.read_bytes()
    at = data.rfind(b"\x00\x01TPF0")
    if at >= 0:
        (pathlib.Path(sys.argv[2]) / (qrs.stem + ".bin")).write_bytes(data[at + 2:])
EOF
for f in "$shared"/corpus/fr3/*.fr3; do
  [ -f "$f" ] && cp "$f" "$seeds/fr3/"
done

seeds_of() {
  case "$1" in
    stored_report_fuzz | conversion_fuzz) echo "$seeds/qrs" ;;
    component_stream_fuzz) echo "$seeds/list" ;;
    report_xml_fuzz) echo "$seeds/fr3" ;;
    *) echo "$seeds/qrs" ;;
  esac
}

# Runs one target; on a finding prints the end of its log and the reproducers.
fuzz() {
  local target=$1
  local corpus="$build/corpus-$target" findings="$build/findings-$target"
  local log="$build/log-$target.txt" started="$build/started-$target"
  mkdir -p "$corpus" "$findings"
  touch "$started"
  local exe
  exe=$(find "$build" -type f -name "$target" -perm -u+x | head -n 1)
  if LSAN_OPTIONS=suppressions="$root/tests/lsan-suppressions.txt" \
    UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$exe" -max_total_time="$seconds" -max_len=262144 -rss_limit_mb=1024 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$corpus" "$(seeds_of "$target")" \
    >"$log" 2>&1; then
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    echo "fuzz: $target: ${runs:-?} inputs in ${seconds}s, nothing found"
  else
    tail -n 60 "$log" >&2
    echo "fuzz: $target FAILED (whole log: $log)" >&2
    find "$findings" -type f -newer "$started" -printf 'fuzz: reproducer: %p\n' >&2
    return 1
  fi
}

# Two at a time: the machines this runs on have two cores.
failed=0
for ((i = 0; i < ${#targets[@]}; i += 2)); do
  pids=()
  for target in "${targets[@]:i:2}"; do
    fuzz "$target" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
done
exit $failed
