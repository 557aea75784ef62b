#!/usr/bin/env bash
# A private three-node MariaDB Galera cluster on loopback for the tests and the benchmarks:
# each node has its own data folder, socket and ports under DIR, and nothing of the machine's
# own server or its service is touched. Runs as root in a container or a chroot too: no
# systemd, no user namespaces.
#
#   scripts/local-galera.sh start DIR PORT      make DIR and start the three nodes; node N
#                                               (1 to 3) takes the ports PORT+4*(N-1) (SQL)
#                                               to PORT+4*(N-1)+3 (replication, incremental
#                                               and full state transfer), all on 127.0.0.1;
#                                               then create the database "qlsp" for the user
#                                               "qlsp" with the password "qlsp"
#   scripts/local-galera.sh stop-node DIR N     stop node N alone; the others go on
#   scripts/local-galera.sh start-node DIR N    start node N again: it rejoins the cluster and
#                                               catches up on what it missed
#   scripts/local-galera.sh stop DIR            stop every node still running (DIR may then
#                                               be deleted)
set -euo pipefail
command=$1 dir=$2
provider=/usr/lib/galera/libgalera_smm.so

client() {
  local node=$1 tool=$2
  shift 2
  # --no-defaults must come first, before any other option.
  "$tool" --no-defaults --socket="$dir/node$node/mariadb.sock" -uroot "$@"
}

# Run as root, the servers run as Debian's "mysql" user instead: a joining node's transfer
# runs rsync as a daemon, which as root writes as "nobody" and fails.
user=$(id -un)
if [ "$(id -u)" -eq 0 ]; then user=mysql; fi

port_of() { echo $(($(cat "$dir/port") + 4 * ($1 - 1) + $2)); }

# Node N's data and temporary folders, the server's own.
make_folders() {
  mkdir -p "$dir/node$1/data" "$dir/node$1/tmp"
  [ "$user" = "$(id -un)" ] || { chown "$user:" "$dir" && chown -R "$user:" "$dir/node$1"; }
}

# A node that hears nothing from another for 5 s suspects it gone, and a joining node left
# alone ends. On a loopback that cannot lose packets a silence only means a machine busy with
# other work, such as a test run beside this one: the nodes wait longer before they give up on
# each other. A node stopped on purpose says goodbye, so stopping one is not slower for it.
timeouts="evs.suspect_timeout=PT30S;evs.inactive_timeout=PT60S;evs.install_timeout=PT60S"
timeouts+=";pc.wait_prim_timeout=PT60S"

# Starts node N in the background; with "new" it begins the cluster instead of joining it.
run_node() {
  local node=$1 begin=${2:-} folder=$dir/node$1 members=""
  for other in 1 2 3; do members+="${members:+,}127.0.0.1:$(port_of "$other" 1)"; done
  # A temporary folder of its own: a server that starts removes every temporary table file
  # it finds in its folder, which breaks another node's start beside it.
  make_folders "$node"
  mariadbd --no-defaults --datadir="$folder/data" --tmpdir="$folder/tmp" \
    --socket="$folder/mariadb.sock" --port="$(port_of "$node" 0)" --bind-address=127.0.0.1 \
    --user="$user" --pid-file="$folder/mariadb.pid" --skip-name-resolve \
    --innodb-buffer-pool-size=32M --binlog-format=ROW --innodb-autoinc-lock-mode=2 \
    --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name=qlsp \
    --wsrep-cluster-address="gcomm://$members" --wsrep-node-name="node$node" \
    --wsrep-node-address="127.0.0.1:$(port_of "$node" 1)" \
    --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$(port_of "$node" 1);ist.recv_addr=127.0.0.1:$(port_of "$node" 2);gcache.size=128M;$timeouts" \
    --wsrep-sst-method=rsync --wsrep-sst-receive-address="127.0.0.1:$(port_of "$node" 3)" \
    ${begin:+--wsrep-new-cluster} </dev/null >>"$folder/server.log" 2>&1 &
  echo $! >"$folder/started.pid"
}

# Waits until node N has joined the cluster and is in step with it.
wait_synced() {
  local node=$1
  for _ in $(seq 1 1200); do
    # A node that ended while joining will not join.
    kill -0 "$(cat "$dir/node$node/started.pid")" 2>/dev/null || break
    if [ "$(client "$node" mariadb -N -e "SHOW STATUS LIKE 'wsrep_local_state_comment'" \
      2>/dev/null | cut -f2)" = Synced ]; then
      return 0
    fi
    sleep 0.1
  done
  echo "Galera node $node did not join the cluster; see $dir/node$node/server.log" >&2
  tail -n 30 "$dir/node$node/server.log" >&2
  return 1
}

stop_node() {
  local node=$1 pid
  [ -f "$dir/node$node/mariadb.pid" ] || return 0
  pid=$(cat "$dir/node$node/mariadb.pid")
  client "$node" mariadb-admin shutdown 2>/dev/null || kill "$pid" 2>/dev/null || true
  # The pid file goes when the server has ended; a node that hangs is ended.
  for _ in $(seq 1 300); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

case $command in
start)
  mkdir -p "$dir"
  echo "$3" >"$dir/port"
  make_folders 1
  if ! mariadb-install-db --no-defaults --datadir="$dir/node1/data" --tmpdir="$dir/node1/tmp" \
    --user="$user" --auth-root-authentication-method=normal --skip-test-db \
    >"$dir/install.log" 2>&1; then
    echo "MariaDB's system tables could not be made; $dir/install.log says:" >&2
    cat "$dir/install.log" >&2
    exit 1
  fi
  run_node 1 new
  wait_synced 1
  client 1 mariadb -e "CREATE DATABASE qlsp; CREATE USER 'qlsp'@'127.0.0.1' IDENTIFIED BY 'qlsp';
                       GRANT ALL ON qlsp.* TO 'qlsp'@'127.0.0.1';"
  # The other nodes begin as copies of the first one stopped, so they join it with nothing to
  # transfer but what it wrote since, instead of a full copy each, one after the other.
  stop_node 1
  for node in 2 3; do
    mkdir -p "$dir/node$node"
    cp -a "$dir/node1/data" "$dir/node$node/"
  done
  run_node 1 new
  wait_synced 1
  for node in 2 3; do run_node "$node"; done
  wait_synced 2
  wait_synced 3
  ;;
start-node)
  run_node "$3"
  # A joiner that ended on its way in is started once more, as its operator would.
  if ! wait_synced "$3"; then
    kill -0 "$(cat "$dir/node$3/started.pid")" 2>/dev/null && exit 1
    echo "starting Galera node $3 once more" >&2
    run_node "$3"
    wait_synced "$3"
  fi
  ;;
stop-node)
  stop_node "$3"
  ;;
stop)
  for node in 3 2 1; do stop_node "$node"; done
  ;;
*)
  echo "usage: $0 start DIR PORT | start-node DIR N | stop-node DIR N | stop DIR" >&2
  exit 2
  ;;
esac
