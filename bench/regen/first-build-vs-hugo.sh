#!/usr/bin/env bash
# Times the first build of a new web of PAGES pages against Hugo's first build of a site of the
# same shape (hugo-shape.sh), interleaved, each run pinned to the same processors. As Hugo's
# content is written before its timed build, the web is made and its pages added before ours
# ("make", timed apart), and the timed run builds it, from the start of the program:
#   bench/regen/first-build-vs-hugo.sh [PAGES] [RUNS] [CPUS] [REGEN-WEB...]
# e.g. bench/regen/first-build-vs-hugo.sh 1000 5 4-7 build/bin/regen-web /tmp/old-regen-web
# Prints each run's wall and processor seconds and the medians; the load is printed with them,
# since on a busy machine the wall time says as much about the others as about the build.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
pages=${1:-1000}
runs=${2:-5}
cpus=${3:-4-7}
shift $(($# < 3 ? $# : 3))
programs=("$@")
[[ ${#programs[@]} -gt 0 ]] || programs=("$top/build/bin/regen-web")
export TRADEWYN_HOME=${TRADEWYN_HOME:-$top/install/}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$top/bench/regen/hugo-shape.sh" "$work/hugo" "$pages"
timed() { # NAME COMMAND...: appends "NAME wall cpu" to the results
  local name=$1
  shift
  /usr/bin/time -f "$name %e %U %S" -a -o "$work/times" taskset -c "$cpus" "$@" >/dev/null
}
for ((run = 1; run <= runs; ++run)); do
  rm -rf "$work/hugo/public"
  timed hugo hugo --quiet -s "$work/hugo" -d "$work/hugo/public"
  for ((p = 0; p < ${#programs[@]}; ++p)); do
    rm -rf "$work/web$p"
    timed "make$p" "${programs[$p]}" --new "$work/web$p" --style meadow --pages "$pages" --unbuilt
    timed "ours$p" "${programs[$p]}" "$work/web$p"
  done
  echo "run $run: $(uptime | sed 's/.*load/load/')"
done
awk '{ wall[$1] = wall[$1] " " $2; cpu[$1] = cpu[$1] " " ($3 + $4) }
     END { for (k in wall) print k, wall[k], "|", cpu[k] }' "$work/times" | sort |
  while read -r name rest; do
    w=$(echo "${rest%|*}" | tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    c=$(echo "${rest#*|}" | tr ' ' '\n' | sed '/^$/d' | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}')
    echo "$name: median wall $w s, processor $c s (runs:${rest%|*})"
  done
for ((p = 0; p < ${#programs[@]}; ++p)); do echo "ours$p = ${programs[$p]}"; done
echo "processors: $cpus ($(getconf _NPROCESSORS_ONLN) on the machine)"
