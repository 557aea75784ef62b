# Sourced by the Windows scripts: where the cross prefix lives, and whether it is complete.
# The cache folder is $QUILLSPOT_WINDOWS_CACHE, else one in the user's cache folder; its prefix/
# holds what a Windows build links, and stamps/ one file per component built into it.

QUILLSPOT_WINDOWS_COMPONENTS=(zlib qtbase openssl curl googletest)

windows_cache_dir() {
  echo "${QUILLSPOT_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quillspot-windows}"
}

# The components the cache lacks, one a line; nothing when it is complete.
windows_missing_components() {
  local cache c
  cache=$(windows_cache_dir)
  for c in "${QUILLSPOT_WINDOWS_COMPONENTS[@]}"; do
    [ -f "$cache/stamps/$c" ] || echo "$c"
  done
}

# Stops with the command that makes the cache when the cache is missing or partial.
require_windows_toolchain() {
  local cache missing
  cache=$(windows_cache_dir)
  missing=$(windows_missing_components | tr '\n' ' ')
  [ -z "$missing" ] && return 0
  if [ ! -d "$cache" ]; then
    echo "No Windows toolchain in $cache." >&2
  else
    echo "The Windows toolchain in $cache is partial: it lacks ${missing% }." >&2
  fi
  echo "Make it with: scripts/windows-toolchain.sh" \
    "(QUILLSPOT_WINDOWS_CACHE=$cache chooses the folder)" >&2
  return 1
}
