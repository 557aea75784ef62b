#!/usr/bin/env bash
# The Windows installer under Wine: run silently, it installs for the user alone, into the
# user's own programs folder, with a Start menu entry and an entry among the installed apps;
# its uninstaller removes every file it installed and leaves what the program wrote beside
# itself.
#
#   tests/windows/wine-installer.sh SETUP_EXE
# Wine's settings folder is $WINEPREFIX, which must have been made already.
set -euo pipefail
setup=$1
wine=/usr/lib/wine/wine64
failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}
# The Windows folder of the user's $1 ("LOCALAPPDATA", "APPDATA"), as a path here.
user_folder() {
  $wine winepath -u "$($wine cmd /c echo "%$1%" | tr -d '\r')" | tr -d '\r'
}

programs=$(user_folder LOCALAPPDATA)/Programs/Quillspot
menu=$(user_folder APPDATA)/Microsoft/Windows/Start\ Menu/Programs/Quillspot.lnk
uninstall_key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quillspot'
rm -rf "$programs"

timeout 120 $wine "$setup" /S
/usr/lib/wine/wineserver -w
for file in quillspot.exe libcurl.dll platforms/qwindows.dll "Uninstall Quillspot.exe"; do
  [ -f "$programs/$file" ] || fail "the installer did not install $file into $programs"
done
[ -f "$menu" ] || fail "the installer made no Start menu entry"
$wine reg query "$uninstall_key" /v UninstallString >/dev/null 2>&1 ||
  fail "the installer did not list Quillspot among the installed apps"

# The owner's settings, which the program writes beside itself.
echo "[Settings]" >"$programs/qlspsettings.dat"
# Run where it lies (_?=), the uninstaller ends when it is done, and so cannot remove itself.
timeout 120 $wine "$programs/Uninstall Quillspot.exe" /S "_?=$($wine winepath -w "$programs" | tr -d '\r')"
/usr/lib/wine/wineserver -w
left=$(cd "$programs" && find . -type f ! -name qlspsettings.dat ! -name 'Uninstall Quillspot.exe')
[ -z "$left" ] || fail "the uninstaller left $left"
[ -f "$programs/qlspsettings.dat" ] || fail "the uninstaller removed the owner's settings"
[ -f "$menu" ] && fail "the uninstaller left the Start menu entry"
$wine reg query "$uninstall_key" >/dev/null 2>&1 &&
  fail "the uninstaller left Quillspot among the installed apps"
rm -rf "$programs"

[ "$failures" -eq 0 ] && echo "The installer installed for the user and its uninstaller removed what it installed."
[ "$failures" -eq 0 ]
