# shellcheck shell=bash
# Sourced by the demo and by the end-to-end check of the Windows build: the demo's site, the
# reference scripts from server/ on PHP's built-in web server, on a free loopback port, with
# an SQLite database of a few sample ads.
#
#   demo_site_start DEMO_DIR   sets up DEMO_DIR/site, its database and key in DEMO_DIR/data
#                              (both kept from an earlier start), starts the web server, and
#                              writes the program's site settings to DEMO_DIR/qlspsettings.dat;
#                              the server's address is then in $demo_site_url
#   demo_site_settings DEMO_DIR URL
#                              writes the program's site settings for the site at URL
#   demo_site_stop             stops the web server

demo_site_top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

# A loopback port the kernel has just found free; should another program take it first, the
# server meant for it fails to start, and the wait for it says so.
free_port() {
  # shellcheck disable=SC2016 # PHP code, not shell
  php -r '$s = stream_socket_server("tcp://127.0.0.1:0");
    echo parse_url("tcp://" . stream_socket_get_name($s, false), PHP_URL_PORT);'
}

# wait_for_port PORT PID LOG: waits until the server PID answers on PORT; false, naming LOG,
# when it has ended instead.
wait_for_port() {
  until (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null; do
    if ! kill -0 "$2" 2>/dev/null; then
      echo "The server on port $1 did not start; see $3" >&2
      return 1
    fi
    sleep 0.1
  done
}

demo_site_start() {
  local demo=$1 site port
  # The database's path goes into the scripts' settings: absolute, outside the site folder, so
  # that the web server never hands it out. The key that signs the program's posts is made
  # once and kept, like the database.
  mkdir -p "$demo/site/Pictures" "$demo/data"
  demo=$(cd "$demo" && pwd)
  site=$demo/site
  cp "$demo_site_top"/server/*.php "$site/"
  cp "$demo_site_top"/server/demo/Pictures/* "$site/Pictures/"
  php "$demo_site_top/server/demo/settings.php" "$site" "$demo/data/qlsp.sqlite" "$demo/data/ownerkey"
  php "$demo_site_top/server/demo/seed.php" "$site"

  port=$(free_port)
  # A few workers, as a host has: a page that asks the scripts over HTTP, and the server check
  # that tries it, wait for a second request to the same server.
  PHP_CLI_SERVER_WORKERS=4 php -S "127.0.0.1:$port" -t "$site" </dev/null >"$demo/server.log" 2>&1 &
  demo_site_server=$!
  wait_for_port "$port" "$demo_site_server" "$demo/server.log" || return 1
  demo_site_url=http://127.0.0.1:$port
  # Rewritten on each start, since the port changes.
  demo_site_settings "$demo" "$demo_site_url"
}

# For the owner only, since they hold the key.
demo_site_settings() {
  local demo=$1
  (
    umask 077
    printf '[Settings]\r\nwebserver=%s\r\ndbhostname=%s\r\ndbdatabase=\r\ndbusername=\r\ndbpassword=\r\nadswidth=500px\r\nownerkey=%s\r\n' \
      "$2" "sqlite:$demo/data/qlsp.sqlite" "$(cat "$demo/data/ownerkey")" >"$demo/qlspsettings.dat.new"
  )
  chmod 600 "$demo/qlspsettings.dat.new"
  mv -f "$demo/qlspsettings.dat.new" "$demo/qlspsettings.dat"
}

demo_site_stop() {
  kill "$demo_site_server" 2>/dev/null || return 0
  wait "$demo_site_server" 2>/dev/null || true
}
