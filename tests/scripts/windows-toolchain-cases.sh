#!/usr/bin/env bash
# What the Windows scripts say about the toolchain's cache, without building any of it:
# - scripts/windows.sh on a machine without the cache, or with part of it, names the missing
#   components and the command that makes them, and builds nothing;
# - scripts/windows-toolchain.sh leaves a complete cache as it is;
# - on a machine whose APT has no deb-src source it says how to add one, and fails.
set -uo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QUILLSPOT_WINDOWS_CACHE=$work/cache

failures=0
fail() {
  echo "FAIL ($1): $2"
  failures=$((failures + 1))
}
# expect CASE STATUS PATTERN: the last command's status was STATUS and its output (in
# $work/out) holds PATTERN.
expect() {
  [ "$status" -eq "$2" ] || fail "$1" "exit status $status, not $2"
  grep -qF -- "$3" "$work/out" || fail "$1" "no \"$3\" in: $(cat "$work/out")"
}

"$top/scripts/windows.sh" >"$work/out" 2>&1
status=$?
expect "no cache" 1 "No Windows toolchain in $work/cache."
expect "no cache" 1 "Make it with: scripts/windows-toolchain.sh"

mkdir -p "$work/cache/stamps"
touch "$work/cache/stamps/zlib" "$work/cache/stamps/qtbase"
"$top/scripts/windows.sh" >"$work/out" 2>&1
status=$?
expect "partial cache" 1 "is partial: it lacks openssl curl googletest."
expect "partial cache" 1 "Make it with: scripts/windows-toolchain.sh"

touch "$work/cache/stamps/openssl" "$work/cache/stamps/curl" "$work/cache/stamps/googletest"
"$top/scripts/windows-toolchain.sh" >"$work/out" 2>&1
status=$?
expect "complete cache" 0 "Complete: nothing to do."

# An APT whose only source is a binary one.
rm -rf "$work/cache"
mkdir -p "$work/apt/parts"
echo 'deb http://deb.debian.org/debian bookworm main' >"$work/apt/sources.list"
printf 'Dir::Etc::sourcelist "%s";\nDir::Etc::sourceparts "%s";\n' \
  "$work/apt/sources.list" "$work/apt/parts" >"$work/apt/apt.conf"
APT_CONFIG=$work/apt/apt.conf "$top/scripts/windows-toolchain.sh" >"$work/out" 2>&1
status=$?
expect "no deb-src" 1 "APT has no deb-src source"
expect "no deb-src" 1 '"Types: deb" there to "Types: deb deb-src"'
expect "no deb-src" 1 "deb-src http://deb.debian.org/debian bookworm main"
[ -e "$work/cache" ] && fail "no deb-src" "the cache folder was made"

[ "$failures" -eq 0 ] && echo "all cases passed"
[ "$failures" -eq 0 ]
