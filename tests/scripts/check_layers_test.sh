#!/usr/bin/env bash
# The layer check on small trees of its own: a clean tree passes (with host
# names in comments, strings, members and longer identifiers, which are no
# calls, and with tests and benchmarks that reach anything); a tree with one
# fault of each kind fails and names every faulty file and line, and nothing
# else.
set -u
check=$(realpath "$(dirname "$0")/../../scripts/check_layers.sh")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail=0
ok() { echo "ok: $1"; }
bad() { echo "FAIL: $1"; fail=1; }

put() {  # file, then its lines
    local file=$1
    shift
    mkdir -p "$(dirname "$file")"
    printf '%s\n' "$@" >"$file"
}

clean_tree() {
    local root=$1
    (
        cd "$root" || exit 1
        put common/os_errors.h '#pragma once' '#include <cerrno>'
        put qenta/platform/host.h '#pragma once' '#include <cstdio>' '#include <sys/stat.h>'
        put qenta/platform/host.cpp '#include "qenta/platform/host.h"' \
            '#include "common/os_errors.h"' \
            'int HostOpen(const char* p) { FILE* f = fopen(p, "r"); return f ? 0 : errno; }'
        put qenta/base/text.h '#pragma once' '#include <cstring>' '#include <cstdlib>' \
            '#include "qenta/platform/host.h"'
        put qenta/ui/screen.h '#pragma once' '#include "qenta/base/text.h"'
        put qenta/ui/screen.cpp '#include "qenta/ui/screen.h"' '#include "qenta/ui/screen.h"' \
            '// fopen(name) and getenv("HOME") are the platform'"'"'s, see host.h' \
            '/* time(nullptr) stays below;' '   so does exit(1) */' \
            'const char* text = "fopen( getenv( exit(";' "char quote = '\"'; int e = strtol(\"1\", 0, 10);" \
            'int FileTime(int x) { return x; }' 'void Draw(Clock& c) { c.time(); c->exit(0); my_fopen(1); }'
        put qenta/core/list.h '#pragma once' '#include "qenta/ui/screen.h"' '#include "qenta/platform/host.h"'
        put qenta/fileops/copy.h '#pragma once' '#include "qenta/core/list.h"'
        put qenta/listcmds/lists.h '#pragma once' '#include "qenta/fileops/copy.h"'
        put qenta/app/main.cpp '#include "qenta/listcmds/lists.h"' '#include "qenta/app/main.h"'
        put qenta/app/main.h '#pragma once'
        put imager/platform/disk.h '#pragma once' '#include <fcntl.h>' '#include "common/os_errors.h"'
        put imager/platform/emudrive/tool.cpp '#include <unistd.h>' '#include "imager/platform/disk.h"' \
            'int main() { return write(1, "", 0); }'
        put imager/pack.cpp '#include "imager/platform/emudrive/tool.h"' '#include "imager/platform/disk.h"' \
            '#include <cstdint>'
        put imager/platform/emudrive/tool.h '#pragma once'
        put qenta/NOTES.md 'not a source: qenta/ stays a folder of layers only'
        # The tests and benchmarks are free to reach anything.
        put tests/qenta/app_test.cpp '#include <cstdio>' '#include "qenta/app/main.h"' \
            'int main() { FILE* f = fopen("x", "r"); return f == nullptr; }'
        put bench/copy_bench.cpp '#include <chrono>' 'auto t = std::chrono::steady_clock::now();'
    )
}

# The clean tree passes.
mkdir "$work/clean"
clean_tree "$work/clean"
if out=$(bash "$check" "$work/clean" 2>&1); then ok "a clean tree passes"; else bad "a clean tree fails: $out"; fi

# One fault of each kind, each on a line of its own.
mkdir "$work/bad"
clean_tree "$work/bad"
(
    cd "$work/bad" || exit 1
    put qenta/base/upward.cpp '#include "qenta/base/text.h"' '#include "qenta/ui/screen.h"'
    put qenta/core/top.cpp '// the top of the program' '#include "qenta/app/main.h"'
    put qenta/fileops/sideways.cpp '#include "qenta/listcmds/lists.h"'
    put imager/across.cpp '#include "common/os_errors.h"' '#include "qenta/platform/host.h"'
    put imager/platform/up.cpp '#include "imager/pack.h"'
    put imager/pack.h '#pragma once'
    put qenta/ui/missing.cpp '#include "qenta/ui/gone.h"'
    put qenta/ui/outside.cpp '#include "tests/support/fake.h"'
    put qenta/widgets/knob.cpp '#include "qenta/ui/screen.h"'
    put qenta/core/sub/deep.h '#pragma once'
    put qenta/stray.h '#pragma once'
    put qenta/ui/clock.cpp '#include <cstring>' '#include <chrono>' '#include <sys/stat.h>' '#include <ctime>'
    put qenta/config/env.cpp '#include <cstdlib>' '' \
        'const char* home = std::getenv("HOME");' \
        'auto now = std::chrono::steady_clock::now();' \
        'int Load() { FILE* f = fopen("x", "r"); return ::setenv("A", "b", 1); }' \
        '/* a comment' '   over lines */ void Stop() { exit(1); }' \
        'void Wait() { signal(2, nullptr); raise (2); }'
    put imager/driver.cpp '#include <cstdio>' 'void Say() { printf("hi"); }'
)
expected=$(cat <<'TXT'
qenta/base/upward.cpp:2: include against the order
qenta/core/top.cpp:2: include against the order
qenta/fileops/sideways.cpp:1: include against the order
imager/across.cpp:2: include against the order
imager/platform/up.cpp:1: include against the order
qenta/ui/missing.cpp:1: include of a missing file
qenta/ui/outside.cpp:1: include of a file in no layer
qenta/widgets: folder in no layer
qenta/core/sub: folder in no layer
qenta: folder in no layer
qenta/ui/clock.cpp:2: host header above the platform layer: <chrono>
qenta/ui/clock.cpp:3: host header above the platform layer: <sys/stat.h>
qenta/ui/clock.cpp:4: host header above the platform layer: <ctime>
imager/driver.cpp:1: host header above the platform layer: <cstdio>
qenta/config/env.cpp:3: host call above the platform layer: getenv
qenta/config/env.cpp:4: host call above the platform layer: steady_clock
qenta/config/env.cpp:5: host call above the platform layer: FILE fopen setenv
qenta/config/env.cpp:7: host call above the platform layer: exit
qenta/config/env.cpp:8: host call above the platform layer: raise signal
imager/driver.cpp:2: host call above the platform layer: printf
TXT
)
out=$(bash "$check" "$work/bad" 2>&1)
status=$?
if [ "$status" -eq 1 ]; then ok "a bad tree fails"; else bad "a bad tree gives status $status"; fi
while IFS= read -r want; do
    if grep -qF "$want" <<<"$out"; then ok "reported: $want"; else bad "not reported: $want"; fi
done <<<"$expected"
# Nothing else is reported: every line of the output is one of those.
while IFS= read -r line; do
    found=0
    while IFS= read -r want; do [[ $line == "$want"* ]] && found=1; done <<<"$expected"
    [ "$found" -eq 1 ] || bad "reported beyond the faults: $line"
done <<<"$out"
if [ "$(wc -l <<<"$out")" -eq "$(wc -l <<<"$expected")" ]; then
    ok "one line per fault"
else
    bad "$(wc -l <<<"$out") lines for $(wc -l <<<"$expected") faults:
$out"
fi

exit "$fail"
