#!/usr/bin/env bash
# Starts the built program as a demo: the reference scripts from server/ on PHP's built-in
# web server, on a free loopback port, with an SQLite database of a few sample ads.
# Everything lives in BUILD_DIR/demo, with its own copy of the program: the program keeps its
# files beside its executable, so an owner's qlspsettings.dat in BUILD_DIR is never touched.
# The web server stops when the program ends.
#
#   scripts/demo.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
source "$top/scripts/demo-site.sh"
build=$(cd "$1" && pwd)
demo=$build/demo

# Copied, not linked: the program finds its folder with links resolved. Written beside and
# renamed, so a demo still running from an earlier start keeps its own file.
copy_in() { cp "$1" "$2.new" && mv -f "$2.new" "$2"; }

mkdir -p "$demo"
copy_in "$build/quillspot" "$demo/quillspot"
copy_in "$build/libquillspot_preview.so" "$demo/libquillspot_preview.so"
copy_in "$build/libquillspot_stats.so" "$demo/libquillspot_stats.so"
trap demo_site_stop EXIT
demo_site_start "$demo"

echo "Demo server at $demo_site_url (files in $demo); close the program or press Ctrl+C to stop."
launcher=()
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then launcher=(xvfb-run -a); fi
# The web engine reports its start and the graphics it finds (or misses) on standard error,
# which an owner takes for errors: what the program says goes to program.log, shown only
# when the program fails.
status=0
"${launcher[@]}" "$demo/quillspot" >"$demo/program.log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  echo "The program ended with status $status; the end of $demo/program.log:" >&2
  tail -n 40 "$demo/program.log" >&2
  exit "$status"
fi
