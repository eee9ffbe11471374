#!/usr/bin/env bash
# Load test of the local web server (run by hand, not part of the tests):
#   bench/server/run-wrk.sh [build folder] [seconds]
# Serves a temporary web holding one 10 KB page and measures it with wrk over 8 connections.
# Aim: at least 5,000 requests/s with a median latency under 2 ms.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
seconds=${2:-10}
server="$build/bin/tradewyn-server"
[[ -x "$server" ]] || { echo "no $server: build the target tradewyn-server first" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing (Debian package wrk)" >&2; exit 1; }

work=$(mktemp -d)
pid=""
cleanup() { [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; wait 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

mkdir -p "$work/web"
{
  echo "<html><head><title>Load test page</title></head><body>"
  for i in $(seq 1 400); do echo "<p>Line $i of the load test page, some text.</p>"; done
} > "$work/web/full.html"
truncate -s 10240 "$work/web/full.html"
mv "$work/web/full.html" "$work/web/page.html"

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()')
"$server" --root "$work" --port "$port" >/dev/null &
pid=$!
for _ in $(seq 1 50); do
  curl -s -o /dev/null "http://127.0.0.1:$port/web/page.html" && break
  sleep 0.1
done

echo "nproc: $(nproc)"
echo "page: $(stat -c %s "$work/web/page.html") bytes"
wrk -t 2 -c 8 -d "${seconds}s" --latency "http://127.0.0.1:$port/cgi-bin/isapiquib/web/page.html"
