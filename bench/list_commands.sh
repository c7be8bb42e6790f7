#!/usr/bin/env bash
# The list commands on large inputs: REFRESH of a tree of 100,000 files in
# 1,000 directories against its first load, Deldup of 100,000 and 1,000,000
# lines, and the processes the marked-files run of COMMAND starts.
# Usage: bench/list_commands.sh [build-dir]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-${BUILD_DIR:-$here/build}}
bench=$build/bench/bench_qenta_list_commands
[ -x "$bench" ] || { echo "build $bench first" >&2; exit 2; }

tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
source "$here/bench/lib/tree.sh"
make_tree "$tree" 100000
"$bench" "$tree"
