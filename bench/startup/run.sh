#!/usr/bin/env bash
# Times the start of tradewyn against an empty wxWidgets frame, side by side on one virtual
# display: from just before exec until the main window is mapped and first drawn into, its peak
# resident size, and how long it takes to end once its window is closed. Run by hand:
#
#   cmake -S . -B build-bench -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTW_BUILD_BENCH=ON
#   ninja -C build-bench tradewyn tradewyn-server tradewyn-record-install startup-watch startup-empty-frame
#   bench/startup/run.sh build-bench [ROUNDS] [BEFORE_BUILD_DIR]
#
# With BEFORE_BUILD_DIR (a bench build of another checkout, say of main, made the same way), that
# build's tradewyn starts too, in the same rounds, with the installation folder of its own sources:
# a change is timed against the program before it under one and the same load.
#
# Each start gets a fresh HOME, as a new user's first start: tradewyn's installation folder is
# prepared in it as scripts/run prepares it. The first start opens the tour in the desktop's
# browser; here an opener that returns at once stands in for xdg-open, as on a desktop that hands
# the page to a browser already running, so that no browser runs beside the measure. Rounds
# alternate which program starts first; the first round of each only warms the caches.
#
# The virtual display is kept up between starts (-noreset), as a desktop's X server is: otherwise
# it resets whenever the last program leaves, and every start pays again for what GTK learns once
# per display (the GL visuals it stores on the root window), ~150 ms and 55 MB that a desktop
# session pays once.
set -euo pipefail
top=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$top/build-bench}" && pwd)
rounds=${2:-10}
before=${3:+$(cd "$3" && pwd)}
bin=$build/bin
for dir in "$build" ${before:+"$before"}; do
  for program in tradewyn tradewyn-server tradewyn-record-install startup-watch startup-empty-frame; do
    if [[ ! -x $dir/bin/$program ]]; then
      echo "$dir/bin/$program is not built (see the top of $0)" >&2
      exit 2
    fi
  done
done
# "empty-max" is the same empty frame maximised, as tradewyn's main window starts: the ratio to it
# leaves out what the X server takes to draw the larger window.
programs=(empty empty-max tradewyn)
if [[ -n $before ]]; then
  programs+=(before)
  # The sources the other build was made from: their installation folder goes with it.
  beforeTop=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$before/CMakeCache.txt")
fi
if [[ -z ${DISPLAY:-} ]]; then
  exec xvfb-run -a -s "-screen 0 1600x1200x24 -noreset" "$0" "$build" "$rounds" ${before:+"$before"}
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/path"
printf '#!/bin/sh\nexit 0\n' >"$work/path/xdg-open"
chmod +x "$work/path/xdg-open"

# Runs one start of "empty", "tradewyn" or "before" in a fresh HOME; prints the watcher's line.
start_once() {
  local which=$1 home bin=$bin src=$top
  if [[ $which == before ]]; then
    bin=$before/bin
    src=$beforeTop
  fi
  home=$(mktemp -d "$work/home.XXXXXX")
  local run=(env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME -u TRADEWYN_HOME
    HOME="$home" PATH="$work/path:$PATH")
  if [[ $which == empty ]]; then
    "${run[@]}" "$bin/startup-watch" --title "Empty Frame" -- "$bin/startup-empty-frame"
  elif [[ $which == empty-max ]]; then
    "${run[@]}" "$bin/startup-watch" --title "Empty Frame" -- "$bin/startup-empty-frame" --maximised
  else
    local inst=$home/.local/share/tradewyn
    mkdir -p "$inst/server"
    cp -r "$src/install/." "$inst/"
    cp "$bin/tradewyn-server" "$inst/server/tradewyn-server"
    "${run[@]}" "$bin/tradewyn-record-install" "$inst/" >/dev/null
    "${run[@]}" "$bin/startup-watch" --title "Tradewyn" -- "$bin/tradewyn"
    # A server the program failed to stop would hold the port for the next round.
    local left
    for left in $(pgrep -f -- "--root $inst" || true); do
      echo "a server was left running (pid $left)" >&2
      kill "$left" || true
    done
  fi
  rm -rf "$home"
}

field() { sed -n "s/.*$1=\([-0-9.]*\).*/\1/p"; }

echo "load before: $(uptime)"
for which in "${programs[@]}"; do
  start_once "$which" >/dev/null
done
results=$work/results
: >"$results"
count=${#programs[@]}
for ((i = 1; i <= rounds; ++i)); do
  # Each round starts the programs in another order, so that none is always first.
  order=()
  for ((k = 0; k < count; ++k)); do
    if ((i % 2)); then order+=("${programs[(i / 2 + k) % count]}"); else order+=("${programs[(i / 2 + count - k) % count]}"); fi
  done
  for which in "${order[@]}"; do
    line=$(start_once "$which")
    echo "round $i $which $line"
    echo "$which $(field map_ms <<<"$line") $(field paint_ms <<<"$line") $(field peak_rss_kb <<<"$line") $(field exit_ms <<<"$line")" >>"$results"
  done
done
echo "load after: $(uptime)"
python3 - "$results" empty-max ${before:+before} <<'EOF'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
others = sys.argv[2:]
def med(which, column):
    values = [float(r[column]) for r in rows if r[0] == which and float(r[column]) >= 0]
    return statistics.median(values) if values else float("nan")
names = {1: "mapped ms", 2: "painted ms", 3: "peak RSS kB", 4: "exit ms"}
head = f"{'median':12} {'empty frame':>12} {'tradewyn':>12} {'ratio':>7}"
for other in others:
    head += f" {other:>12} {'ratio':>7}"
print(head)
for column, name in names.items():
    e, t = med("empty", column), med("tradewyn", column)
    line = f"{name:12} {e:12.1f} {t:12.1f} {t / e:7.2f}"
    for other in others:
        o = med(other, column)
        line += f" {o:12.1f} {o / e:7.2f}"
    print(line)
print("tradewyn against the maximised empty frame: " +
      ", ".join(f"{names[c]} {med('tradewyn', c) / med('empty-max', c):.2f}" for c in (1, 2)))
EOF
