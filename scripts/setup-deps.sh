#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the corpus tools need,
# only those that are missing.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config ccache libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev nlohmann-json3-dev libcli11-dev fp-compiler fp-units-db python3
  # Qt for data access, the renderer and the windows; SQL drivers and ODBC
  qt6-base-dev qt6-svg-dev libgl-dev libpng-dev libqt6sql6-sqlite libqt6sql6-psql libqt6sql6-odbc
  unixodbc unixodbc-dev tdsodbc odbc-postgresql sqlite3
  # the PostgreSQL server the tests start, an X server for screenshots, fonts,
  # and an independent dBase reader
  postgresql xvfb xauth fonts-dejavu-core python3-dbfread
  # the Debian package and the manual pages: dependencies found by
  # dpkg-shlibdeps (which needs file), pages checked with groff and man
  dpkg-dev file groff-base man-db
  # the fuzz targets: clang with its libFuzzer and sanitizer runtimes
  clang libclang-rt-dev
  # the review page is opened in a real browser by the tests
  chromium)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

# SQL Server is reached through the FreeTDS ODBC driver by name; Debian's
# package leaves registering it to the administrator.
if ! odbcinst -q -d -n FreeTDS >/dev/null 2>&1 && [ -f /usr/share/tdsodbc/odbcinst.ini ]; then
  $sudo odbcinst -i -d -f /usr/share/tdsodbc/odbcinst.ini >/dev/null
fi
