#!/usr/bin/env bash
# A private nginx with PHP-FPM on loopback, for the end-to-end tests and anyone who wants to
# try the scripts on nginx: their own configs, pid files, PHP-FPM socket and logs in DIR,
# nothing of the machine's own nginx or PHP-FPM touched. PHP-FPM's pool is sized as Debian
# ships it.
#
#   scripts/local-nginx.sh start DIR PORT SITE [--https CERT KEY] [--trust CAFILE] [--stop-with PID]
#       serve the folder SITE at http://127.0.0.1:PORT (https with the certificate CERT and
#       its key KEY); PHP trusts the authority CAFILE as well as the machine's store; with
#       --stop-with both stop by themselves once the process PID has ended
#   scripts/local-nginx.sh stop DIR
#       stop both (DIR may then be deleted)
#
# As root both run as www-data, so SITE must be readable by it, and whatever the scripts
# write (Pictures/, an SQLite database's folder) writable by it. DIR/error.log holds nginx's
# errors, DIR/php-fpm.log PHP's.
set -euo pipefail
source "$(dirname "$0")/local-web-common.sh"

if [ "$command" = stop ]; then
  stop_watcher
  stop_by_pid_files "$dir/nginx.pid" "$dir/php-fpm.pid"
  exit 0
fi

php_fpm=$(newest "/usr/sbin/php-fpm8*")
check_reachable "$site"
authority=$(trusted_authority)
rm -f "$dir/error.log" "$dir/php-fpm.log"
root=$([ "$(id -u)" -eq 0 ] && echo yes || true)

{
  echo "[global]"
  echo "pid = $dir/php-fpm.pid"
  echo "error_log = $dir/php-fpm.log"
  echo "[site]"
  if [ -n "$root" ]; then
    echo "user = $server_user"
    echo "group = $server_group"
    echo "listen.owner = $server_user"
    echo "listen.group = $server_group"
  fi
  echo "listen = $dir/php-fpm.sock"
  # Debian's own pool, www.conf.
  echo "pm = dynamic"
  echo "pm.max_children = 5"
  echo "pm.start_servers = 2"
  echo "pm.min_spare_servers = 1"
  echo "pm.max_spare_servers = 3"
  if [ -n "$authority" ]; then
    echo "php_admin_value[curl.cainfo] = $authority"
    echo "php_admin_value[openssl.cafile] = $authority"
  fi
} >"$dir/php-fpm.conf"

{
  [ -z "$root" ] || echo "user $server_user $server_group;"
  echo "worker_processes 2;"
  echo "error_log $dir/error.log warn;"
  # As Debian's own nginx.conf has it; a visitor's request takes two connections, its own and
  # PHP-FPM's.
  echo "events { worker_connections 768; }"
  echo "http {"
  echo "  include /etc/nginx/mime.types;"
  echo "  access_log $dir/access.log;"
  # Text compressed on its way, as many hosts have it, for the scripts' HTTP/1.0 posts too;
  # a reply compressed already goes as it is.
  echo "  gzip on; gzip_types text/plain; gzip_http_version 1.0;"
  for temp in client_body proxy fastcgi uwsgi scgi; do
    echo "  ${temp}_temp_path $dir/$temp;"
  done
  # A picture of at most 5 MiB and the few hundred bytes of its form; nginx's own 1 MiB
  # would refuse it.
  echo "  client_max_body_size 6m;"
  echo "  server {"
  if [ -n "$https_cert" ]; then
    echo "    listen 127.0.0.1:$port ssl;"
    echo "    ssl_certificate $https_cert;"
    echo "    ssl_certificate_key $https_key;"
  else
    echo "    listen 127.0.0.1:$port;"
  fi
  echo "    root $site;"
  echo "    index index.php index.html;"
  # Pictures are files to hand out, never scripts, whatever their names; this location comes
  # first, so that the one for PHP never takes their requests. (On a site whose folder is
  # known, "location ^~ /ads/Pictures/" says the same.)
  echo "    location ~ /Pictures/ {"
  echo "      try_files \$uri =404;"
  echo "      add_header X-Content-Type-Options nosniff;"
  echo "    }"
  echo "    location ~ \\.php\$ {"
  echo "      try_files \$uri =404;"
  echo "      include /etc/nginx/fastcgi_params;"
  echo "      fastcgi_param SCRIPT_FILENAME \$document_root\$fastcgi_script_name;"
  echo "      fastcgi_pass unix:$dir/php-fpm.sock;"
  echo "    }"
  echo "  }"
  echo "}"
} >"$dir/nginx.conf"

# Both leave their start to daemons of their own and report a broken config at once.
if ! "$php_fpm" -y "$dir/php-fpm.conf" -p "$dir" </dev/null >"$dir/start.log" 2>&1 ||
  ! nginx -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" -g "pid $dir/nginx.pid;" \
    </dev/null >>"$dir/start.log" 2>&1; then
  cat "$dir/start.log" "$dir/php-fpm.log" "$dir/error.log" >&2 2>/dev/null
  "$0" stop "$dir"
  exit 1
fi
for _ in $(seq 1 100); do
  [ -S "$dir/php-fpm.sock" ] && break
  sleep 0.1
done
wait_for_port "$dir/nginx.pid" "$dir/error.log" || {
  "$0" stop "$dir"
  exit 1
}
watch_owner
