# What scripts/local-apache.sh and scripts/local-nginx.sh share; sourced, never run.
#
# Both parse `start DIR PORT SITE [--https CERT KEY] [--trust CAFILE] [--stop-with PID]` and
# `stop DIR` into these variables:
#   command dir port site https_cert https_key trust stop_with
# and run the server as a real host does: as root, under the user www-data, since Apache and
# PHP refuse to serve as root and no host lets them; as anyone else, under that user.

usage() {
  echo "usage: $0 start DIR PORT SITE [--https CERT KEY] [--trust CAFILE] [--stop-with PID]" >&2
  echo "       $0 stop DIR" >&2
  exit 2
}

command=${1:-} dir=${2:-}
[ -n "$dir" ] || usage
https_cert="" https_key="" trust="" stop_with="" port="" site=""
case $command in
start)
  [ $# -ge 4 ] || usage
  port=$3 site=$(realpath "$4")
  shift 4
  while [ $# -gt 0 ]; do
    case $1 in
    --https) [ $# -ge 3 ] || usage; https_cert=$(realpath "$2") https_key=$(realpath "$3"); shift 3 ;;
    --trust) [ $# -ge 2 ] || usage; trust=$(realpath "$2"); shift 2 ;;
    --stop-with) [ $# -ge 2 ] || usage; stop_with=$2; shift 2 ;;
    *) usage ;;
    esac
  done
  mkdir -p "$dir"
  dir=$(realpath "$dir")
  ;;
stop) dir=$(realpath "$dir") ;;
watch)
  echo $$ >"$dir/watcher.pid"
  while kill -0 "$3" 2>/dev/null; do sleep 1; done
  exec "$0" stop "$dir"
  ;;
*) usage ;;
esac

if [ "$(id -u)" -eq 0 ]; then
  server_user=www-data server_group=www-data
else
  server_user=$(id -un) server_group=$(id -gn)
fi

# The newest PHP among the files matching PATTERN (libphp8.2.so, php-fpm8.4, ...): Debian 12
# has 8.2, Debian 13 8.4.
newest() {
  local found
  found=$(compgen -G "$1" | sort -V | tail -n 1)
  [ -n "$found" ] || { echo "$0: nothing matches $1; is the package installed?" >&2; exit 1; }
  echo "$found"
}

# The server's user must be able to read the site and search every folder on the way to it:
# a temporary folder of mode 0700 on the path hides it. Said plainly rather than left to a
# "403 Forbidden".
check_reachable() {
  [ "$(id -u)" -eq 0 ] || return 0
  local path
  for path in "$@"; do
    if ! setpriv --reuid="$server_user" --regid="$server_group" --init-groups test -r "$path"; then
      echo "$0: $server_user cannot read $path: let it search every folder on the way" >&2
      exit 1
    fi
  done
}

# A copy of the certificate authority PHP is to trust, readable by the server's user, as the
# machine's own store is.
trusted_authority() {
  [ -n "$trust" ] || return 0
  install -m 0644 "$trust" "$dir/trusted-authority.pem"
  echo "$dir/trusted-authority.pem"
}

# Waits until the daemon has written PIDFILE and 127.0.0.1:PORT takes connections; shows LOG
# and fails after 10 s.
wait_for_port() {
  local pid_file=$1 log=$2
  for _ in $(seq 1 100); do
    if [ -s "$pid_file" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "$0: the server did not answer on 127.0.0.1:$port; $log says:" >&2
  cat "$log" >&2 2>/dev/null
  return 1
}

# Stops the daemons whose pids the files PIDFILE... hold, each with its whole process group
# (every one of these servers leads a session of its own), together, and waits for them to
# end.
stop_by_pid_files() {
  local file pid pids=()
  for file in "$@"; do
    pid=$(cat "$file" 2>/dev/null) || continue
    if [ -n "$pid" ] && kill -TERM "$pid" 2>/dev/null; then pids+=("$pid"); fi
  done
  for pid in "${pids[@]}"; do
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -KILL -- "-$pid" 2>/dev/null || true
  done
  rm -f "$@"
}

# With --stop-with PID, a watcher in a session of its own stops the server once that process
# is gone, so a test program that crashes or is killed leaves no server behind.
watch_owner() {
  [ -n "$stop_with" ] || return 0
  setsid -f "$0" watch "$dir" "$stop_with" </dev/null >/dev/null 2>&1
}

stop_watcher() {
  local pid
  pid=$(cat "$dir/watcher.pid" 2>/dev/null) || return 0
  rm -f "$dir/watcher.pid"
  if [ "$pid" != "$$" ]; then kill "$pid" 2>/dev/null || true; fi
}
