#!/usr/bin/env bash
# COPY NORMAL through the real engine (progress window and terminal output
# on a pseudo-terminal) against cp on the same data, on the same disk, in the
# same run, warm cache, best of three of each, the runs of both interleaved:
#   one file of 1 GiB            against cp
#   10,000 files of 4 KiB        against cp -p
# and the terminal output per copied file. Prints the times and the ratios
# (COPY time / cp time: at most 1.05 and 1.5 are the goals).
# Usage: bench/copy_vs_cp.sh [build-dir] [work-dir on the disk to measure]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-$here/build}}
bench=$build/bench/bench_qenta_copy
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 2; }
work=$(realpath "$(mktemp -d "${2:-$build}/copy-bench-XXXXXX")")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/big" "$work/many"
head -c $((1 << 30)) /dev/urandom >"$work/big/BIG.DAT"
for i in $(seq -w 1 10000); do head -c 4096 /dev/urandom >"$work/many/F$i.DAT"; done
cat "$work/big/BIG.DAT" "$work/many"/* >/dev/null

fresh() { rm -rf "$1"; mkdir -p "$1"; sync; }
seconds() {  # wall time of a command
    local t
    t=$( { TIMEFORMAT=%R; time "$@" >/dev/null 2>&1; } 2>&1 )
    echo "$t"
}
min() { awk -v a="$1" -v b="$2" 'BEGIN{print (b == "" || a < b) ? a : b}'; }

measure() {  # source, cp options; sets cp_best, ours_best, per_file
    local src=$1 opts=$2 t line
    cp_best="" ours_best="" per_file=""
    for _ in 1 2 3; do
        fresh "$work/out"
        t=$(seconds cp $opts "$src"/. "$work/out/")
        cp_best=$(min "$t" "$cp_best")
        fresh "$work/out"
        line=$("$bench" "$src" "$work/out")
        t=$(sed -E 's/.*seconds=([0-9.]+).*/\1/' <<<"$line")
        ours_best=$(min "$t" "$ours_best")
        per_file=$(sed -E 's/.*bytes_per_file=([0-9.]+).*/\1/' <<<"$line")
        cmp -s "$src/$(ls "$src" | head -1)" "$work/out/$(ls "$src" | head -1)" || { echo "copy differs" >&2; exit 1; }
    done
}

measure "$work/big" "-r"
echo "1 GiB file:      COPY ${ours_best}s  cp ${cp_best}s  ratio $(awk "BEGIN{printf \"%.2f\", $ours_best/$cp_best}")  (goal 1.05)"
measure "$work/many" "-rp"
echo "10,000 x 4 KiB:  COPY ${ours_best}s  cp -p ${cp_best}s  ratio $(awk "BEGIN{printf \"%.2f\", $ours_best/$cp_best}")  (goal 1.5)"
echo "terminal output: ${per_file} bytes per copied file (goal under 400)"
