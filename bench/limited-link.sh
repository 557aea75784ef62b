#!/usr/bin/env bash
# Runs a benchmark with its servers and clients on a loopback limited to 50 Mbit/s: in a
# network namespace of its own (a user namespace makes that possible without root), where tc
# shapes `lo`, and QUILLSPOT_BENCH_LINK names the link for the benchmark to print. Where
# namespaces or tc are refused it runs on plain loopback and says so.
# `lo` gets an Ethernet's MTU there: tbf drops every packet larger than its bucket, and
# loopback's own 64 KiB packets never fit, so a transfer would stall on its first full packet.
# Usage: bench/limited-link.sh COMMAND [ARGUMENTS...]
#   e.g. bench/limited-link.sh build/bench/server/wire_bench
#        bench/limited-link.sh xvfb-run -a -s "-screen 0 1920x1080x24" build/bench/ads/ads_bench
set -euo pipefail
limit='ip link set lo mtu 1500 up && tc qdisc add dev lo root tbf rate 50mbit burst 64kb latency 50ms'
if unshare -rn sh -c "$limit" 2>/dev/null; then
  exec unshare -rn sh -c "$limit && QUILLSPOT_BENCH_LINK='loopback limited to 50 Mbit/s' exec \"\$@\"" sh "$@"
fi
echo "no network namespace or tc here: running on loopback without a limit" >&2
exec "$@"
