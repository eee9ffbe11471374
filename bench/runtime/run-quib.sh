#!/usr/bin/env bash
# Load test of script pages (run by hand, not part of the tests):
#   bench/runtime/run-quib.sh [build folder] [seconds]
# Builds a web with a 100,000-record table (bench/runtime quib-bench --make-web), then measures
# through tradewyn-server with wrk over 8 connections: a search that finds ten rows through the
# table's tag and one that reads every record, a plain page
# through the runtime (default.quib) against the same page served static; and quib-cgi's start
# and run of the plain page, 200 times.
# Aims: search under 20 ms per request; the plain page at least half the static page's req/s;
# quib-cgi under 5 ms per run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
seconds=${2:-10}
server="$build/bin/tradewyn-server"
cgi="$build/bin/quib-cgi"
bench="$build/bench/runtime/quib-bench"
[[ -x "$bench" ]] || bench="$build/bin/quib-bench"
for f in "$server" "$cgi" "$bench"; do
  [[ -x "$f" ]] || { echo "no $f: configure with -DTW_BUILD_BENCH=ON and build quib-bench, quib-cgi, tradewyn-server" >&2; exit 1; }
done
command -v wrk >/dev/null || { echo "wrk is missing (Debian package wrk)" >&2; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() { [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
"$bench" --make-web "$work"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
"$server" --root "$work" --port "$port" >/dev/null &
pid=$!
for _ in $(seq 1 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/bench/static.html" && break
  sleep 0.1
done

echo "nproc: $(nproc)"
base="http://127.0.0.1:$port/cgi-bin/isapiquib/bench"
curl -s "$base/search.html?TITLE=parasol" | grep -c "<td>parasol" | sed 's/^/search rows: /'
curl -s "$base/search.html?TITLE=parasol*" | grep -c "<td>parasol" | sed 's/^/tag search rows: /'
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "== search over 100,000 records through the TITLE tag (parasol*)"
wrk -t 2 -c 8 -d "${seconds}s" --latency "$base/search.html?TITLE=parasol*"
echo "== search over 100,000 records that no tag fits (parasol anywhere in the title)"
wrk -t 2 -c 8 -d "${seconds}s" --latency "$base/search.html?TITLE=parasol"
echo "== plain page through the runtime"
wrk -t 2 -c 8 -d "${seconds}s" --latency "$base/plain.html"
echo "== the same page served static"
wrk -t 2 -c 8 -d "${seconds}s" --latency "$base/static.html"
echo "== quib-cgi start and run of the plain page, 200 runs"
start=$(date +%s%N)
for _ in $(seq 1 200); do
  QUIB_ROOT="$work" PATH_INFO=/bench/plain.html REQUEST_METHOD=GET "$cgi" >/dev/null
done
end=$(date +%s%N)
echo "quib-cgi: $(( (end - start) / 200000 )) us per run"
