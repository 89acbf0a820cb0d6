#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test; then the same tests
# again under AddressSanitizer and UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/setup-deps.sh"

# A private PostgreSQL server for the data access tests, stopped on exit;
# without one those tests skip.
if pg_env=$("$root/scripts/pg-test-server.sh" start); then
  eval "$pg_env"
  trap '"$root/scripts/pg-test-server.sh" stop "$QR2FR_TEST_PG_DIR"' EXIT
else
  echo "test.sh: no PostgreSQL test server; its tests will skip" >&2
fi

"$root/scripts/build.sh" "$root/build"
(cd "$root/build" && ctest --output-on-failure -j"$(nproc)")

if [ "${QR2FR_SKIP_SANITIZERS:-0}" != 1 ]; then
  "$root/scripts/build.sh" "$root/build-sanitize" -DQR2FR_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQR2FR_BENCH=OFF
  (cd "$root/build-sanitize" &&
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
      ctest --output-on-failure -j"$(nproc)")
fi
