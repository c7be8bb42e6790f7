#!/usr/bin/env bash
# Loading whole trees into the file list against ls -lR and
# find -printf '%s %T@ %m\n' on the same tree in the same run (warm cache,
# best of five rounds): 100,000 files in 1,000 directories and 1,000,000
# files in 10,000 directories unless other counts are given. Every tree is
# made in a temporary directory and removed when the run ends. Prints the
# time of each and its ratio to find (at most 1 means the load is as fast),
# and the heap bytes per entry.
# Usage: bench/load_vs_ls.sh [build-dir] [files ...]   (files a multiple of 100)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-$here/build}}
shift || true
sizes=("$@")
[ ${#sizes[@]} -gt 0 ] || sizes=(100000 1000000)
bench=$build/bench/bench_qenta_load
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 2; }

work=$(mktemp -d /tmp/load_vs_ls.XXXXXX)
trap 'rm -rf "$work"' EXIT

source "$here/bench/lib/tree.sh"

# Wall seconds of one run of a command.
seconds() {
  local t
  t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
  echo "$t"
}

least() { awk "BEGIN{exit !($1 < $2)}"; }

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }

for files in "${sizes[@]}"; do
  tree=$work/t$files
  echo "== $files files in $((files / 100)) directories"
  make_tree "$tree" "$files"
  ls -lR "$tree" >/dev/null
  find "$tree" -printf '%s %T@ %m\n' >/dev/null
  # Five rounds, each a load (a fresh process, as at start-up), a find and
  # an ls -lR one after the other, so that the machine's other work weighs
  # on all three alike; the best of each counts.
  load="" find_time="" ls_time=""
  for _ in 1 2 3 4 5; do
    read -r _ l _ entries _ per_entry < <("$bench" "$tree" 1)
    f=$(seconds find "$tree" -printf '%s %T@ %m\n')
    s=$(seconds ls -lR "$tree")
    if [ -z "$load" ] || least "$l" "$load"; then load=$l; fi
    if [ -z "$find_time" ] || least "$f" "$find_time"; then find_time=$f; fi
    if [ -z "$ls_time" ] || least "$s" "$ls_time"; then ls_time=$s; fi
  done
  echo "entries loaded:        $entries"
  echo "LoadFromString:        ${load}s  (ratio load/find $(ratio "$load" "$find_time"))"
  echo "find -printf:          ${find_time}s  (1)"
  echo "ls -lR:                ${ls_time}s  (ratio ls/find $(ratio "$ls_time" "$find_time"))"
  echo "heap bytes per entry:  $per_entry"
  rm -rf "$tree"
done
