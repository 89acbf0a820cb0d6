#!/usr/bin/env bash
# Installs the build into a fresh prefix and uses what landed there as a user
# would: the programs, their manual pages, the desktop entry and icon, the
# sample database and conversion table, and the settings file.
#
#   install_test.sh BUILD VERSION
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/qr2fr-install.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix="$work/prefix"
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
expect_file() {
  [ -s "$prefix/$1" ] || fail "$1 is not installed"
}

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/qr2fr bin/qr2frconverter share/applications/qr2frconverter.desktop \
  share/icons/hicolor/scalable/apps/qr2frconverter.svg share/man/man1/qr2fr.1 \
  share/man/man1/qr2frconverter.1 share/qr2fr/conversion-table.txt share/qr2fr/reports.sqlite \
  share/qr2fr/examples/invoice.qrs share/doc/qr2fr/README.md share/doc/qr2fr/LICENSE; do
  expect_file "$f"
done
[ -x "$prefix/bin/qr2fr" ] && [ -x "$prefix/bin/qr2frconverter" ] || fail "the programs are not executable"

# Each PNG is as large as the folder it lies in says.
for png in "$prefix"/share/icons/hicolor/*x*/apps/qr2frconverter.png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  read -r w0 w1 w2 w3 h0 h1 h2 h3 < <(od -An -tu1 -j16 -N8 "$png")
  actual="$(((w0 << 24) | (w1 << 16) | (w2 << 8) | w3))x$(((h0 << 24) | (h1 << 16) | (h2 << 8) | h3))"
  [ "$actual" = "$size" ] || fail "$png is $actual"
done
ls "$prefix"/share/icons/hicolor/48x48/apps/qr2frconverter.png >/dev/null || fail "no 48x48 icon"

# The desktop entry starts the installed program, with the installed icon.
desktop="$prefix/share/applications/qr2frconverter.desktop"
grep -qx 'Type=Application' "$desktop" || fail "desktop entry: no Type=Application"
grep -qx 'Name=Quick report -> Fast report converter' "$desktop" || fail "desktop entry: Name"
exec_command=$(sed -n 's/^Exec=//p' "$desktop")
[ -x "$prefix/bin/${exec_command%% *}" ] || fail "desktop entry: Exec=$exec_command is not installed"
icon=$(sed -n 's/^Icon=//p' "$desktop")
[ -f "$prefix/share/icons/hicolor/scalable/apps/$icon.svg" ] || fail "desktop entry: Icon=$icon"
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$desktop" || fail "desktop-file-validate"
fi

# Both programs say their version.
[ "$("$prefix/bin/qr2fr" --version)" = "qr2fr $version" ] || fail "qr2fr --version"
[ "$("$prefix/bin/qr2frconverter" --version)" = "qr2frconverter $version" ] ||
  fail "qr2frconverter --version"

# The manual pages format cleanly, hold every command and name the samples
# where they were installed.
for page in qr2fr qr2frconverter; do
  warnings=$(groff -man -Tutf8 -ww -z "$prefix/share/man/man1/$page.1" 2>&1)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
text=$(MANWIDTH=200 man -l "$prefix/share/man/man1/qr2fr.1" 2>/dev/null)
for command in inspect resave convert list batch restore log render; do
  grep -q "qr2fr $command \[OPTIONS\]" <<<"$text" || fail "qr2fr.1 lacks the command $command"
done
grep -q -- "--settings \[FILE\]" <<<"$text" || fail "qr2fr.1 lacks batch's options"
grep -q "$prefix/share/qr2fr/reports.sqlite" <<<"$text" || fail "qr2fr.1 does not name the sample database"
grep -q "@QR2FR" "$prefix"/share/man/man1/*.1 && fail "a manual page holds a placeholder"

# The installed samples work with the installed program; the run keeps its
# originals in a data folder of the test's own.
export XDG_DATA_HOME="$work/data"
cp "$prefix/share/qr2fr/reports.sqlite" "$work/reports.sqlite"
chmod u+w "$work/reports.sqlite"
"$prefix/bin/qr2fr" batch --server "sqlite:$work/reports.sqlite" \
  --table "$prefix/share/qr2fr/conversion-table.txt" >"$work/batch.out" 2>&1 ||
  fail "batch over the sample database: $(cat "$work/batch.out")"
grep -q "4 converted, 1 already converted" "$work/batch.out" || fail "batch: $(cat "$work/batch.out")"
[ "$(ls "$XDG_DATA_HOME/qr2fr/backups" | wc -l)" = 1 ] || fail "batch kept no originals"
"$prefix/bin/qr2fr" restore --last >"$work/restore.out" 2>&1 || fail "restore --last: $(cat "$work/restore.out")"
grep -q "4 restored" "$work/restore.out" || fail "restore --last: $(cat "$work/restore.out")"

# Settings: the program's folder is writable here, so settings.ini lies
# beside the programs; batch --settings without a file reads that one.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"
status=0
"$prefix/bin/qr2fr" list --settings >"$work/list.out" 2>&1 || status=$?
[ "$status" = 2 ] && grep -q "$prefix/bin/settings.ini does not exist" "$work/list.out" ||
  fail "list --settings without a settings file: status $status: $(cat "$work/list.out")"
printf '[DATABASE]\nSERVER=sqlite:%s\n' "$work/reports.sqlite" >"$prefix/bin/settings.ini"
"$prefix/bin/qr2fr" list --settings >"$work/list.out" 2>&1 || fail "list --settings: $(cat "$work/list.out")"
grep -q "5 reports" "$work/list.out" || fail "list --settings: $(cat "$work/list.out")"
rm "$prefix/bin/settings.ini"

# The desktop program opens Help > About and closes: it saves its settings,
# for its owner only.
QT_QPA_PLATFORM=offscreen QR2FR_ABOUT_SCREENSHOT="$work/about.png" \
  timeout 60 "$prefix/bin/qr2frconverter" >/dev/null 2>&1 || fail "qr2frconverter did not close cleanly"
[ -s "$work/about.png" ] || fail "no About box"
[ "$(stat -c %a "$prefix/bin/settings.ini" 2>/dev/null)" = 600 ] ||
  fail "qr2frconverter left no owner-only settings.ini beside itself"
[ -e "$XDG_CONFIG_HOME/qr2fr" ] && fail "settings went to the configuration folder"

[ "$failures" = 0 ] && echo "installed tree: all checks passed"
exit $((failures > 0))
