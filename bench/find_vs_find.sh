#!/usr/bin/env bash
# Times the file manager's directory-search walk (bench_qenta_find --walk)
# against find(1) printing size, time, mode and path, on the same generated
# tree of 100,000 files in 1,000 directories, in the same run, and prints the
# ratio. Usage: bench/find_vs_find.sh [BUILD_DIR]
set -euo pipefail
build=${1:-${BUILD_DIR:-build}}
walker="$build/bench/bench_qenta_find"
[ -x "$walker" ] || { echo "missing $walker: build the target bench_qenta_find first" >&2; exit 1; }

tree=$(mktemp -d /tmp/find_vs_find.XXXXXX)
trap 'rm -rf "$tree"' EXIT
echo "generating 100,000 files in 1,000 directories under $tree"
for d in $(seq 0 999); do
  mkdir "$tree/dir$d"
  (cd "$tree/dir$d" && touch $(seq -f 'file%g.dat' 0 99))
done

# Warm the caches once for both, then take the best of three runs each.
"$walker" --walk "$tree" >/dev/null 2>&1
find "$tree" -printf '%s %T@ %m %p\n' >/dev/null

best() {
  local best_ns=""
  for _ in 1 2 3; do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    local ns=$((end - start))
    if [ -z "$best_ns" ] || [ "$ns" -lt "$best_ns" ]; then best_ns=$ns; fi
  done
  echo "$best_ns"
}

walk_ns=$(best "$walker" --walk "$tree")
find_ns=$(best find "$tree" -printf '%s %T@ %m %p\n')
entries=$("$walker" --walk "$tree" 2>&1 >/dev/null | awk '{print $1}')
awk -v w="$walk_ns" -v f="$find_ns" -v n="$entries" 'BEGIN {
  printf "entries walked:           %d\n", n
  printf "FindFirst/FindNext walk:  %.1f ms\n", w / 1e6
  printf "find -printf:             %.1f ms\n", f / 1e6
  printf "ratio walk / find:        %.2f\n", w / f
}'
