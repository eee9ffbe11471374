#!/usr/bin/env bash
# The local web server against nginx on the same files (run by hand, not part of the tests):
#   bench/server/run-vs-nginx.sh [build folder] [seconds] [connections] [rounds]
# Serves one temporary folder with a 10 KB, a 100 KB and a 2 MB file from tradewyn-server and
# from nginx (its own configuration, no access log, sendfile on, one worker per core, its default
# of 1,000 requests per connection, as the local server), then
# measures each file with wrk on both, one after the other, `rounds` times (default 1), and
# prints each round's requests/s, p99, time-outs and the ratio (above 1: the local server is
# faster). On a shared machine, quote the median of several rounds.
# Aims with 100 connections: at least 0.8x nginx at 10 KB and 100 KB, p99 under 50 ms, no
# time-outs. Needs the Debian packages wrk and nginx (or nginx-light).
# On a machine that runs other work too, pin both servers to the same cores and wrk to others
# (SERVER_CPUS=0,1 WRK_CPUS=2,3): nginx then gets one worker per server core, the two take turns
# going first, and each figure shows the load average and the server's processor time per
# request, which the other work disturbs less than requests/s.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
seconds=${2:-30}
connections=${3:-100}
rounds=${4:-1}
server_cpus=${SERVER_CPUS:-}
wrk_cpus=${WRK_CPUS:-}
# Prefixes that pin a command to cores (taskset runs the command in its own place, so $! is the server).
server_pin=()
wrk_pin=()
[[ -n "$server_cpus" ]] && server_pin=(taskset -c "$server_cpus")
[[ -n "$wrk_cpus" ]] && wrk_pin=(taskset -c "$wrk_cpus")
server="$build/bin/tradewyn-server"
[[ -x "$server" ]] || { echo "no $server: build the target tradewyn-server first" >&2; exit 1; }
command -v wrk >/dev/null || { echo "wrk is missing (Debian package wrk)" >&2; exit 1; }
nginx=$(command -v nginx || echo /usr/sbin/nginx)
[[ -x "$nginx" ]] || { echo "nginx is missing (Debian package nginx-light)" >&2; exit 1; }

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

mkdir -p "$work/root/web" "$work/nginx"
for size in 10240 102400 2097152; do
  python3 -c 'import base64, os, sys; n = int(sys.argv[1]); sys.stdout.write(base64.encodebytes(os.urandom(n))[:n].decode())' \
    "$size" > "$work/root/web/f$size.html"
done

# nginx's workers drop to an unprivileged user when it is started as root.
chmod -R a+rX "$work"

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
ours=$(free_port)
theirs=$(free_port)

"${server_pin[@]}" "$server" --root "$work/root" --port "$ours" >/dev/null &
pids+=($!)
ours_pid=$!

workers=auto
[[ -n "$server_cpus" ]] && workers=$(awk -F, '{print NF}' <<<"$server_cpus")
cat > "$work/nginx/nginx.conf" <<EOF
worker_processes $workers;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
daemon off;
events { worker_connections 4096; }
http {
  access_log off;
  sendfile on;
  tcp_nopush on;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  default_type text/html;
  server {
    listen 127.0.0.1:$theirs;
    root $work/root;
    add_header Cache-Control no-store;
  }
}
EOF
"${server_pin[@]}" "$nginx" -c "$work/nginx/nginx.conf" -p "$work/nginx" &
pids+=($!)
theirs_pid=$!

for port in "$ours" "$theirs"; do
  for _ in $(seq 1 50); do
    curl -s -o /dev/null "http://127.0.0.1:$port/web/f10240.html" && break
    sleep 0.1
  done
done
for size in 10240 102400 2097152; do
  cmp <(curl -s "http://127.0.0.1:$ours/web/f$size.html") "$work/root/web/f$size.html" ||
    { echo "tradewyn-server sent other bytes for f$size.html" >&2; exit 1; }
done

threads=$(( $(nproc) < 4 ? $(nproc) : 4 ))
[[ -n "$wrk_cpus" ]] && threads=$(awk -F, '{print NF}' <<<"$wrk_cpus")
echo "nproc: $(nproc); wrk: $threads threads, $connections connections, ${seconds}s per run"
echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"

# Processor time (clock ticks) of a process and its child processes (nginx's workers).
ticks() {
  local t=0 p
  for p in "$1" $(pgrep -P "$1"); do t=$((t + $(awk '{print $14 + $15}' "/proc/$p/stat"))); done
  echo "$t"
}

# Prints "requests/s p99 timeouts errors µs-per-request load" of one wrk run against the server `pid`.
measure() {
  local out before
  before=$(ticks "$2")
  out=$("${wrk_pin[@]}" wrk -t "$threads" -c "$connections" -d "${seconds}s" --timeout 2s --latency "$1")
  local rps p99 timeouts errors requests us
  requests=$(awk '/requests in/ {print $1}' <<<"$out")
  us=$(awk -v t=$(($(ticks "$2") - before)) -v r="$requests" -v hz="$(getconf CLK_TCK)" \
    'BEGIN { printf "%.0f", t * 1000000 / hz / r }')
  rps=$(awk '/Requests\/sec/ {print $2}' <<<"$out")
  p99=$(awk '$1 == "99%" {print $2}' <<<"$out")
  timeouts=$(grep -o 'timeout [0-9]*' <<<"$out" | awk '{print $2}')
  errors=$(grep -o 'Non-2xx or 3xx responses: [0-9]*' <<<"$out" | awk '{print $NF}')
  echo "$rps ${p99:-?} ${timeouts:-0} ${errors:-0} $us $(cut -d' ' -f1 /proc/loadavg)"
}

printf '%-8s %5s %10s %9s %4s %5s %10s %9s %4s %5s %6s %6s\n' file round ours/s p99 t/o us/r nginx/s p99 t/o us/r ratio load
for size in 10240 102400 2097152; do
  for round in $(seq 1 "$rounds"); do
    ours_url="http://127.0.0.1:$ours/web/f$size.html"
    theirs_url="http://127.0.0.1:$theirs/web/f$size.html"
    if (( round % 2 )); then
      read -r ours_rps ours_p99 ours_to ours_err ours_us _ <<<"$(measure "$ours_url" "$ours_pid")"
      read -r nginx_rps nginx_p99 nginx_to nginx_err nginx_us load <<<"$(measure "$theirs_url" "$theirs_pid")"
    else
      read -r nginx_rps nginx_p99 nginx_to nginx_err nginx_us _ <<<"$(measure "$theirs_url" "$theirs_pid")"
      read -r ours_rps ours_p99 ours_to ours_err ours_us load <<<"$(measure "$ours_url" "$ours_pid")"
    fi
    ratio=$(awk -v a="$ours_rps" -v b="$nginx_rps" 'BEGIN { printf "%.2f", a / b }')
    printf '%-8s %5s %10s %9s %4s %5s %10s %9s %4s %5s %6s %6s\n' "$size" "$round" "$ours_rps" "$ours_p99" \
      "$ours_to" "$ours_us" "$nginx_rps" "$nginx_p99" "$nginx_to" "$nginx_us" "${ratio}x" "$load"
    [[ "$ours_err" == 0 ]] || echo "  tradewyn-server answered $ours_err requests with an error status"
    [[ "$nginx_err" == 0 ]] || echo "  nginx answered $nginx_err requests with an error status"
  done
done
echo "load average after: $(cut -d' ' -f1-3 /proc/loadavg)"
