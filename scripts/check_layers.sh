#!/bin/bash
# Every folder of qenta/, imager/ and common/ sits in one order of layers,
# bottom first, declared once below. Three rules, each failure printed as
# "file:line: what: the offending text", the exit status 1 when any fails:
#
# 1. Includes point down. A file includes only files of its own layer and of
#    the layers below it in its chain. A layer written "dir/**" holds dir and
#    every folder below it; any other layer holds its one folder. A folder
#    under qenta/, imager/ or common/ that no layer holds fails by itself, so
#    that a new folder cannot slip past; so does an include of a file outside
#    the layers. The top (qenta/app, imager) is in no chain below anything, so
#    nothing includes it; tests/ and bench/ are not checked.
#
# 2. Only the platform layers (PLATFORM below) include headers that reach the
#    host. Everywhere else a <...> include must be one of PURE_HEADERS: the
#    headers whose functions work on memory alone (strings, characters, fixed
#    integers, variable arguments, containers, algorithms). Every other one
#    is the host's: <cstdio>, <csignal>, <ctime>, <chrono>, <thread>,
#    <fstream>, <iostream>, <filesystem>, <cerrno>, <clocale>, any <xxx.h>
#    or <sys/...> header. So text formatted into memory (snprintf) comes
#    through qenta/platform/text_format.h. <cstdlib> is pure for its numbers
#    (strtol, abs, and malloc and free, which qenta/base/memory guards); its
#    host calls fail by name under rule 3.
#
# 3. Only the platform layers name the C library's host calls: files and
#    streams (fopen, fread, printf, stdout, FILE, ...), the environment
#    (getenv, setenv, ...), processes (system, popen, exit, ...), signals and
#    clocks (signal, raise, time, clock_gettime, steady_clock, ...), in either
#    spelling (plain, std:: or ::). Comments, strings and character literals
#    are blanked first, and a member of the same name (x.time, p->exit) is
#    not a call, so that only code that reaches the host is caught.
#
# common holds only the OS/2 return codes and the errno table under both
# platform layers, so it counts as a platform layer: nothing above the
# platform sees errno.
#
# Usage: check_layers.sh [root]   (the repository by default)
set -u

# The order, bottom first: one chain per program. A folder in two chains
# (common) may include what lies below it in either.
CHAINS=(
    "common qenta/platform qenta/base qenta/config qenta/ui qenta/core qenta/fileops qenta/listcmds qenta/app"
    "common imager/platform/** imager"
)
PLATFORM="common qenta/platform imager/platform/**"
TOPS="qenta imager common"

PURE_HEADERS="cstring cctype cstdint cstddef cstdarg climits cinttypes cstdlib cmath
    algorithm array bit initializer_list iterator limits new numeric optional span
    string string_view type_traits utility vector unordered_map map"

HOST_CALLS="fopen freopen fdopen fclose fread fwrite fgets fgetc getc ungetc feof ferror
    clearerr fputs fputc putc getchar putchar puts printf fprintf vprintf vfprintf dprintf
    fflush fseek fseeko ftell ftello rewind fileno setvbuf setbuf tmpfile tmpnam perror
    remove rename scanf fscanf popen pclose system
    getenv secure_getenv setenv unsetenv putenv clearenv
    exit _Exit quick_exit abort atexit at_quick_exit mkstemp mkdtemp realpath
    signal raise sigaction sigprocmask kill alarm
    time clock clock_gettime gettimeofday localtime localtime_r gmtime gmtime_r mktime
    strftime nanosleep sleep usleep sleep_for
    open close read write lseek unlink mkdir rmdir opendir readdir closedir chdir getcwd
    fork execv execvp execve posix_spawn posix_spawnp waitpid getpid isatty ioctl
    setlocale localeconv nl_langinfo strerror"
HOST_NAMES="FILE stdin stdout stderr environ errno cin cout cerr clog
    steady_clock system_clock high_resolution_clock this_thread"

root=${1:-$(dirname "$0")/..}
cd "$root" || exit 2
set -f  # the layer words hold "**", which is no file pattern here
status=0

fail() {
    echo "$1"
    status=1
}

# The layer word that holds a folder, or nothing.
layer_of() {
    local folder=$1 chain word base
    for chain in "${CHAINS[@]}"; do
        for word in $chain; do
            base=${word%/\*\*}
            if [ "$word" = "$folder" ] ||
               { [ "$base" != "$word" ] && [[ "$folder" == "$base" || "$folder" == "$base"/* ]]; }; then
                echo "$word"
                return
            fi
        done
    done
}

# Layer word -> the layer words it may include; the platform ones.
declare -A allowed=() platform=() layer=()
for chain in "${CHAINS[@]}"; do
    below=""
    for word in $chain; do
        allowed[$word]="${allowed[$word]:-} $below $word"
        below="$below $word"
    done
done
for word in $PLATFORM; do platform[$word]=1; done

# The sources under a folder (find's options after it), in a fixed order.
find_sources() {
    local folder=$1
    shift
    find "$folder" "$@" -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.c' -o -name '*.cc' \
                                  -o -name '*.hpp' -o -name '*.inc' \) | sort
}

# Folder -> its layer word. A folder in no layer fails, unless it holds no
# sources of its own and only leads to layers (qenta/ itself).
sources=()
for top in $TOPS; do
    [ -d "$top" ] || continue
    while IFS= read -r folder; do
        word=$(layer_of "$folder")
        if [ -n "$word" ]; then
            layer[$folder]=$word
        elif [ -n "$(find_sources "$folder" -maxdepth 1)" ] ||
             ! grep -qE "(^| )${folder}/" <<<" ${CHAINS[*]}"; then
            fail "$folder: folder in no layer of the order"
        fi
    done < <(find "$top" -type d | sort)
    while IFS= read -r file; do sources+=("$file"); done < <(find_sources "$top")
done
[ "${#sources[@]}" -eq 0 ] && { echo "layers: no sources under $TOPS"; exit 2; }

above=()
for file in "${sources[@]}"; do
    word=${layer[${file%/*}]:-}
    [ -n "$word" ] && [ -n "${platform[$word]:-}" ] || above+=("$file")
done

# Every source line as "file:line:text": comments, strings and character
# literals blanked, include lines kept as they are.
strip_sources() {
    awk '
    FNR == 1 { inComment = 0 }
    {
        line = $0
        if (!inComment && line ~ /^[ \t]*#[ \t]*include/) { print FILENAME ":" FNR ":" line; next }
        out = ""; i = 1; n = length(line)
        while (i <= n) {
            c = substr(line, i, 1); two = substr(line, i, 2)
            if (inComment) {
                if (two == "*/") { inComment = 0; out = out " "; i += 2 } else i++
                continue
            }
            if (two == "//") break
            if (two == "/*") { inComment = 1; i += 2; continue }
            if (c == "\"" || c == "\047") {
                i++
                while (i <= n && substr(line, i, 1) != c) i += (substr(line, i, 1) == "\\") ? 2 : 1
                out = out c c; i++
                continue
            }
            out = out c; i++
        }
        print FILENAME ":" FNR ":" out
    }' "$@"
}
include_re='^([^:]*):([0-9]+):[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]*)'

# Rule 1: includes of the project's files.
while IFS= read -r line; do
    [[ $line =~ $include_re ]] || continue
    file=${BASH_REMATCH[1]} at="${BASH_REMATCH[1]}:${BASH_REMATCH[2]}:" target=${BASH_REMATCH[4]}
    from=${layer[${file%/*}]:-}
    [ -n "$from" ] || continue  # its folder has failed already
    to=${layer[${target%/*}]:-}
    if [ -z "$to" ]; then
        fail "$at include of a file in no layer: \"$target\""
    elif [ ! -f "$target" ]; then
        fail "$at include of a missing file: \"$target\""
    elif [[ " ${allowed[$from]} " != *" $to "* ]]; then
        fail "$at include against the order ($from may not include $to): \"$target\""
    fi
done < <(strip_sources "${sources[@]}" | grep -E '^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"')

stripped=$([ "${#above[@]}" -eq 0 ] || strip_sources "${above[@]}")

# Rule 2: host headers above the platform.
words() { tr -s ' \n' '|' <<<"$1" | sed 's/^|//; s/|$//'; }
pure="^($(words "$PURE_HEADERS"))$"
while IFS= read -r line; do
    [[ $line =~ $include_re ]] || continue
    at="${BASH_REMATCH[1]}:${BASH_REMATCH[2]}:" header=${BASH_REMATCH[4]}
    [[ $header =~ $pure ]] || fail "$at host header above the platform layer: <$header>"
done < <(grep -E '^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*<' <<<"$stripped")

# Rule 3: host calls above the platform. A call is the name before "(";
# the objects and clocks are caught wherever they are named.
lead='(^|[^A-Za-z0-9_.>])((std)?::)?'
calls="${lead}($(words "$HOST_CALLS"))[[:space:]]*\("
names="${lead}($(words "$HOST_NAMES"))([^A-Za-z0-9_]|$)"
while IFS= read -r line; do
    code=${line#*:*:}
    found=$( { grep -oE "$calls" <<<"$code"; grep -oE "$names" <<<"$code"; } |
             sed -E 's/^[^A-Za-z_]*//; s/[^A-Za-z0-9_]*$//; s/^std:://' | sort -u | tr '\n' ' ')
    fail "${line%"$code"} host call above the platform layer: ${found% }"
done < <(grep -E "$calls|$names" <<<"$stripped" | grep -vE '^[^:]*:[0-9]+:[[:space:]]*#[[:space:]]*include')

[ "$status" -eq 0 ] && echo "layers: every include points down the order; host headers and calls only in the platform layers"
exit "$status"
