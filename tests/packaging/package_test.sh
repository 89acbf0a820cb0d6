#!/usr/bin/env bash
# Builds the Debian package from the build and reads it back with dpkg-deb:
# its name, its declared dependencies and its contents.
#
#   package_test.sh BUILD VERSION
set -euo pipefail
build=$1
version=$2
for tool in cpack dpkg-deb dpkg-shlibdeps file; do
  command -v "$tool" >/dev/null || {
    echo "SKIP: $tool is missing (scripts/setup-deps.sh installs it)"
    exit 77
  }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/qr2fr-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; exit 1; }
deb="$work/qr2fr_${version}_amd64.deb"
[ -f "$deb" ] || { fail "no $(basename "$deb"): $(ls "$work")"; exit 1; }

echo "== dpkg-deb -I $(basename "$deb")"
dpkg-deb -I "$deb"
echo "== dpkg-deb -c $(basename "$deb")"
dpkg-deb -c "$deb"

[ "$(dpkg-deb -f "$deb" Package)" = qr2fr ] || fail "Package"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "Version"
[ "$(dpkg-deb -f "$deb" Architecture)" = amd64 ] || fail "Architecture"
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6sql6 libqt6svg6 libqt6sql6-sqlite \
  libqt6sql6-psql libqt6sql6-odbc unixodbc tdsodbc libpugixml1v5; do
  grep -Eq "(^|, )$package( |,|$)" <<<"$depends" || fail "Depends lacks $package: $depends"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/qr2fr ./usr/bin/qr2frconverter ./usr/share/applications/qr2frconverter.desktop \
  ./usr/share/icons/hicolor/scalable/apps/qr2frconverter.svg \
  ./usr/share/icons/hicolor/48x48/apps/qr2frconverter.png ./usr/share/man/man1/qr2fr.1 \
  ./usr/share/man/man1/qr2frconverter.1 ./usr/share/qr2fr/reports.sqlite \
  ./usr/share/qr2fr/conversion-table.txt ./usr/share/doc/qr2fr/README.md \
  ./usr/share/doc/qr2fr/LICENSE; do
  grep -qx -- "$path" <<<"$contents" || fail "the package lacks $path"
done
grep -v '^\./usr/' <<<"$contents" | grep -v '^\./$' && fail "files outside /usr"
dpkg-deb -c "$deb" | awk '$2 != "root/root"' | grep . && fail "files not owned by root"

# What it unpacks runs, and names the samples where the package puts them.
dpkg-deb -x "$deb" "$work/root"
[ "$("$work/root/usr/bin/qr2fr" --version)" = "qr2fr $version" ] || fail "qr2fr --version"
grep -q '/usr/share/qr2fr/reports.sqlite' "$work/root/usr/share/man/man1/qr2fr.1" ||
  fail "qr2fr.1 does not name /usr/share/qr2fr"
file "$work/root/usr/bin/qr2fr" | grep -q 'not stripped' && fail "qr2fr is not stripped"

[ "$failures" = 0 ] && echo "package: all checks passed"
exit $((failures > 0))
