#!/usr/bin/env bash
# Loading a tree of 100,000 files in 1,000 directories into the file list,
# against ls -lR and find -printf on the same tree in the same run (warm
# cache, best of three for each). Prints both ratios (tool time / load time,
# so above 1 means the load is faster) and the heap bytes per entry.
# Usage: bench/load_vs_ls.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-$here/build}}
bench=$build/bench/bench_qenta_load
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 2; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
# Ten top directories of a hundred each; half the names fit 8.3, half are
# longer and are kept beside their records.
for top in $(seq -w 0 9); do
  for sub in $(seq -w 0 99); do
    d=$tree/TOP$top/dir_$sub
    mkdir -p "$d"
    (cd "$d" && touch FILE{00..49}.DAT long_file_name_{00..49}.text)
  done
done

best() {  # best wall time of three runs of a command, in seconds
  local t b=""
  for _ in 1 2 3; do
    t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
    if [ -z "$b" ] || awk "BEGIN{exit !($t < $b)}"; then b=$t; fi
  done
  echo "$b"
}

ls -lR "$tree" >/dev/null
read -r _ load _ entries _ per_entry < <("$bench" "$tree" 3)
ls_time=$(best ls -lR "$tree")
find_time=$(best find "$tree" -printf '%s %T@ %m %p\n')
echo "entries loaded:        $entries"
echo "LoadFromString:        ${load}s"
echo "ls -lR:                ${ls_time}s  (ratio ls/load $(awk "BEGIN{printf \"%.2f\", $ls_time/$load}"))"
echo "find -printf:          ${find_time}s  (ratio find/load $(awk "BEGIN{printf \"%.2f\", $find_time/$load}"))"
echo "heap bytes per entry:  $per_entry"
