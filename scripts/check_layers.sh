#!/bin/bash
# The file manager's layers include only downwards: platform, then base, then
# config, then ui, then the rest (core, listcmds, fileops); and only the
# platform layer includes system headers (a C or POSIX header, named with .h
# or a folder; the C++ standard headers are allowed everywhere). Each
# offending line is printed.
set -u
cd "$(dirname "$0")/.."

status=0
# folder: the folders it may include from besides its own
declare -A allowed=(
    [qenta/base]="qenta/platform common"
    [qenta/config]="qenta/base qenta/platform common"
    [qenta/ui]="qenta/config qenta/base qenta/platform common"
)

for folder in "${!allowed[@]}"; do
    pattern="^(${folder}|${allowed[$folder]// /|})/"
    while IFS= read -r line; do
        target=$(sed -E 's/.*#include "([^"]+)".*/\1/' <<<"${line#*:*:}")
        if ! grep -qE "$pattern" <<<"$target"; then
            echo "upward include: $line"
            status=1
        fi
    done < <(grep -rn '#include "' "$folder" --include='*.cpp' --include='*.h')
done

while IFS= read -r line; do
    echo "system header above the platform layer: $line"
    status=1
done < <(grep -rnE '#include <[^>]*(\.h|/)[^>]*>' qenta --include='*.cpp' --include='*.h' |
         grep -v '^qenta/platform/')

[ "$status" -eq 0 ] && echo "layers: every include points down, system headers only in the platform layer"
exit "$status"
