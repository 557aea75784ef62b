#!/usr/bin/env bash
# Builds the prefix a Windows build of Quillspot links against, from Debian's source packages,
# with Debian's MinGW-w64 cross compiler: zlib, OpenSSL, libcurl, GoogleTest and a minimal Qt.
# Once per machine: each component that is built leaves a stamp, and a complete cache is left
# as it is. Usage: scripts/windows-toolchain.sh [CACHE_DIR]; the folder is also
# $QUILLSPOT_WINDOWS_CACHE, else ~/.cache/quillspot-windows.
# The builds run niced with $QUILLSPOT_WINDOWS_JOBS jobs (2 unless set): Qt alone takes about
# half an hour of CPU. A run cut short goes on where it stopped; remove the cache folder to
# start again from nothing.
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source scripts/windows-common.sh
if [ $# -gt 0 ]; then
  export QUILLSPOT_WINDOWS_CACHE=$1
fi
cache=$(windows_cache_dir)
jobs=${QUILLSPOT_WINDOWS_JOBS:-2}
prefix=$cache/prefix
triple=x86_64-w64-mingw32

echo "Windows toolchain cache: $cache"
if [ -z "$(windows_missing_components)" ]; then
  echo "Complete: nothing to do."
  exit 0
fi

if [ -z "$(apt-get indextargets 'Identifier: Sources' 2>/dev/null)" ]; then
  cat >&2 <<'MSG'
APT has no deb-src source: the toolchain is built from Debian's source packages.
On Debian 12 or 13 with /etc/apt/sources.list.d/debian.sources, change each
"Types: deb" there to "Types: deb deb-src"; with /etc/apt/sources.list, add beside each
"deb" line the same line starting with "deb-src", for example
  deb-src http://deb.debian.org/debian bookworm main
  deb-src http://deb.debian.org/debian bookworm-updates main
  deb-src http://deb.debian.org/debian-security bookworm-security main
(trixie instead of bookworm on Debian 13). Then run "sudo apt-get update" and this script again.
MSG
  exit 1
fi
sudo_if_needed() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# The host's Qt tools build the cross Qt's moc, uic and rcc steps: they must be the version of
# the Qt source, so the Qt source is taken at the host's version. The Windows build draws its
# icon with rsvg-convert and icotool. The Windows build's tests
# (scripts/windows.sh --test) run under Wine with the DejaVu fonts, and on Xvfb against the
# reference scripts on PHP.
packages=(g++-mingw-w64-x86-64-posix mingw-w64-tools nsis wine wine64 ninja-build cmake perl
  make dpkg-dev googletest qt6-base-dev-tools qt6-base-dev librsvg2-bin icoutils fonts-dejavu-core
  php-cli php-sqlite3 xvfb xauth socat openssl)
missing_packages=()
for p in "${packages[@]}"; do
  dpkg-query -W -f '${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing_packages+=("$p")
done
if [ ${#missing_packages[@]} -gt 0 ]; then
  echo "Installing ${missing_packages[*]}"
  sudo_if_needed env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    "${missing_packages[@]}"
fi

if [ -z "$(apt-cache showsrc qt6-base 2>/dev/null)" ]; then
  sudo_if_needed apt-get update
fi

mkdir -p "$cache/stamps" "$cache/logs" "$cache/downloads" "$prefix"
host_qt=$(dpkg-query -W -f '${Version}' qt6-base-dev-tools)
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH)

# Unpacks a Debian source package (at VERSION if given, else the newest the mirrors hold: a
# mirror may lack the very newest), Debian's patches applied, into src/NAME, and notes which
# it was for the component's stamp. A source already unpacked there is kept, with what was
# built from it, so that a build cut short goes on where it stopped.
unpack() {
  local package=$1 name=$2 version=${3:-} versions v dsc=
  if [ -f "$cache/src/$name.unpacked" ]; then
    cp "$cache/src/$name.unpacked" "$cache/logs/$name.source"
    return 0
  fi
  versions=$version
  [ -n "$versions" ] ||
    versions=$(apt-cache showsrc "$package" | awk '/^Version:/ {print $2}' | sort -Vru)
  for v in $versions; do
    if (cd "$cache/downloads" && apt-get source --download-only "$package=$v"); then
      dsc=${package}_${v#*:}.dsc
      break
    fi
  done
  if [ -z "$dsc" ]; then
    echo "No source of $package ${version:-at any version} could be fetched" >&2
    return 1
  fi
  rm -rf "$cache/src/$name" "$cache/build/$name"
  mkdir -p "$cache/src"
  dpkg-source -x "$cache/downloads/$dsc" "$cache/src/$name"
  echo "${dsc%.dsc}" >"$cache/src/$name.unpacked"
  cp "$cache/src/$name.unpacked" "$cache/logs/$name.source"
}

niced() {
  nice -n 19 "$@"
}

cmake_cross=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64.cmake"
  -DQUILLSPOT_WINDOWS_PREFIX="$prefix" -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_BUILD_TYPE=Release)

# Debian's zlib source lacks the win32 folder that zlib's own Windows builds need; the library
# is a handful of C files, compiled here into zlib1.dll as zlib's Windows makefile names it.
build_zlib() {
  local src=$cache/src/zlib build=$cache/build/zlib f
  unpack zlib zlib
  mkdir -p "$build" "$prefix/bin" "$prefix/lib" "$prefix/include"
  for f in adler32 compress crc32 deflate gzclose gzlib gzread gzwrite infback inffast inflate \
    inftrees trees uncompr zutil; do
    niced $triple-gcc-posix -O2 -c "$src/$f.c" -o "$build/$f.o"
  done
  $triple-gcc-posix -shared -o "$prefix/bin/zlib1.dll" "$build"/*.o \
    -Wl,--out-implib,"$prefix/lib/libz.dll.a"
  $triple-strip --strip-unneeded "$prefix/bin/zlib1.dll"
  cp "$src/zlib.h" "$src/zconf.h" "$prefix/include/"
}

build_openssl() {
  local src=$cache/src/openssl
  unpack openssl openssl
  (cd "$src" && niced ./Configure mingw64 shared no-tests --cross-compile-prefix=$triple- \
    --prefix="$prefix" --libdir=lib --openssldir="$prefix/ssl")
  niced make -C "$src" -j"$jobs" build_sw
  niced make -C "$src" install_sw
}

# The program asks for compressed replies, so libcurl decodes gzip with zlib; it speaks https
# with OpenSSL and needs nothing else. curl's build would take this machine's CA bundle and
# folder for its defaults, which no Windows machine has: the program uses the system's store.
build_curl() {
  local src=$cache/src/curl build=$cache/build/curl
  unpack curl curl
  niced cmake -S "$src" -B "$build" "${cmake_cross[@]}" -DBUILD_SHARED_LIBS=ON \
    -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF -DENABLE_MANUAL=OFF -DCURL_USE_OPENSSL=ON \
    -DCURL_ZLIB=ON -DCURL_USE_LIBSSH2=OFF -DUSE_NGHTTP2=OFF -DUSE_LIBIDN2=OFF \
    -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DCURL_DISABLE_LDAP=ON -DCURL_USE_LIBPSL=OFF \
    -DCURL_CA_BUNDLE=none -DCURL_CA_PATH=none -DOPENSSL_ROOT_DIR="$prefix" -DZLIB_ROOT="$prefix"
  niced cmake --build "$build" -j"$jobs"
  cmake --install "$build"
}

build_googletest() {
  local build=$cache/build/googletest
  niced cmake -S /usr/src/googletest -B "$build" "${cmake_cross[@]}" -DBUILD_GMOCK=ON \
    -Dgtest_disable_pthreads=OFF
  niced cmake --build "$build" -j"$jobs"
  cmake --install "$build"
  echo "googletest_$(dpkg-query -W -f '${Version}' googletest)" >"$cache/logs/googletest.source"
}

# A minimal Qt: the modules the program and its tests link (Core, Gui, Widgets, Network, Test)
# and the windows and offscreen platform plugins. Debian's Qt tarball lacks the Wintab headers,
# so tablet events are off; Direct2D is off to keep the build small.
build_qtbase() {
  local src=$cache/src/qtbase build=$cache/build/qtbase integration
  unpack qt6-base qtbase "$host_qt"
  # Qt 6.4.2 builds the DirectWrite font database only with Direct2D, yet the windows plugin
  # uses it whenever DirectWrite 3 is there: without Direct2D the plugin fails to link.
  integration=$src/src/plugins/platforms/windows/qwindowsintegration.cpp
  sed -i 's/^#if QT_CONFIG(directwrite3)$/#if QT_CONFIG(directwrite3) \&\& QT_CONFIG(direct2d)/' \
    "$integration"
  if [ "$(grep -c '^#if QT_CONFIG(directwrite3) && QT_CONFIG(direct2d)$' "$integration")" != 2 ]; then
    echo "$integration no longer has the two places this script mends" >&2
    return 1
  fi
  niced cmake -S "$src" -B "$build" "${cmake_cross[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="/usr/lib/$multiarch/cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DFEATURE_pkg_config=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_printsupport=OFF -DFEATURE_concurrent=OFF \
    -DFEATURE_xml=OFF -DFEATURE_direct2d=OFF -DFEATURE_tabletevent=OFF -DFEATURE_openssl=OFF \
    -DFEATURE_gssapi=OFF -DFEATURE_zstd=OFF -DFEATURE_icu=OFF -DFEATURE_system_zlib=ON \
    -DFEATURE_network=ON -DFEATURE_testlib=ON -DFEATURE_widgets=ON
  niced cmake --build "$build" --parallel "$jobs"
  cmake --install "$build"
}

# The CPU time of every finished child of this shell, in ticks: a component's CPU time is the
# difference across its build, the waits for the machine's other work left out.
ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() {
  awk '{ print $16 + $17 }' /proc/$$/stat
}
minutes() {
  echo "$(($1 / 60)) min $(($1 % 60)) s"
}

# One block, read whole before it runs, so that an edit of this file meanwhile cannot change
# what a running build does next.
{
  total=${#QUILLSPOT_WINDOWS_COMPONENTS[@]}
  n=0
  for component in "${QUILLSPOT_WINDOWS_COMPONENTS[@]}"; do
    n=$((n + 1))
    if [ -f "$cache/stamps/$component" ]; then
      echo "[$n/$total] $component: already built"
      continue
    fi
    log=$cache/logs/$component.log
    echo "[$n/$total] $component: building, log in $log ($(date +%H:%M:%S))"
    start=$SECONDS
    cpu_start=$(cpu_ticks)
    # A subshell of its own, not a condition, so that the first failing command stops the build.
    set +e
    (
      set -e
      "build_$component"
    ) >"$log" 2>&1
    status=$?
    set -e
    if [ $status -ne 0 ]; then
      echo "[$n/$total] $component: FAILED; the end of $log:" >&2
      tail -n 30 "$log" >&2
      exit 1
    fi
    mv "$cache/logs/$component.source" "$cache/stamps/$component"
    rm -rf "$cache/src/$component" "$cache/src/$component.unpacked" "$cache/build/$component"
    cpu=$((($(cpu_ticks) - cpu_start) / ticks_per_second))
    echo "[$n/$total] $component: done in $(minutes $((SECONDS - start))), $(minutes $cpu) of CPU"
  done
  echo "Windows toolchain complete in $prefix ($(du -sh "$prefix" | cut -f1))."
  exit 0
}
