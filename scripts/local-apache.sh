#!/usr/bin/env bash
# A private Apache 2.4 with PHP as its module (mod_php, on the prefork MPM) on loopback, for
# the end-to-end tests and anyone who wants to try the scripts on Apache: its own config,
# pid file, locks and logs in DIR, nothing of the machine's own Apache touched.
#
#   scripts/local-apache.sh start DIR PORT SITE [--https CERT KEY] [--trust CAFILE] [--stop-with PID]
#       serve the folder SITE at http://127.0.0.1:PORT (https with the certificate CERT and
#       its key KEY); PHP trusts the authority CAFILE as well as the machine's store; with
#       --stop-with the server stops by itself once the process PID has ended
#   scripts/local-apache.sh stop DIR
#       stop it (DIR may then be deleted)
#
# As root the server runs as www-data, so SITE must be readable by it, and whatever the
# scripts write (Pictures/, an SQLite database's folder) writable by it. DIR/error.log holds
# Apache's and PHP's errors.
set -euo pipefail
source "$(dirname "$0")/local-web-common.sh"

if [ "$command" = stop ]; then
  stop_watcher
  stop_by_pid_files "$dir/apache2.pid"
  exit 0
fi

modules=/usr/lib/apache2/modules
php_module=$(newest "$modules/libphp8*.so")
check_reachable "$site"
authority=$(trusted_authority)
rm -f "$dir/error.log"

{
  echo "ServerRoot \"$dir\""
  echo "PidFile \"$dir/apache2.pid\""
  echo "DefaultRuntimeDir \"$dir\""
  echo "Mutex file:$dir default"
  echo "ErrorLog \"$dir/error.log\""
  echo "LogLevel warn"
  echo "Listen 127.0.0.1:$port"
  echo "ServerName 127.0.0.1:$port"
  [ "$(id -u)" -ne 0 ] || echo "User $server_user"$'\n'"Group $server_group"
  for module in mpm_prefork authz_core mime dir filter deflate; do
    echo "LoadModule ${module}_module $modules/mod_$module.so"
  done
  echo "LoadModule php_module $php_module"
  echo "LogFormat \"%h %t \\\"%r\\\" %>s %b\" plain"
  echo "CustomLog \"$dir/access.log\" plain"
  echo "TypesConfig /etc/mime.types"
  echo "DocumentRoot \"$site\""
  echo "<Directory \"$site\">"
  echo "  Require all granted"
  # As a shared host has it: the site's .htaccess files count for what FileInfo covers, and
  # PHP runs every file with ".php" anywhere in its name, which only the scripts' .htaccess
  # in Pictures/ keeps from running an uploaded file.
  echo "  AllowOverride FileInfo"
  echo "</Directory>"
  echo "DirectoryIndex index.php index.html"
  echo "AddHandler application/x-httpd-php .php"
  # As Debian enables it: text compressed on its way, except a reply compressed already.
  echo "AddOutputFilterByType DEFLATE text/html text/plain"
  if [ -n "$authority" ]; then
    echo "php_admin_value curl.cainfo \"$authority\""
    echo "php_admin_value openssl.cafile \"$authority\""
  fi
  if [ -n "$https_cert" ]; then
    echo "LoadModule socache_shmcb_module $modules/mod_socache_shmcb.so"
    echo "LoadModule ssl_module $modules/mod_ssl.so"
    echo "SSLSessionCache \"shmcb:$dir/ssl_scache(512000)\""
    echo "SSLEngine on"
    echo "SSLCertificateFile \"$https_cert\""
    echo "SSLCertificateKeyFile \"$https_key\""
  fi
} >"$dir/apache2.conf"

# Apache leaves its start to a daemon of its own and reports a broken config at once.
if ! apache2 -f "$dir/apache2.conf" -k start </dev/null >"$dir/start.log" 2>&1; then
  cat "$dir/start.log" "$dir/error.log" >&2 2>/dev/null
  exit 1
fi
wait_for_port "$dir/apache2.pid" "$dir/error.log" || {
  stop_by_pid_files "$dir/apache2.pid"
  exit 1
}
watch_owner
