#!/usr/bin/env bash
# First publish of a web to a local folder against rsync on the same machine (run by hand, not
# part of the tests):
#   bench/publish/run-vs-rsync.sh [build folder] [files] [rounds]
# Makes a web of FILES files (pages of 2-6 KB in FOLDERS folders, ten unless the environment
# says otherwise, 0 for all in the web's own folder; one image of 20 KB in ten),
# then, ROUNDS times each, publishes it with build/bin/publish-web into an empty folder and
# copies it with `rsync -a` into another empty folder; prints the median of each and their
# ratio, then the same for a second run with nothing changed. Aim: at most 2x rsync.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
files=${2:-1000}
folders=${FOLDERS:-10}
rounds=${3:-5}
tool="$build/bin/publish-web"
[[ -x "$tool" ]] || { echo "no $tool: build the target publish-web first" >&2; exit 1; }
command -v rsync >/dev/null || { echo "rsync is missing (Debian package rsync)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
web="$work/Shop"
mkdir -p "$web"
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
printf '[Publish]\r\nProtocol=LOCAL\r\nRemote Folder=%s/dest/\r\n' "$work" >"$web/Shop.ini"

now() { date +%s.%N; }
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
first_tool=() first_rsync=() again_tool=() again_rsync=()
for ((r = 0; r < rounds; ++r)); do
  rm -rf "$work/dest" "$work/rdest" "$web/webpublish.lst"
  mkdir -p "$work/dest" "$work/rdest"
  sync
  t0=$(now); "$tool" "$web" >/dev/null; t1=$(now)
  rsync -a "$web/" "$work/rdest/"; t2=$(now)
  "$tool" "$web" | tail -n 1 >"$work/again"; t3=$(now)
  rsync -a "$web/" "$work/rdest/"; t4=$(now)
  first_tool+=("$(echo "$t1 - $t0" | bc)") first_rsync+=("$(echo "$t2 - $t1" | bc)")
  again_tool+=("$(echo "$t3 - $t2" | bc)") again_rsync+=("$(echo "$t4 - $t3" | bc)")
done
sent=$(find "$work/dest" -type f | wc -l)
ft=$(printf '%s\n' "${first_tool[@]}" | median) fr=$(printf '%s\n' "${first_rsync[@]}" | median)
at=$(printf '%s\n' "${again_tool[@]}" | median) ar=$(printf '%s\n' "${again_rsync[@]}" | median)
echo "nproc $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg), $files files ($sent published), median of $rounds rounds"
printf 'first publish:   publish-web %.3f s   rsync %.3f s   ratio %.2f\n' "$ft" "$fr" "$(echo "$ft / $fr" | bc -l)"
printf 'nothing changed: publish-web %.3f s   rsync %.3f s   ratio %.2f\n' "$at" "$ar" "$(echo "$at / $ar" | bc -l)"
echo "second publish: $(cat "$work/again")"
