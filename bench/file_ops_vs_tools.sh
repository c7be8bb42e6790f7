#!/usr/bin/env bash
# MOVE and the secure erase against the standard tools on the same data, in
# one run: 10,000 files moved within one file system (mv), one 1 GiB file
# moved across file systems (mv), and the secure erase of one 1 GiB file
# (shred -n 3 --remove on a copy of it). Each figure is the best of three.
# Usage: file_ops_vs_tools.sh BUILD_DIR [WORK_DIR [OTHER_FS_DIR]]
#   WORK_DIR is where the data is made (default /tmp); OTHER_FS_DIR must be
#   on another file system (default /dev/shm).
set -euo pipefail
build=${1:?build directory}
bench=$(realpath "$build/bench/bench_qenta_file_ops")
base=$(mktemp -d "${2:-/tmp}/qenta-opsbench-XXXXXX")
other=$(mktemp -d "${3:-/dev/shm}/qenta-opsbench-XXXXXX")
trap 'rm -rf "$base" "$other"' EXIT
[ "$(stat -c %d "$base")" != "$(stat -c %d "$other")" ] || { echo "$other is on the same file system"; exit 1; }

best() { sort -n | head -n1; }
now() { date +%s.%N; }
elapsed() { echo "$(now) - $1" | bc; }

many_files() {  # dir
    mkdir -p "$1"
    for i in $(seq 1 10000); do printf '%4096s' "$i" >"$1/F$i.DAT"; done
}

# --- 10,000 files within one file system ---------------------------------------
q=(); t=()
for run in 1 2 3; do
    rm -rf "$base/src" "$base/dst"; many_files "$base/src"; mkdir "$base/dst"; sync
    q+=("$("$bench" move "$base/src" "$base/dst" | awk '{print $2}')")
    rm -rf "$base/src" "$base/dst"; many_files "$base/src"; mkdir "$base/dst"; sync
    s=$(now); (cd "$base/src" && find . -maxdepth 1 -type f -exec mv -t "$base/dst" {} +); t+=("$(elapsed "$s")")
done
echo "move 10000 files, one file system: qenta $(printf '%s\n' "${q[@]}" | best) s, mv $(printf '%s\n' "${t[@]}" | best) s"
rm -rf "$base/src" "$base/dst"

# --- one 1 GiB file across file systems ------------------------------------------
q=(); t=()
for run in 1 2 3; do
    rm -rf "$base/src" "$other/dst"; mkdir -p "$base/src" "$other/dst"
    head -c 1073741824 /dev/urandom >"$base/src/BIG.DAT"; sync
    q+=("$("$bench" move "$base/src" "$other/dst" | awk '{print $2}')")
    rm -rf "$base/src" "$other/dst"; mkdir -p "$base/src" "$other/dst"
    head -c 1073741824 /dev/urandom >"$base/src/BIG.DAT"; sync
    s=$(now); mv "$base/src/BIG.DAT" "$other/dst/"; t+=("$(elapsed "$s")")
done
echo "move 1 GiB across file systems: qenta $(printf '%s\n' "${q[@]}" | best) s, mv $(printf '%s\n' "${t[@]}" | best) s"
rm -rf "$base/src" "$other/dst"

# --- secure erase of 1 GiB ------------------------------------------------------------
q=(); t=()
mkdir -p "$base/erase"
for run in 1 2 3; do
    head -c 1073741824 /dev/urandom >"$base/erase/BIG.DAT"; sync
    q+=("$("$bench" erase "$base/erase" BIG.DAT | awk '{print $2}')")
    head -c 1073741824 /dev/urandom >"$base/erase/COPY.DAT"; sync
    s=$(now); shred -n 3 --remove "$base/erase/COPY.DAT"; t+=("$(elapsed "$s")")
done
echo "secure erase 1 GiB: qenta $(printf '%s\n' "${q[@]}" | best) s, shred -n 3 --remove $(printf '%s\n' "${t[@]}" | best) s"
