#!/usr/bin/env bash
# ERASE Normal, COPY and MOVE of many files against the standard tools on the
# same data, in one run, on the same disk, warm cache:
#   ERASE 10,000 files of 4 KiB in one directory      against rm -r
#   ERASE 100,000 files of 4 KiB in one directory     against rm -r (and 10 x the 10,000 figure)
#   ERASE 1,000,000 empty files, 100 directories      against rm -rf   (with "big" as 3rd argument)
#   COPY 10,000 files of 4 KiB                        against cp -p
#   MOVE 10,000 files of 4 KiB within one file system against mv -t
# The program's figure is the operation alone, after the list was loaded
# (the load is timed by load_vs_ls.sh); the tools are given the names.
# Best of three for the 10,000-file runs, one run for the larger ones.
# Usage: bench/erase_vs_rm.sh [build-dir] [work-dir] [big]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-$here/build}}
ops=$build/bench/bench_qenta_file_ops
copy=$build/bench/bench_qenta_copy
[ -x "$ops" ] && [ -x "$copy" ] || { echo "build the benchmarks in $build first" >&2; exit 2; }
work=$(realpath "$(mktemp -d "${2:-/tmp}/qenta-erasebench-XXXXXX")")
trap 'rm -rf "$work"' EXIT

now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc; }
min() { awk -v a="$1" -v b="$2" 'BEGIN{print (b == "" || a < b) ? a : b}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.2f", a / b}'; }
ours() { "$@" | sed -E 's/.*seconds[ =]([0-9.]+).*/\1/'; }
data() { "$ops" make "$1" "$2" "$3"; cat "$1"/* >/dev/null 2>&1 || true; sync; }

erase_one_dir() {  # files; sets q_best, t_best
    local n=$1 runs=$2
    q_best="" t_best=""
    for _ in $(seq 1 "$runs"); do
        data "$work/e" "$n" 4096
        q_best=$(min "$(ours "$ops" eraseall "$work/e")" "$q_best")
        rm -rf "$work/e"
        data "$work/e" "$n" 4096
        s=$(now); rm -r "$work/e"; t_best=$(min "$(elapsed "$s")" "$t_best")
    done
}

erase_one_dir 10000 3
q10=$q_best; t10=$t_best
echo "erase 10000 files: qenta $q10 s, rm -r $t10 s, ratio $(ratio "$q10" "$t10")"
erase_one_dir 100000 1
echo "erase 100000 files: qenta $q_best s, rm -r $t_best s, ratio $(ratio "$q_best" "$t_best"), 100000 / 10000: $(ratio "$q_best" "$q10")"

if [ "${3:-}" = big ]; then
    tree() { mkdir -p "$work/t"; for d in $(seq 1 100); do "$ops" make "$work/t/D$d" 10000 0; done; sync; }
    tree; q=$(ours "$ops" erasetree "$work/t"); rm -rf "$work/t"
    tree; s=$(now); rm -rf "$work/t"; t=$(elapsed "$s")
    echo "erase 1000000 files in 100 directories: qenta $q s, rm -rf $t s, ratio $(ratio "$q" "$t")"
fi

q_best="" t_best=""
data "$work/many" 10000 4096
for _ in 1 2 3; do
    rm -rf "$work/out"; mkdir "$work/out"; sync
    s=$(now); cp -pr "$work/many/." "$work/out/"; t_best=$(min "$(elapsed "$s")" "$t_best")
    rm -rf "$work/out"; mkdir "$work/out"; sync
    q_best=$(min "$(ours "$copy" "$work/many" "$work/out")" "$q_best")
done
echo "copy 10000 files: qenta $q_best s, cp -p $t_best s, ratio $(ratio "$q_best" "$t_best")"
rm -rf "$work/many" "$work/out"

q_best="" t_best=""
for _ in 1 2 3; do
    rm -rf "$work/src" "$work/dst"; data "$work/src" 10000 4096; mkdir "$work/dst"
    q_best=$(min "$(ours "$ops" move "$work/src" "$work/dst")" "$q_best")
    rm -rf "$work/src" "$work/dst"; data "$work/src" 10000 4096; mkdir "$work/dst"
    s=$(now); (cd "$work/src" && find . -maxdepth 1 -type f -exec mv -t "$work/dst" {} +); t_best=$(min "$(elapsed "$s")" "$t_best")
done
echo "move 10000 files, one file system: qenta $q_best s, mv $t_best s, ratio $(ratio "$q_best" "$t_best")"
