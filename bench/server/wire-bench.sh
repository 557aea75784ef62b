#!/usr/bin/env bash
# Runs wire_bench with the server and the client on a loopback limited to 50 Mbit/s: in a
# network namespace of its own (a user namespace makes that possible without root), where tc
# shapes `lo`. Where namespaces or tc are refused it runs on plain loopback and says so.
# Usage: bench/server/wire-bench.sh BUILD_DIR [RUNS]
set -euo pipefail
bench=$1/bench/server/wire_bench
shift
limit='ip link set lo up && tc qdisc add dev lo root tbf rate 50mbit burst 64kb latency 50ms'
if unshare -rn sh -c "$limit" 2>/dev/null; then
  exec unshare -rn sh -c "$limit && QUILLSPOT_BENCH_LINK='loopback limited to 50 Mbit/s' exec \"\$0\" \"\$@\"" "$bench" "$@"
fi
echo "no network namespace or tc here: running on loopback without a limit" >&2
exec "$bench" "$@"
