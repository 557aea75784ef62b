#!/usr/bin/env bash
# Cross-builds Quillspot for 64-bit Windows into build-windows/, against the prefix that
# scripts/windows-toolchain.sh makes, then packs the program with every library and plugin it
# loads: build-windows/quillspot-windows-x64.zip, runnable from any folder, and the per-user
# installer build-windows/quillspot-setup-x64.exe.
# Usage: scripts/windows.sh [--test]; $QUILLSPOT_WINDOWS_JOBS sets the build's jobs (2 unless
# set). With --test it also builds the test programs and runs them under Wine, then the packed
# program under Wine on Xvfb against the reference scripts (tests/windows/wine-end-to-end.sh),
# then the installer and its uninstaller (tests/windows/wine-installer.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
top=$PWD
test=OFF
case "${1:-}" in
  --test) test=ON ;;
  "") ;;
  *)
    echo "usage: scripts/windows.sh [--test]" >&2
    exit 2
    ;;
esac
source scripts/windows-common.sh
require_windows_toolchain
prefix=$(windows_cache_dir)/prefix
build=$top/build-windows
jobs=${QUILLSPOT_WINDOWS_JOBS:-2}
triple=x86_64-w64-mingw32
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)
version=$(sed -n 's/^project(quillspot VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
# The folders a Windows library is taken from: the prefix, and the compiler's own runtime.
libgcc_dir=$(dirname "$($triple-g++-posix -print-libgcc-file-name)")
library_dirs=("$prefix/bin" "$libgcc_dir" "/usr/$triple/lib")

# Wine, which runs the test programs (their discovery in the build too), gets a settings
# folder of its own, made once before anything runs in it, and finds the libraries of the
# folders above.
export WINEPREFIX=$build/wine WINEDEBUG=-all
WINEPATH=$(printf 'Z:%s;' "${library_dirs[@]//\//\\}")
export WINEPATH
if [ "$test" = ON ] && [ ! -f "$WINEPREFIX/system.reg" ]; then
  echo "== Wine settings folder ($WINEPREFIX)"
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
  /usr/lib/wine/wineserver -w
fi

# The program file's icon, drawn from the project's own at the sizes Windows shows.
icon=$build/quillspot.ico
for tool in rsvg-convert icotool; do
  if ! command -v "$tool" >/dev/null; then
    echo "$tool is missing: install librsvg2-bin and icoutils (scripts/windows-toolchain.sh does)" >&2
    exit 1
  fi
done
mkdir -p "$build/icon"
for size in 16 24 32 48 64 256; do
  rsvg-convert -w "$size" -h "$size" packaging/quillspot.svg -o "$build/icon/$size.png"
done
icotool -c -o "$icon" "$build"/icon/{16,24,32,48,64,256}.png

echo "== configure ($build)"
cmake -S . -B "$build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64.cmake" \
  -DQUILLSPOT_WINDOWS_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
  -DCMAKE_BUILD_TYPE=Release -DQUILLSPOT_BUILD_TESTS=$test -DQUILLSPOT_BUILD_BENCH=OFF \
  -DQUILLSPOT_WINDOWS_ICON="$icon" >/dev/null
echo "== build"
nice -n 19 cmake --build "$build" --parallel "$jobs"

# The folder the zip holds and the installer installs: the programs, the libraries they
# import, libcurl (loaded at the first request, so imported by none) and what it imports,
# Qt's plugins, and the scripts for the owner's site.
stage=$build/quillspot-windows-x64
rm -rf "$stage"
mkdir -p "$stage/platforms" "$stage/styles" "$stage/imageformats"
cp "$build/quillspot.exe" "$build/quillspot-brand.exe" "$prefix/bin/libcurl.dll" "$stage/"
cp "$prefix/plugins/platforms/qwindows.dll" "$stage/platforms/"
cp "$prefix/plugins/styles/"*.dll "$stage/styles/"
cp "$prefix/plugins/imageformats/"*.dll "$stage/imageformats/"
mkdir -p "$stage/server"
(cd server && find . -name '*.php' -not -path './demo/*' -exec cp --parents {} "$stage/server/" \;)

# Copies into the stage every library that a staged file imports, and what those import in
# turn; a library in none of the folders above is Windows' own.
copy_imports() {
  local file=$1 name dir found
  for name in $($triple-objdump -p "$file" | sed -n 's/^\s*DLL Name: //p'); do
    [ -e "$stage/$name" ] && continue
    found=
    for dir in "${library_dirs[@]}"; do
      found=$(find "$dir" -maxdepth 1 -iname "$name" -print -quit 2>/dev/null)
      [ -n "$found" ] && break
    done
    [ -z "$found" ] && continue
    cp "$found" "$stage/$name"
    copy_imports "$stage/$name"
  done
}
while IFS= read -r file; do
  copy_imports "$file"
done < <(find "$stage" -name '*.exe' -o -name '*.dll')
# Without the symbols for a debugger, which Debian's runtime libraries carry: a third the size.
find "$stage" \( -name '*.exe' -o -name '*.dll' \) -exec $triple-strip --strip-unneeded {} +

echo "== $build/quillspot-windows-x64.zip"
rm -f "$build/quillspot-windows-x64.zip"
(cd "$build" && cmake -E tar cf quillspot-windows-x64.zip --format=zip quillspot-windows-x64)

# The installer installs and its uninstaller removes these files and no other: what the
# program writes beside itself (the owner's settings) stays.
install_list=$build/installer-files.nsh
uninstall_list=$build/uninstaller-files.nsh
: >"$install_list"
: >"$uninstall_list"
# windows_path REL: the installed path of the staged REL, "" for the stage itself.
windows_path() {
  local rel=${1//\//\\}
  echo "\$INSTDIR${rel:+\\$rel}"
}
while IFS= read -r dir; do
  echo "SetOutPath \"$(windows_path "$dir")\"" >>"$install_list"
  while IFS= read -r file; do
    echo "File \"$stage/$file\"" >>"$install_list"
    echo "Delete \"$(windows_path "$file")\"" >>"$uninstall_list"
  done < <(find "$stage/$dir" -mindepth 1 -maxdepth 1 -type f -printf "${dir:+$dir/}%f\n" | sort)
done < <(find "$stage" -type d -printf '%P\n' | sort)
while IFS= read -r dir; do
  echo "RMDir \"$(windows_path "$dir")\"" >>"$uninstall_list"
done < <(find "$stage" -mindepth 1 -type d -printf '%P\n' | sort -r)

echo "== $build/quillspot-setup-x64.exe"
makensis -V2 -DVERSION="$version" -DICON="$icon" -DINSTALL_LIST="$install_list" \
  -DUNINSTALL_LIST="$uninstall_list" -DOUTFILE="$build/quillspot-setup-x64.exe" \
  packaging/windows/quillspot.nsi
echo "Windows build done: $build/quillspot-windows-x64.zip, $build/quillspot-setup-x64.exe"

if [ "$test" = ON ]; then
  echo "== the tests under Wine"
  # Wine now and then fails to end a test program whose tests have all passed, on a busy
  # machine: a test that runs out of time gets one more run. A failing test fails at once.
  ctest --test-dir "$build" --output-on-failure -j"$jobs" --repeat after-timeout:2
  # Nothing but the packed folder's own libraries from here on.
  unset WINEPATH
  echo "== the packed program under Wine"
  tests/windows/wine-end-to-end.sh "$stage" "$build/tests/windows/quillspot_wine_probe.dll"
  echo "== the installer under Wine"
  tests/windows/wine-installer.sh "$build/quillspot-setup-x64.exe"
fi
