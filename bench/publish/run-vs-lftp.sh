#!/usr/bin/env bash
# First publish of a web over FTP against `lftp mirror -R` on the same machine (run by hand, not
# part of the tests):
#   bench/publish/run-vs-lftp.sh [build folder] [files] [rounds]
# Makes a web of FILES files (pages of 2-6 KB in FOLDERS folders, ten unless the environment
# says otherwise, 0 for all in the web's own folder; one image of 20 KB in ten), starts
# the tests' FTP server (pyftpdlib, 127.0.0.1 only), then, ROUNDS times each, publishes the web
# with build/bin/publish-web into an empty folder of the server and mirrors it with
# `lftp -e "mirror -R"` into another; prints the median of each and their ratio, then the time of
# a second publish with nothing changed. Aim: at most 2x lftp. COUNTED=1 has the server end each
# upload with a reply that names the bytes it took, as some hosts do: the publish then sends no
# SIZE, four commands a file.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
files=${2:-1000}
folders=${FOLDERS:-10}
rounds=${3:-3}
tool="$build/bin/publish-web"
server="$here/../../tests/fixtures/publish/ftpserver.py"
[[ -x "$tool" ]] || { echo "no $tool: build the target publish-web first" >&2; exit 1; }
command -v lftp >/dev/null || { echo "lftp is missing (Debian package lftp)" >&2; exit 1; }
/usr/bin/python3 -c 'import pyftpdlib' 2>/dev/null || { echo "pyftpdlib is missing (python3-pyftpdlib)" >&2; exit 1; }

work=$(mktemp -d)
pid=
cleanup() {
  [[ -n "$pid" ]] && kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
web="$work/Shop"
mkdir -p "$web" "$work/root"
export XDG_CONFIG_HOME="$work/config"
python3 - "$web" "$files" "$folders" <<'PY'
import os, random, sys
web, files, folders = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
rnd = random.Random(7)
words = ["shop", "price", "order", "table", "garden", "bread", "lamp", "chair", "blue", "fresh"]
for i in range(files):
    folder = os.path.join(web, "pages%d" % (i % folders)) if folders else web
    os.makedirs(folder, exist_ok=True)
    if i % 10 == 9:
        path = os.path.join(folder, "picture%d.gif" % i)
        data = bytes(rnd.getrandbits(8) for _ in range(20000))
    else:
        path = os.path.join(folder, "page%d.html" % i)
        body = " ".join(rnd.choice(words) for _ in range(rnd.randint(400, 1200)))
        data = ("<html><body><p>%s</p></body></html>\r\n" % body).encode()
    with open(path, "wb") as f:
        f.write(data)
PY

counted=()
[[ "${COUNTED:-0}" == 1 ]] && counted=(--count-in-reply)
/usr/bin/python3 "$server" --root "$work/root" --user bench --password secret --port-file "$work/port" "${counted[@]}" \
  2>"$work/server.log" &
pid=$!
for _ in $(seq 100); do [[ -s "$work/port" ]] && break; sleep 0.05; done
port=$(cat "$work/port")
printf '[Publish]\r\nProtocol=FTP\r\nHost=127.0.0.1\r\nPort=%s\r\nUser=bench\r\nRemote Folder=dest\r\nPassive=1\r\n' \
  "$port" >"$web/Shop.ini"
# The password goes where the program keeps it: per web, in the user's configuration folder.
mkdir -p "$XDG_CONFIG_HOME/tradewyn/publish"
python3 - "$web/" "$XDG_CONFIG_HOME/tradewyn/publish/passwords.ini" <<'PY'
import hashlib, sys
folder, ini = sys.argv[1], sys.argv[2]
section = "web-" + hashlib.sha256(folder.encode()).hexdigest()[:32]
with open(ini, "w", newline="") as f:
    f.write("[%s]\r\nFolder=%s\r\nPassword=%s\r\n" % (section, folder, b"secret".hex()))
PY

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
mirror() { lftp -u bench,secret -p "$port" -e "set ftp:passive-mode on; mirror -R --no-perms $web ldest; quit" 127.0.0.1 >/dev/null; }
first_tool=() first_lftp=() again_tool=() again_lftp=()
for ((r = 0; r < rounds; ++r)); do
  rm -rf "$work/root/dest" "$work/root/ldest" "$web/webpublish.lst"
  mkdir -p "$work/root/dest"
  t0=$(now); "$tool" "$web" >/dev/null; t1=$(now)
  mirror; t2=$(now)
  "$tool" "$web" | tail -n 1 >"$work/again"; t3=$(now)
  mirror; t4=$(now)
  first_tool+=("$(echo "$t1 - $t0" | bc)") first_lftp+=("$(echo "$t2 - $t1" | bc)")
  again_tool+=("$(echo "$t3 - $t2" | bc)") again_lftp+=("$(echo "$t4 - $t3" | bc)")
done
sent=$(find "$work/root/dest" -type f | wc -l)
mirrored=$(find "$work/root/ldest" -type f | wc -l)
ft=$(printf '%s\n' "${first_tool[@]}" | median) fl=$(printf '%s\n' "${first_lftp[@]}" | median)
at=$(printf '%s\n' "${again_tool[@]}" | median) al=$(printf '%s\n' "${again_lftp[@]}" | median)
echo "nproc $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg), $files files ($sent published, $mirrored mirrored), median of $rounds rounds"
printf 'first publish:   publish-web %.3f s   lftp mirror -R %.3f s   ratio %.2f\n' "$ft" "$fl" "$(echo "$ft / $fl" | bc -l)"
printf 'nothing changed: publish-web %.3f s   lftp mirror -R %.3f s   ratio %.2f\n' "$at" "$al" "$(echo "$at / $al" | bc -l)"
echo "second publish: $(cat "$work/again")"
