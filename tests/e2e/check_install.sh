#!/usr/bin/env bash
# Installs the build into a temporary prefix, finds every installed file in its standard place,
# checks that the desktop entry and the metainfo point at the installed program and icon, and
# starts the installed program.
#   check_install.sh BUILD_DIR APP_ID DBUS_RUN_SESSION PYTHON FLOWS_PY SLOWDOWN
set -euo pipefail
build=$1 app_id=$2 dbus_run_session=$3 python=$4 flows=$5 slowdown=$6

prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null

failures=0
fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

program=$prefix/bin/predpomnilnik
desktop=$prefix/share/applications/$app_id.desktop
icon=$prefix/share/icons/hicolor/scalable/apps/$app_id.svg
metainfo=$prefix/share/metainfo/$app_id.metainfo.xml
copyright=$prefix/share/doc/predpomnilnik/copyright
runner=$prefix/bin/predpomnilnik-cli
runner_manual=$prefix/share/man/man1/predpomnilnik-cli.1.gz

[ -x "$program" ] || fail "no executable program at bin/predpomnilnik"
[ -x "$runner" ] || fail "no executable runner at bin/predpomnilnik-cli"
for f in "$desktop" "$icon" "$metainfo" "$copyright" "$runner_manual"; do
  [ -s "$f" ] || fail "not installed: ${f#"$prefix"/}"
done
if [ "$failures" -eq 0 ]; then
  grep -qx "Exec=predpomnilnik %f" "$desktop" || fail "the desktop entry does not start predpomnilnik with the file given"
  grep -qx "Icon=$app_id" "$desktop" || fail "the desktop entry does not name the icon $app_id"
  grep -qx "Name=Predpomnilnik" "$desktop" || fail "the desktop entry does not carry the name Predpomnilnik"
  grep -q "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $app_id.desktop"
  grep -q "<svg" "$icon" || fail "the icon is not an SVG picture"
  grep -q "<project_license>GPL-3.0-or-later</project_license>" "$metainfo" ||
    fail "the metainfo does not name the licence GPL-3.0-or-later"
  grep -qx "License: GPL-3.0-or-later" "$copyright" || fail "the copyright file does not name the licence"
  runner_output=$("$runner" --seed 1 --addresses 1000 --output csv) || true
  grep -q "^1000," <<<"$runner_output" || fail "the installed runner does not run 1000 accesses"
fi
[ "$failures" -eq 0 ] || exit 1

# The installed program, not the one in the build tree, starts and ends cleanly.
"$dbus_run_session" -- "$python" "$flows" "$program" startup --slowdown "$slowdown" \
  --failures "$build/tests/e2e/failures/installed"
