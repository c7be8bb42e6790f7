#!/bin/bash
# The file manager's layers include only downwards: platform, then base, then
# config, then ui, then the rest (core, listcmds, fileops). A project include
# that points up fails the check with the line that does it.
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

[ "$status" -eq 0 ] && echo "layers: every include points down"
exit "$status"
