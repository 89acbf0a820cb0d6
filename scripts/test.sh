#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer; then each fuzz
# target for a while.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"

# A private PostgreSQL server for the data access tests, stopped on exit.
# QR2FR_SKIP_PG=1 runs without it (those tests then skip).
if [ "${QR2FR_SKIP_PG:-0}" != 1 ]; then
  pg_env=$("$root/scripts/pg-test-server.sh" start)
  eval "$pg_env"
  trap '"$root/scripts/pg-test-server.sh" stop "$QR2FR_TEST_PG_DIR"' EXIT
fi

"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)")

if [ "${QR2FR_SKIP_SANITIZERS:-0}" != 1 ]; then
  # Line tables are all the sanitizers' stack traces need, and they build faster.
  "$root/scripts/build.sh" "$root/build-sanitize" -DQR2FR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_CXX_FLAGS_DEBUG=-g1 -DQR2FR_BENCH=OFF
  (cd "$root/build-sanitize" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      LSAN_OPTIONS=suppressions="$root/tests/lsan-suppressions.txt" \
      ctest --output-on-failure -j"$(nproc)")
fi

# Each libFuzzer target for about a minute, from the corpus and the regression
# files: a crash found by chance fails the run and leaves its reproducer in
# build-fuzz/findings-*/. QR2FR_SKIP_FUZZ=1 leaves them out of a local run.
if [ "${QR2FR_SKIP_FUZZ:-0}" != 1 ]; then
  "$root/fuzz/run.sh" all "${QR2FR_FUZZ_SECONDS:-50}"
fi
