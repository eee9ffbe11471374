#!/usr/bin/env bash
# Bulk appends against sqlite3 on the same machine (run by hand, not part of the tests):
#   bench/dbase/run-vs-sqlite.sh [build folder] [records] [rounds]
# Writes RECORDS rows of CSV (100,000 unless told), then ROUNDS times in turn (A B A B ...):
# A makes a table with two index tags with build/bin/dbftool and appends the rows to it;
# B makes an SQLite table with two indexes and loads the rows with `sqlite3 .import`. Prints the
# median CPU seconds (user + system) and wall seconds of each, and their ratio taken round by
# round (sqlite3's time over ours: above 1 is faster than sqlite3). Pin both to the same
# processors with taskset, e.g. `taskset -c 2-5 bench/dbase/run-vs-sqlite.sh`. Aim: at least 0.5.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
records=${2:-100000}
rounds=${3:-5}
tool="$build/bin/dbftool"
[[ -x "$tool" ]] || { echo "no $tool: build the target dbftool first" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "sqlite3 is missing (Debian package sqlite3)" >&2; exit 1; }
[[ -x /usr/bin/time ]] || { echo "/usr/bin/time is missing (Debian package time)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
python3 - "$work/rows.csv" "$records" <<'PY'
import sys
path, count = sys.argv[1], int(sys.argv[2])
with open(path, "w") as out:
    for i in range(1, count + 1):
        out.write('%d,customer %d,%.2f,20240131,"a note, of some length, for the record"\n'
                  % (i, (i * 7919) % 100003, (i % 1000) / 4))
PY
cat >"$work/schema.sql" <<'SQL'
CREATE TABLE t (id INTEGER, name TEXT, price REAL, day TEXT, note TEXT);
CREATE INDEX t_id ON t (id);
CREATE INDEX t_name ON t (name);
.mode csv
SQL
echo ".import $work/rows.csv t" >>"$work/schema.sql"

ours() {
  rm -f "$work"/ours.*
  "$tool" create "$work/ours.dbf" ID:N:10 NAME:C:60 PRICE:N:12:2 DAY:D:8 NOTE:C:100 --tag ID --tag NAME &&
    "$tool" append "$work/ours.dbf" <"$work/rows.csv"
}
theirs() {
  rm -f "$work/theirs.db"
  sqlite3 "$work/theirs.db" <"$work/schema.sql"
}
# "cpu wall" of one run of a function, as /usr/bin/time measures the shell that runs it.
measure() {
  local fn=$1
  export -f "$fn"
  export work tool
  /usr/bin/time -f '%U %S %e' -o "$work/time" bash -c "$fn" >/dev/null
  awk '{printf "%.4f %.4f\n", $1 + $2, $3}' "$work/time"
}
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

ours >/dev/null && theirs >/dev/null # warm the caches
cpu_a=() cpu_b=() wall_a=() wall_b=() ratio=()
for ((r = 0; r < rounds; ++r)); do
  read -r ca wa < <(measure ours)
  read -r cb wb < <(measure theirs)
  cpu_a+=("$ca") wall_a+=("$wa") cpu_b+=("$cb") wall_b+=("$wb")
  ratio+=("$(echo "$cb / $ca" | bc -l)")
done
counted=$("$tool" info "$work/ours.dbf" | awk '/^records/ {print $2}')
loaded=$(sqlite3 "$work/theirs.db" 'SELECT count(*) FROM t')
echo "nproc $(nproc), load $(cut -d' ' -f1-3 /proc/loadavg), $records rows ($counted appended, $loaded loaded), median of $rounds rounds"
printf 'dbftool append:  cpu %.3f s  wall %.3f s\n' "$(printf '%s\n' "${cpu_a[@]}" | median)" \
  "$(printf '%s\n' "${wall_a[@]}" | median)"
printf 'sqlite3 .import: cpu %.3f s  wall %.3f s\n' "$(printf '%s\n' "${cpu_b[@]}" | median)" \
  "$(printf '%s\n' "${wall_b[@]}" | median)"
printf 'sqlite3 cpu / dbftool cpu, median of the rounds: %.2f\n' "$(printf '%s\n' "${ratio[@]}" | median)"
