#!/usr/bin/env bash
# The Windows build end to end: the packed program, as the zip holds it, under Wine on Xvfb
# against the reference scripts on PHP's built-in server (SQLite, signed posts). It must list
# the demo's ads, and add one through its window, which the list and the database then hold;
# its statistics must count every ad, and say why they show no chart. Then it must list them
# over https with a certificate it was told to trust, and refuse one the system does not know.
# The program finds no library but its own folder's. The probe (WineProbe.cpp) is the
# owner's hands.
#
#   tests/windows/wine-end-to-end.sh STAGE_DIR PROBE_DLL
# Wine's settings folder is $WINEPREFIX as set (a folder of its own is best).
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
source "$top/scripts/demo-site.sh"
stage=$1
probe=$2
work=$(mktemp -d)
tls_front=
cleanup() {
  [ -n "$tls_front" ] && kill "$tls_front" 2>/dev/null
  demo_site_stop
  rm -rf "$work"
}
trap cleanup EXIT

program=$work/program
cp -r "$stage" "$program"
mkdir -p "$program/generic"
cp "$probe" "$program/generic/"
# The program keeps its files in its own folder when it may write there, as here.
demo_site_start "$program"
# shellcheck disable=SC2016 # PHP code, not shell
expected_ads=$(php -r '$db = new PDO("sqlite:" . $argv[1]);
  echo $db->query("SELECT COUNT(*) FROM qlsp_ads")->fetchColumn();' "$program/data/qlsp.sqlite")

windows_path() { echo "Z:${1//\//\\}"; }
# under_wine [VARIABLE=VALUE...] ARGUMENT...: the program under Wine on Xvfb, with the
# variables given, and its arguments; ended after 4 minutes.
under_wine() {
  local variables=()
  while [[ ${1:-} == *=* ]]; do
    variables+=("$1")
    shift
  done
  timeout 240 xvfb-run -a -s "-screen 0 1280x1024x24" env WINEDEBUG=-all "${variables[@]}" \
    /usr/lib/wine/wine64 "$program/quillspot.exe" "$@"
}
# run_program NAME PROBE_PICTURE [VARIABLE=VALUE...]: the program under Wine on Xvfb, with the
# probe, and the variables given; its report is then in $work/NAME.report, and shown.
run_program() {
  local name=$1 picture=$2 status=0
  shift 2
  report=$work/$name.report
  echo "Starting $program/quillspot.exe under Wine ($name)"
  under_wine "$@" -plugin "qlspprobe:$picture;$(windows_path "$report")" \
    >"$work/$name.log" 2>&1 || status=$?
  if [ ! -s "$report" ]; then
    echo "FAIL: the program (status $status) left no report; what it said:" >&2
    tail -n 30 "$work/$name.log" >&2
    exit 1
  fi
  cat "$report"
}
run_program http coffee.svg

failures=0
fail() {
  echo "FAIL: $1" >&2
  failures=$((failures + 1))
}
grep -qx "listed $expected_ads" "$report" ||
  fail "the program did not list the demo's $expected_ads ads at start-up"
grep -q '^added Café under Wine | ' "$report" || fail "the list did not show the added ad"
grep -qE "^statistics $((expected_ads + 1)) [1-9][0-9]*$" "$report" ||
  fail "the statistics did not count every ad, or no day"
# Built without Qt Charts, the window says so where the chart would be.
grep -q '^chart none No chart in this version' "$report" ||
  fail "the statistics did not say why they show no chart"
# The program writes its texts in the system's code page, as Windows programs of its kind
# always have; the list read them back the same way.
acp=$(/usr/lib/wine/wine64 reg query 'HKLM\System\CurrentControlSet\Control\Nls\CodePage' \
  /v ACP | tr -d '\r' | awk '$1 == "ACP" { print $3 }')
title_bytes=$(printf '%s' "Café under Wine" | iconv -f UTF-8 -t "CP$acp" | od -An -tx1 | tr -d ' \n')
# shellcheck disable=SC2016 # PHP code, not shell
stored=$(php -r '$db = new PDO("sqlite:" . $argv[1]);
  $row = $db->query("SELECT ad_title, ad_url, ad_picture FROM qlsp_ads ORDER BY ad_id DESC LIMIT 1")
      ->fetch(PDO::FETCH_NUM);
  echo bin2hex($row[0]), "|", $row[1], "|", $row[2];' "$program/data/qlsp.sqlite")
[ "$stored" = "$title_bytes|http://www.example.com/wine|coffee.svg" ] ||
  fail "the database holds \"$stored\" as its newest ad (the title in hex), not the title in code page $acp"
# The same site over https, through a TLS front on loopback whose certificate the program
# trusts through SSL_CERT_FILE, as an OpenSSL program does: libcurl, OpenSSL and the
# program's https rules, built for Windows, must list all the ads again.
openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=127.0.0.1 \
  -addext subjectAltName=IP:127.0.0.1 -keyout "$work/tls.key" -out "$work/tls.crt" 2>/dev/null
tls_port=$(free_port)
socat "OPENSSL-LISTEN:$tls_port,bind=127.0.0.1,reuseaddr,fork,cert=$work/tls.crt,key=$work/tls.key,verify=0" \
  "TCP:${demo_site_url#http://}" 2>"$work/tls.log" &
tls_front=$!
wait_for_port "$tls_port" "$tls_front" "$work/tls.log"
demo_site_settings "$program" "https://127.0.0.1:$tls_port"
run_program https "" "SSL_CERT_FILE=$(windows_path "$work/tls.crt")"
grep -qx "listed $((expected_ads + 1))" "$report" ||
  fail "the program did not list the ads over https"
# Without it the program checks the certificate against the system's store, which does not
# hold this one: the TLS front hears the refusal, and the program is ended.
echo "Starting $program/quillspot.exe under Wine (https, untrusted)"
under_wine >"$work/untrusted.log" 2>&1 &
untrusted=$!
for _ in $(seq 600); do
  grep -q 'alert unknown ca' "$work/tls.log" && break
  sleep 0.1
done
grep -q 'alert unknown ca' "$work/tls.log" ||
  fail "the program did not refuse a certificate that the system's store does not hold"
/usr/lib/wine/wineserver -k
wait "$untrusted" || true

[ "$failures" -eq 0 ] &&
  echo "The Windows build listed the demo's ads, added one and counted them under Wine, and" \
    "listed them over https, refusing an unknown certificate."
[ "$failures" -eq 0 ]
